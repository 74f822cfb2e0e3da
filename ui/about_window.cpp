#include "ui/about_window.hpp"

#include "brenlow/version.hpp"
#include "ui/accessible_controls.hpp"
#include "ui/screen_centre.hpp"
#include "ui/twips.hpp"
#include "ui/window_font.hpp"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace ui {

namespace {

// The tip of the index finger in resources/cursors/link.png (scripts/make-artwork draws it).
constexpr int kLinkCursorHotX = 11;
constexpr int kLinkCursorHotY = 1;

// A shell show command: the opened program comes up as a normal window.
constexpr std::int32_t kShowNormal = 1;

// The face of Windows' dialogs, against which the title's and the disclaimer's black and the
// link's blue were chosen.
const QColor kDialogFace(240, 240, 240);

const QString kDisclaimer =
    QStringLiteral("Warning: Use this product at your own risk!! We will not be held responsible "
                   "for any damages to the software or hardware caused by this program!!  ");

/// A label as the layout draws them: plain text from the top left, wrapped at its width.
template <typename Label = QLabel>
Label* addLabel(QWidget* window, const char* name, const QString& text, const QRect& place) {
    auto* label = new Label(text, window);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

frmAbout::frmAbout(Shell& shell, QWidget* owner, const QString& makerUrl)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell), makerUrl_(makerUrl) {
    installAccessibleControls();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Brenlow - About"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/about.png")));
    setFixedSize(twips::size(5715, 2280));
    setModal(false);
    setFont(defaultWindowFont());
    // The labels' fixed colours read only on the face they were chosen against, so the window
    // keeps that face, and black text for the version, in a dark theme too. The button keeps
    // the theme's colours.
    QPalette face = palette();
    face.setColor(QPalette::Window, kDialogFace);
    face.setColor(QPalette::WindowText, Qt::black);
    setPalette(face);

    // The box takes the size of the logo, whatever size the artwork has.
    const QPixmap logo(QStringLiteral(":/images/logo.jpg"));
    Picture1 = new PictureLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logo);
    Picture1->setGeometry(QRect(twips::rect(120, 120, 0, 0).topLeft(), logo.size()));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setAccessibleName(QStringLiteral("Corvane logo"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips::rect(3480, 1680, 2100, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    Label1 = addLabel<LinkLabel>(this, "Label1", makerUrl_, twips::rect(3480, 1320, 2175, 255));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(windowFont(QStringLiteral("Arial"), 8.25));
    setTextColour(Label1, QColor(0, 0, 255));
    Label1->setCursor(
        QCursor(QPixmap(QStringLiteral(":/cursors/link.png")), kLinkCursorHotX, kLinkCursorHotY));
    connect(Label1, &LinkLabel::clicked, this, &frmAbout::Label1_Click);

    lblTitle = addLabel(this, "lblTitle", QStringLiteral("RTCW Brenlow"),
                        twips::rect(2160, 240, 3885, 480));
    lblTitle->setFont(windowFont(QStringLiteral("MS Sans Serif"), 13.5));
    setTextColour(lblTitle, Qt::black);

    lblVersion = addLabel(
        this, "lblVersion",
        QStringLiteral("Version %1.%2").arg(brenlow::kVersionMajor).arg(brenlow::kVersionMinor),
        twips::rect(2160, 780, 3885, 225));

    lblDisclaimer = addLabel(this, "lblDisclaimer", kDisclaimer, twips::rect(120, 1320, 3255, 825));
    setTextColour(lblDisclaimer, Qt::black);

    // The link comes last, so the keyboard can open it too.
    setTabOrder(cmdOK, Picture1);
    setTabOrder(Picture1, Label1);
    Form_Load();
}

void frmAbout::Form_Load() {}

void frmAbout::cmdOK_Click() {
    // Hidden, not closed: a close would report closedByUser as well.
    hide();
    emit programEndRequested();
}

void frmAbout::Label1_Click() {
    shell_.open(this, makerUrl_, kShowNormal);
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // Escape presses OK like Enter does; QDialog would reject() instead, which is what the
    // close box does.
    if (event->matches(QKeySequence::Cancel)) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show by the program, not the window system giving back a minimised window.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        cmdOK->setFocus();
    }
}

void frmAbout::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!isVisible()) {
        return;
    }
    // Gone before anyone hears of it, so a receiver that counts the visible windows does not
    // count this one.
    hide();
    emit closedByUser();
}

} // namespace ui
