/*
 * Drives the About window as a user would, with Qt's test keys and mouse clicks, and checks its
 * texts, look, focus order and signals. The fixture builds a hidden window on a recording shell
 * and attaches two signal spies before a test shows it. Opening the link lands as a call in the
 * shell, while OK and the close box are told apart by the signal they raise. Tests that follow the
 * keyboard focus activate the window first, because QApplication has no focus widget until then.
 * The theme and artwork tests need no fixture.
 */
#include "ui/about_window.hpp"

#include "tests/support/case_names.hpp"
#include "tests/ui/recording_shell.hpp"
#include "ui/twips.hpp"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

const QString kDisclaimer = QStringLiteral(
    "Warning: Use this product at your own risk!! We will not be held responsible for any "
    "damages to the software or hardware caused by this program!!  ");

// The order of the members matters: the shell is built before the window that is given it and
// outlives it, and the spies come last because they connect to the finished window.
class AboutWindowTest : public ::testing::Test {
  protected:
    // Searches by object name and type through all levels of children. A missing control is
    // recorded as a failure but still returned as null, so the test carries on after it.
    template <typename Widget> Widget* control(const char* name) {
        auto* found = about->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLabel* label(const char* name) { return control<QLabel>(name); }
    QPushButton* okButton() { return control<QPushButton>("cmdOK"); }

    // A fatal failure here returns from this helper alone, not from the test that called it.
    void showAndActivate() {
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(about.get()));
    }

    testsupport::RecordingShell shell;
    std::unique_ptr<ui::frmAbout> about = std::make_unique<ui::frmAbout>(shell);
    QSignalSpy endRequests{about.get(), &ui::frmAbout::programEndRequested};
    QSignalSpy userCloses{about.get(), &ui::frmAbout::closedByUser};
};

TEST_F(AboutWindowTest, CarriesTheProductsTextsAndTheBuildsMakerAddress) {
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Brenlow - About"));
    EXPECT_EQ(label("lblTitle")->text(), QStringLiteral("RTCW Brenlow"));
    EXPECT_EQ(label("lblVersion")->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(label("lblDisclaimer")->text(), kDisclaimer);
    EXPECT_EQ(label("Label1")->text(), QStringLiteral(BRENLOW_EXPECTED_MAKER_URL));
    EXPECT_EQ(okButton()->text(), QStringLiteral("OK"));
    EXPECT_FALSE(label("Picture1")->pixmap().isNull());
}

TEST_F(AboutWindowTest, IsAFixedNonModalDialogWithoutMinimiseOrMaximise) {
    // A twip is 1/1440 inch, so at 96 dpi 15 make a pixel and 5715 by 2280 twips come to 381 by
    // 152 pixels. Equal minimum and maximum sizes are what keep a user from resizing the window.
    const QSize client = ui::twips::size(5715, 2280);
    EXPECT_EQ(about->minimumSize(), client);
    EXPECT_EQ(about->maximumSize(), client);
    const Qt::WindowFlags flags = about->windowFlags();
    // The type has to be masked out and compared whole: Qt::Dialog shares the Qt::Window bit with
    // other window types, so a plain bit test would pass for those too.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about->windowIcon().isNull());
    showAndActivate();
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

#ifndef _WIN32
// The window as drawn, against a picture of it that was looked at and approved: a control moved,
// resized, overlapping another or clipped changes many pixels. Only the fonts of the machine may
// differ a little, hence the tolerance. (Under Wine the fonts are others altogether.)
TEST_F(AboutWindowTest, LooksAsTheApprovedPicture) {
    about->show();
    // Both pictures are brought to one format without alpha, so that the comparison sees colours
    // alone.
    const QImage drawn = about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage approved = QImage(QStringLiteral(BRENLOW_UI_GOLDEN_DIR "/about-window.png"))
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(approved.isNull());
    // The loop below reads the same coordinates from both pictures, so it must not start unless
    // their sizes agree.
    ASSERT_EQ(drawn.size(), approved.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y), b = approved.pixelColor(x, y);
            // The three channel differences are added up, from 0 to 765. A pixel off by 32 in each
            // channel makes 96 and still passes; 33, 32 and 32 make 97 and it counts.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                96) {
                ++differing;
            }
        }
    }
    // Whole-number division rounds down: a picture of 381 by 152 has 57912 pixels, of which 115
    // may differ.
    const int allowed = drawn.width() * drawn.height() / 500; // 0.2%
    if (differing > allowed) {
        // The drawn window is kept on a failure, so that it can be laid beside the approved
        // picture.
        const QString path = QDir::temp().filePath(QStringLiteral("brenlow-about-window.png"));
        drawn.save(path);
        ADD_FAILURE() << differing << " pixels differ from the approved picture (" << allowed
                      << " may); the window as drawn is in " << path.toStdString();
    }
}
#endif

