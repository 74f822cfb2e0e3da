/*
 * Runs the main window through its cycle of Save As and Create with simulated keys and clicks, and
 * checks the fields, the status label, the messages and the files written. A scripted chooser
 * stands in for the file dialog and a recorder for the message box, so no test waits for a person.
 * Choosing a file disables Save As and enables Create; a Create that succeeds or fails to write
 * turns that round again, while a missing map name leaves Create enabled. Tests with several files
 * depend on this order. Files go into a temporary folder per test.
 */
#include "ui/main_window.hpp"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "tests/support/byte_compare.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/ui/window_fakes.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::sameBytes;

#ifdef _WIN32
/// What Windows says of `error` in the user's language, without its closing line end.
QString windowsMessage(DWORD error) {
    // No arguments are passed for the message's placeholders, so IGNORE_INSERTS leaves them as
    // they are. The returned length bounds the conversion, and trimmed() takes off the line end
    // that Windows appends.
    wchar_t text[512] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
    return QString::fromWCharArray(text, static_cast<int>(length)).trimmed();
}
#endif

const QString kInitialPrompt =
    "Click on the [Save As]  button to choose where to save your custom arena file!";

// The chooser and the message recorder are declared before the window, which is given both, so
// they outlive it. The folder comes first and is removed last, when the window is gone.
class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        window.show();
        // Waits until the window is on the screen, not until it is active; tests that need the
        // application's focus activate it themselves. A failure here keeps the test's body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <typename Control> Control* control(const char* name) {
        auto* found = window.findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    QCheckBox* box(const char* name) { return control<QCheckBox>(name); }
    QPushButton* saveAs() { return control<QPushButton>("Command1"); }
    QPushButton* create() { return control<QPushButton>("Command3"); }
    QString label() { return control<QLabel>("Label1")->text(); }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Types as a user does, key by key, so that the field's filters and length limit apply. An
    // empty text leaves the field empty.
    void retype(const char* name, const QString& text) {
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_Backspace);
        QTest::keyClicks(field(name), text);
    }

    // Queues the path as the chooser's next answer and then clicks Save As, which must be enabled,
    // since a disabled button ignores the click. The path is returned, but no file exists there
    // until Create is clicked.
    fs::path chooseFile(const QString& fileName) {
        const auto target = folder.path() / fileName.toStdString();
        chooser.answers.push_back(QString::fromStdString(target.string()));
        click(saveAs());
        return target;
    }

    testsupport::TempFolder folder;
    ScriptedSaveFileChooser chooser;
    RecordingMessageDialog messages;
    ui::Form1 window{chooser, messages};
};

TEST_F(MainWindow, StartsReadyWithTheFocusInTheName) {
    EXPECT_EQ(window.windowTitle(), "RTCW Brenlow - Corvane");
    EXPECT_FALSE(window.windowIcon().isNull());
    // The window's own focusWidget() remembers the focused child even while the window is not
    // active, so no activation is needed here.
    EXPECT_EQ(window.focusWidget(), field("Text1"));
    EXPECT_TRUE(saveAs()->isEnabled());
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_EQ(label(), kInitialPrompt);
    EXPECT_EQ(field("Text1")->text(), "Beach Landing");
    EXPECT_EQ(field("Text2")->text(), "10");
    EXPECT_EQ(field("Text3")->text(), "30");
    EXPECT_EQ(field("Text4")->text(), "30");
    EXPECT_TRUE(box("Check1")->isChecked());
    EXPECT_FALSE(box("Check2")->isChecked());
    EXPECT_FALSE(box("Check3")->isChecked());
    EXPECT_EQ(window.size(), QSize(447, 152));
}