TEST_F(AboutWindowTest, DrawsTheTitleAndTheLinkInTheirFontsAndColours) {
    const QFont title = label("lblTitle")->font();
    EXPECT_EQ(title.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(title.pixelSize(), 18); // 13.5 pt at 96 dpi
    EXPECT_EQ(title.styleHint(), QFont::SansSerif);
    EXPECT_EQ(label("lblTitle")->palette().color(QPalette::WindowText), QColor(Qt::black));

    QLabel* link = label("Label1");
    EXPECT_EQ(link->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(link->font().pixelSize(), 11); // 8.25 pt at 96 dpi
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link->alignment() & Qt::AlignHCenter);
    // Qt reports this shape for a cursor made from a picture, so the picture's size and hot spot
    // are checked after it.
    EXPECT_EQ(link->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(link->cursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(link->cursor().hotSpot(), QPoint(11, 1));
}

TEST_F(AboutWindowTest, ShowsCentredWithTheFocusOnOk) {
    showAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), okButton());
    const QRect screen = about->screen()->availableGeometry();
    // Centres are whole pixels, so an odd difference between the window's and the screen's size
    // cannot be split evenly; one pixel in total over both axes is allowed for that.
    EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 1);
}

TEST_F(AboutWindowTest, ShowingItAgainChangesNothing) {
    showAndActivate();
    // Position and focus are both moved away from where the first showing put them. If a second
    // show() centred the window or focused OK again, the checks below would notice.
    about->move(10, 20);
    QTest::keyClick(okButton(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), label("Picture1"));

    about->show();
    QApplication::processEvents();
    EXPECT_EQ(about->pos(), QPoint(10, 20));
    EXPECT_EQ(QApplication::focusWidget(), label("Picture1"));
    EXPECT_EQ(endRequests.count() + userCloses.count(), 0);
}

TEST_F(AboutWindowTest, TabsFromOkToTheLogoAndTheLink) {
    showAndActivate();
    // Focus starts on OK, so three presses go round the whole ring and the fourth starts it again.
    // That leaves the focus on the logo, from where Shift+Tab must lead back to OK.
    QWidget* expected[] = {label("Picture1"), label("Label1"), okButton(), label("Picture1")};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), okButton());
}

// A keyboard user sees where Tab took the focus: the logo and the link show a focus frame.
TEST_F(AboutWindowTest, TheLogoAndTheLinkShowTheFocus) {
    showAndActivate();
    for (QLabel* control : {label("Picture1"), label("Label1")}) {
        // Taken while the control is still without the focus: OK has it in the first round and the
        // logo in the second. The picture after tabbing there must then differ.
        const QImage before = control->grab().toImage();
        while (QApplication::focusWidget() != control) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_NE(control->grab().toImage(), before) << control->objectName().toStdString();
    }
}

// With the focus on the link, Enter and Space open it instead of pressing OK; a click opens it
// without taking the focus there.
TEST_F(AboutWindowTest, TheKeyboardOpensTheLinkWhenItHasTheFocus) {
    showAndActivate();
    QTest::mouseClick(label("Label1"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), okButton());
    label("Label1")->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(label("Label1"), key);
    }
    // One call from the mouse click and three from the keys.
    EXPECT_EQ(shell.calls.size(), 4U);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(endRequests.count(), 0);
}

struct OkPress {
    const char* focus; // the control that has the focus when it is pressed
    Qt::Key key;       // Qt::Key_unknown: a mouse click on OK
};

// GoogleTest finds this overload through the type's namespace and prints a case with it, for
// example "click on cmdOK". qstrdup also allocates with new[], so the one owner frees either
// string correctly.
void PrintTo(const OkPress& ok, std::ostream* out) {
    // QTest::toString hands over a new[] string.
    const std::unique_ptr<char[]> key(ok.key == Qt::Key_unknown ? qstrdup("click")
                                                                : QTest::toString(ok.key));
    *out << key.get() << " on " << ok.focus;
}

class AboutWindowOkTest : public AboutWindowTest, public ::testing::WithParamInterface<OkPress> {};

TEST_P(AboutWindowOkTest, OkHidesTheWindowAndAsksForTheEnd) {
    showAndActivate();
    // Looked up as a plain QWidget because the named control may be the button or one of the
    // labels.
    auto* focus = control<QWidget>(GetParam().focus);
    focus->setFocus();
    if (GetParam().key == Qt::Key_unknown) {
        QTest::mouseClick(okButton(), Qt::LeftButton);
    } else {
        QTest::keyClick(focus, GetParam().key);
    }
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(endRequests.count(), 1);
    EXPECT_EQ(userCloses.count(), 0);
    EXPECT_TRUE(shell.calls.empty());
}

// Enter and Escape press OK from wherever the focus is.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, AboutWindowOkTest,
    ::testing::Values(OkPress{"cmdOK", Qt::Key_unknown}, OkPress{"cmdOK", Qt::Key_Return},
                      OkPress{"cmdOK", Qt::Key_Enter}, OkPress{"Picture1", Qt::Key_Return},
                      OkPress{"cmdOK", Qt::Key_Escape}, OkPress{"Picture1", Qt::Key_Escape},
                      OkPress{"Label1", Qt::Key_Escape}),
    testsupport::NameFromPrintedCase());