TEST_F(MainWindow, TabWalksTheControlsInOrderAndSkipsADisabledCreate) {
    // Notes the focused control and then presses Tab, eleven times. The ring has nine stops, so
    // the last two names show that it closes on itself.
    const auto walk = [&] {
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return visited.join(' ');
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(walk(), "Text1 Command2 Command1 Check1 Check2 Check3 Text2 Text3 Text4 Text1 "
                      "Command2");

    // With a file chosen, Create takes the place of Save As in the ring, because Save As is now
    // the disabled one. The focus is set back to the name so that both walks start alike.
    chooseFile("beach.arena");
    field("Text1")->setFocus();
    EXPECT_EQ(walk(), "Text1 Command2 Command3 Check1 Check2 Check3 Text2 Text3 Text4 Text1 "
                      "Command2");
}

TEST_F(MainWindow, NumericFieldsTakeDigitsAndEditingKeysOnly) {
    // Gives Ctrl+V something to paste: if the digits got through, the field would read "155"
    // instead of "1".
    QGuiApplication::clipboard()->setText("55");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    } keys[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "1"},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "1"},
        {"blank", Qt::Key_Space, Qt::NoModifier, "1"},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "1"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "1"},
        {"Ctrl+V pastes nothing", Qt::Key_V, Qt::ControlModifier, "1"},
        {"digit", Qt::Key_7, Qt::NoModifier, "17"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"Ctrl+Backspace types DEL", Qt::Key_Backspace, Qt::ControlModifier, "1"},
        {"Home then a digit", Qt::Key_Home, Qt::NoModifier, "1"},
    };
    for (const char* name : {"Text2", "Text3", "Text4"}) {
        for (const auto& k : keys) {
            field(name)->setText("1");
            // The cursor stands behind the "1", so an accepted digit is appended (7 gives "17")
            // and Backspace empties the field.
            field(name)->setCursorPosition(1);
            QTest::keyClick(field(name), k.key, k.modifiers);
            // Home changes no text, so a digit typed after it shows where the cursor went: "21"
            // means it moved to the front, "12" that it did not.
            if (k.key == Qt::Key_Home) {
                QTest::keyClick(field(name), Qt::Key_2);
                EXPECT_EQ(field(name)->text(), "21") << name << ": " << k.name;
                continue;
            }
            EXPECT_EQ(field(name)->text(), k.after) << name << ": " << k.name;
        }
    }
}

TEST_F(MainWindow, EnterPressesTheFocusedButtonAndNothingElse) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window has no default button: Enter in a field or on a check box does nothing.
    for (const char* name : {"Text1", "Text2", "Check1"}) {
        auto* focus = control<QWidget>(name);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // No Enter reached Save As, and the one on the check box did not toggle it.
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_TRUE(box("Check1")->isChecked());

    const auto target = folder.path() / "beach.arena";
    chooser.answers.push_back(QString::fromStdString(target.string()));
    saveAs()->setFocus();
    QTest::keyClick(saveAs(), Qt::Key_Return);
    ASSERT_EQ(chooser.requests.size(), 1u);
    // Save As has to succeed first, since a disabled Create cannot take the focus. Key_Enter is
    // the keypad's key and Key_Return the main one; both must press a button.
    create()->setFocus();
    QTest::keyClick(create(), Qt::Key_Enter);
    EXPECT_TRUE(fs::exists(target));

    // The spy has to be connected before Exit is pressed, or the signal would be missed.
    QSignalSpy leaving(&window, &ui::Form1::leaving);
    auto* exit = control<QPushButton>("Command2");
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(leaving.count(), 1);
}

TEST_F(MainWindow, AMessageTooLongForTheLabelIsItsTooltip) {
    auto* status = control<QLabel>("Label1");
    const QSize box = status->size();
    const auto tipReads = [&] {
        // The tooltip is read back through Qt's HTML parser, so tags in the path compare equal to
        // the label only if they were escaped.
        return QTextDocumentFragment::fromHtml(status->toolTip()).toPlainText().toStdString();
    };
    EXPECT_TRUE(status->toolTip().isEmpty());

    // A path that cannot be written, so both of its messages are seen; its tags are text.
    const QString longPath = QString::fromStdString(
        (folder.path() / ("<h1>" + std::string(120, 'm')) / "beach.arena").string());
    chooser.answers.push_back(longPath);
    click(saveAs());
    EXPECT_EQ(tipReads(), label().toStdString());
    // The folder in the path was never made, so the write fails and the label changes to its
    // second long message.
    click(create());
    EXPECT_EQ(label(), longPath + " could not be created!");
    EXPECT_EQ(tipReads(), label().toStdString());
    // A long message must not stretch the label.
    EXPECT_EQ(status->size(), box);

    // Sends the hover event directly, without waiting for the mouse to rest on the label.
    QHelpEvent hover(QEvent::ToolTip, status->rect().center(),
                     status->mapToGlobal(status->rect().center()));
    QApplication::sendEvent(status, &hover);
    EXPECT_EQ(QToolTip::text(), status->toolTip());
    for (const QWidget* tip : QApplication::topLevelWidgets()) {
        // QTipLabel is Qt's private class for the tip, so it can be found by its class name but
        // not by type. The height limit fails a tip that spreads over the screen.
        if (tip->inherits("QTipLabel")) {
            EXPECT_LT(tip->height(), window.screen()->availableGeometry().height() / 4);
        }
    }
    QToolTip::hideText();

    // A message that fits leaves no tooltip behind.
    chooser.answers.push_back("b.arena");
    click(saveAs());
    EXPECT_TRUE(status->toolTip().isEmpty());
}