TEST_F(AboutWindowTest, TheLinkOpensTheMakersAddressAndTheWindowStays) {
    // Assigning the new window destroys the one the fixture made, and the fixture's spies were
    // connected to that one. The end signal therefore needs a spy of its own here.
    about =
        std::make_unique<ui::frmAbout>(shell, nullptr, QStringLiteral("https://maker.test/page"));
    QSignalSpy ends(about.get(), &ui::frmAbout::programEndRequested);
    showAndActivate();

    QTest::mouseClick(label("Label1"), Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 1U);
    EXPECT_EQ(shell.calls[0].owner, about.get());
    EXPECT_EQ(shell.calls[0].document, QStringLiteral("https://maker.test/page"));
    EXPECT_EQ(shell.calls[0].showCommand, 1);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(ends.count(), 0);

    // Only a left click is a click; a press that ends outside the label is none either.
    QTest::mouseClick(label("Label1"), Qt::RightButton);
    QTest::mousePress(label("Label1"), Qt::LeftButton);
    // The point is in the label's own coordinates, so (-5, -5) lies above and to the left of it.
    // The press before it was inside.
    QTest::mouseRelease(label("Label1"), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(shell.calls.size(), 1U);
}

TEST_F(AboutWindowTest, ADoubleClickOnTheLinkOpensItOnce) {
    showAndActivate();
    // Through the window system, which makes the second press a double click as a mouse does.
    QLabel* link = label("Label1");
    // The events below go to the native window and not to the label, so the label's centre has to
    // be given in the window's coordinates.
    const QPoint onLink = link->mapTo(about.get(), link->rect().center());
    QTest::mouseDClick(about->windowHandle(), Qt::LeftButton, {}, onLink);
    EXPECT_EQ(shell.calls.size(), 1U);
    // A separate click afterwards must count again, which shows that the double click did not
    // leave the link ignoring the mouse.
    QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, onLink);
    EXPECT_EQ(shell.calls.size(), 2U);
}

TEST_F(AboutWindowTest, TheCloseBoxClosesItAloneAndSaysSo) {
    showAndActivate();
    // close() takes the same path as the title bar's close box and returns true when the window
    // accepts it. The signals are the reverse of OK's: closedByUser once, and no request to end
    // the program.
    EXPECT_TRUE(about->close());
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(userCloses.count(), 1);
    EXPECT_EQ(endRequests.count(), 0);
}

/// The contrast of two colours as the Web Content Accessibility Guidelines measure it, from 1:1
/// to 21:1.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            // Undoes the sRGB curve, which is a straight line near black and a power above it,
            // because luminance adds up in linear light.
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The colour most pixels of `place` in `image` have: the background behind a label's text.
QColor mostCommonColour(const QImage& image, const QRect& place) {
    std::map<QRgb, int> counts;
    // Cut to the picture, so that no pixel outside it is read. QRect's bottom() and right() are
    // the last row and column inside, hence the <= in the loops. The place must overlap the
    // picture, or there is no colour to return.
    const QRect inside = place.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

// A dark theme gives the window a dark face and light text. The labels whose colours are fixed
// (the title and the disclaimer black, the link blue) must still stand on the face they were
// chosen against, and the version beside them read as well.
TEST(AboutWindowThemeTest, EveryLabelReadsInADarkTheme) {
    // The palette belongs to the whole application, so the old one is kept and put back for the
    // tests that follow.
    const QPalette theme = QApplication::palette();
    QPalette dark(QColor(53, 53, 53), QColor(35, 35, 35));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    {
        // The inner block ends the window's life before the palette changes back.
        testsupport::RecordingShell shell;
        ui::frmAbout about(shell);
        about.show();
        const QImage drawn = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const char* name : {"lblTitle", "lblVersion", "lblDisclaimer", "Label1"}) {
            auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            const QColor text = label->palette().color(label->foregroundRole());
            const QColor behind = mostCommonColour(drawn, label->geometry());
            // 4.5 to 1 is the guidelines' minimum for text of normal size at level AA.
            EXPECT_GE(contrast(text, behind), 4.5) << name << ": " << text.name().toStdString()
                                                   << " on " << behind.name().toStdString();
        }
    }
    QApplication::setPalette(theme);
}

TEST(ArtworkTest, EveryPictureIsCompiledInAtItsSize) {
    struct Picture {
        const char* path;
        QSize size;
    };
    const Picture pictures[] = {
        {":/icons/main.png", {32, 32}},
        {":/icons/about.png", {32, 32}},
        {":/images/logo.jpg", ui::twips::size(1860, 1185)},
        {":/cursors/link.png", {32, 32}},
    };
    for (const Picture& picture : pictures) {
        // A picture missing from the resources loads as a null pixmap of size 0 by 0, so this one
        // comparison catches both a missing and a wrongly sized picture. The logo's 1860 by 1185
        // twips are 124 by 79 pixels.
        EXPECT_EQ(QPixmap(QString::fromLatin1(picture.path)).size(), picture.size) << picture.path;
    }
}

} // namespace