TEST_F(MainWindow, NumericFieldsStopAtTheirLength) {
    // The first pair is spelled out to give the list its element type. Typing "12345" then keeps
    // two digits in the first field and three in the others.
    for (const auto& [name, kept] :
         {std::pair{"Text2", "12"}, {"Text3", "123"}, {"Text4", "123"}}) {
        retype(name, "12345");
        EXPECT_EQ(field(name)->text(), kept) << name;
    }
}

TEST_F(MainWindow, NameFieldHasNoLengthLimitOfItsOwn) {
    // An edit field's own default stops at 32,767 characters.
    field("Text1")->selectAll();
    // insert() puts the text in at once, where typing it would take 40000 key presses, and it is
    // still cut by a maximum length.
    field("Text1")->insert(QString(40000, 'a'));
    EXPECT_EQ(field("Text1")->text().size(), 40000);
}

TEST_F(MainWindow, NameFieldTakesAnyCharacter) {
    retype("Text1", "Fort -1 \"A\"");
    EXPECT_EQ(field("Text1")->text(), "Fort -1 \"A\"");
}

// No caption has an access key: Alt with a letter or a digit types nothing in any field, while
// AltGr (Ctrl+Alt on Windows) still types its character.
TEST_F(MainWindow, AltWithALetterTypesNothingInTheFields) {
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        QLineEdit* edit = field(name);
        const QString before = edit->text();
        edit->setFocus();
        // Moves the cursor to the end without selecting, so a character that got through would be
        // added to the text and show in the comparison.
        edit->end(false);
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_X, Qt::Key_C, Qt::Key_4}) {
            QTest::keyClick(edit, key, Qt::AltModifier);
        }
        QTest::keyClick(edit, 's', Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(edit->text(), before) << name;
    }
    field("Text1")->end(false);
    QTest::keyClick(field("Text1"), '@', Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field("Text1")->text(), "Beach Landing@");
}

TEST_F(MainWindow, SaveAsAsksForAnArenaFileWithoutAnOverwriteQuestion) {
    chooseFile("beach.arena");
    ASSERT_EQ(chooser.requests.size(), 1u);
    const auto& request = chooser.requests[0];
    // Hide the read-only box (4) and existing files only (4096, which Save As does not apply);
    // no overwrite question (2), and nothing else: no default extension, folder or title.
    EXPECT_EQ(request.flags, 4100);
    EXPECT_EQ(request.filter, "Arena Map Files (*.arena)|*.arena");
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_TRUE(request.initialFile.isEmpty());

    // The next Save As opens on the last full path.
    click(create());
    chooseFile("forest.arena");
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[1].initialFile, QDir::toNativeSeparators(QString::fromStdString(
                                                   (folder.path() / "beach.arena").string())));
}

TEST_F(MainWindow, CancelledSaveAsReturnsToReadyAndKeepsTheLabel) {
    // No answer was queued, which the chooser treats as a cancelled dialog.
    click(saveAs());
    EXPECT_TRUE(saveAs()->isEnabled());
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_EQ(label(), kInitialPrompt);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, SaveAsArmsCreateAndCreateWritesTheDefaultFile) {
    const auto target = chooseFile("beach.arena");
    const QString path = QString::fromStdString(target.string());
    EXPECT_FALSE(saveAs()->isEnabled());
    EXPECT_TRUE(create()->isEnabled());
    EXPECT_EQ(label(), path + " will be created after you press the [Create] button!");

    click(create());
    // Compares the whole file with the reference, line ends included, since readBytes opens in
    // binary mode.
    EXPECT_TRUE(
        sameBytes(readBytes(target), readBytes(fs::path(BRENLOW_GOLDEN_DIR) / "beach.arena")));
    EXPECT_TRUE(saveAs()->isEnabled());
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_EQ(label(), path + " has been succesfully created!");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, EachFileNeedsItsOwnSaveAsAndEditsAfterSaveAsAreWritten) {
    const auto first = chooseFile("first.arena");
    click(create());
    EXPECT_FALSE(create()->isEnabled());

    const auto second = chooseFile("second.arena");
    EXPECT_EQ(chooser.requests.back().initialFile, QString::fromStdString(first.string()));
    retype("Text1", "Fort");
    retype("Text2", "5");
    click(box("Check3"));
    click(create());

    const std::string text = readBytes(second);
    // The map name is the file's name without its extension, while the long name comes from the
    // field. The new values were typed after Save As, so finding them shows that the fields are
    // read when Create is pressed.
    EXPECT_NE(text.find("map\t\t\t\"second\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("longname\t\t\"Fort\"\r\n"), std::string::npos);
    // Multiplayer is still checked from the start and Checkpoint is added to it. The two spaces
    // between the words belong to the expected text.
    EXPECT_NE(text.find("type\t\t\t\"wolfmp  wolfcp\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("timelimit\t\t5\r\n"), std::string::npos);
}

TEST_F(MainWindow, CreateReplacesAnExistingFile) {
    const auto target = folder.path() / "old.arena";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before Create runs. Had the file been overwritten without being cut, x's would be left at
    // its end.
    std::ofstream(target, std::ios::binary) << std::string(4000, 'x');
    chooseFile("old.arena");
    click(create());
    const std::string text = readBytes(target);
    // Searching backwards from position 0 can match at the very start alone, so this checks what
    // the file begins with.
    EXPECT_EQ(text.rfind("{\r\nmap\t\t\t\"old\"\r\n", 0), 0u);
    EXPECT_EQ(text.find("xx"), std::string::npos);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, CreateWithoutAGameTypeChecksMultiplayer) {
    // Multiplayer is the one type checked at the start, so this click leaves none.
    click(box("Check1"));
    const auto target = chooseFile("beach.arena");
    click(create());
    EXPECT_TRUE(box("Check1")->isChecked());
    EXPECT_NE(readBytes(target).find("type\t\t\t\"wolfmp \"\r\n"), std::string::npos);
}

TEST_F(MainWindow, MissingNameIsRefusedAndTheWindowStaysArmed) {
    for (const QString& name : {QString(""), QString(" ")}) {
        messages.shown.clear();
        // Unchecks Multiplayer in both rounds, because Create checks it again even when it refuses
        // the name.
        click(box("Check1"));
        // Each round has its own file, so the file written at the end of the first cannot upset
        // the check for a missing file in the second.
        const auto target = chooseFile(name.isEmpty() ? "empty.arena" : "blank.arena");
        retype("Text1", name);
        click(create()); // moves the focus away from the name first, as a real click does
        ASSERT_EQ(messages.shown.size(), 1u) << '"' << name.toStdString() << '"';
        EXPECT_EQ(messages.shown[0].text, "Please enter the name of the map in the text box");
        EXPECT_EQ(messages.shown[0].title, "ERROR!");
        EXPECT_EQ(window.focusWidget(), field("Text1"));
        EXPECT_TRUE(box("Check1")->isChecked());
        EXPECT_TRUE(create()->isEnabled());
        EXPECT_FALSE(saveAs()->isEnabled());
        EXPECT_FALSE(fs::exists(target));

        // A valid name lets Create finish, which enables Save As for the next round.
        retype("Text1", "x");
        click(create());
    }
}

TEST_F(MainWindow, TwoBlanksAreAName) {
    const auto target = chooseFile("beach.arena");
    // One blank is refused as a missing name, but two are accepted and written unchanged between
    // the quotes.
    retype("Text1", "  ");
    click(create());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(readBytes(target).find("longname\t\t\"  \"\r\n"), std::string::npos);
}

TEST_F(MainWindow, FailedWriteIsReportedAndAnotherFileCanBeChosen) {
    const auto target = folder.path() / "missing" / "beach.arena";
    const QString path = QString::fromStdString(target.string());
    chooser.answers.push_back(path);
    click(saveAs());
    click(create());

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "ERROR!");
    EXPECT_TRUE(messages.shown[0].text.contains(path));
#ifdef _WIN32
    // Windows' own message for its error (the path not found), not the C library's words.
    EXPECT_TRUE(messages.shown[0].text.contains(windowsMessage(ERROR_PATH_NOT_FOUND)))
        << messages.shown[0].text.toStdString();
    EXPECT_FALSE(messages.shown[0].text.contains("No such file or directory"));
#else
    EXPECT_TRUE(messages.shown[0].text.contains("No such file or directory"));
#endif
    EXPECT_EQ(label(), path + " could not be created!");
    // Unlike a missing name, a failed write gives up the chosen file: the window is ready for a
    // new Save As.
    EXPECT_TRUE(saveAs()->isEnabled());
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_FALSE(fs::exists(target));
}

#ifndef _WIN32
TEST_F(MainWindow, CreateOnAFifoIsRefusedAtOnceAndTheWindowGoesOn) {
    const auto fifo = folder.path() / "beach.arena";
    // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QString path = QString::fromStdString(fifo.string());
    chooser.answers.push_back(path);
    click(saveAs());
    click(create()); // with nobody reading the FIFO, this would wait for ever

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "ERROR!");
    EXPECT_EQ(messages.shown[0].text, path + " could not be created!\n\nnot a regular file (a "
                                             "FIFO, a socket or a device)");
    EXPECT_EQ(label(), path + " could not be created!");
    // The FIFO is still there as it was, neither removed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Still answering: another file can be chosen and created.
    const auto other = chooseFile("other.arena");
    click(create());
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(label(), QString::fromStdString(other.string()) + " has been succesfully created!");
}
#endif

} // namespace
