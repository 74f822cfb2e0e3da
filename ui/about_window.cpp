#include "ui/about_window.hpp"

#include "brenlow/version.hpp"
#include "ui/screen_centre.hpp"
#include "ui/twips.hpp"
#include "ui/window_font.hpp"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

namespace ui {

namespace {

// The tip of the index finger in resources/cursors/link.png (scripts/make-artwork draws it).
constexpr int kLinkCursorHotX = 11;
constexpr int kLinkCursorHotY = 1;

// A shell show command: the opened program comes up as a normal window.
constexpr std::int32_t kShowNormal = 1;

const QString kDisclaimer =
    QStringLiteral("Warning: Use this product at your own risk!! We will not be held responsible "
                   "for any damages to the software or hardware caused by this program!!  ");

/// A label as the layout draws them: plain text from the top left, wrapped at its width.
QLabel* addLabel(QWidget* window, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, window);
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
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Brenlow - About"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/about.png")));
    setFixedSize(twips::size(5715, 2280));
    setModal(false);
    setFont(defaultWindowFont());

    // The box takes the size of the logo, whatever size the artwork has.
    const QPixmap logo(QStringLiteral(":/images/logo.jpg"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logo);
    Picture1->setGeometry(QRect(twips::rect(120, 120, 0, 0).topLeft(), logo.size()));
    Picture1->setFocusPolicy(Qt::StrongFocus);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips::rect(3480, 1680, 2100, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    Label1 = addLabel(this, "Label1", makerUrl_, twips::rect(3480, 1320, 2175, 255));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(windowFont(QStringLiteral("Arial"), 8.25));
    setTextColour(Label1, QColor(0, 0, 255));
    Label1->setCursor(
        QCursor(QPixmap(QStringLiteral(":/cursors/link.png")), kLinkCursorHotX, kLinkCursorHotY));
    Label1->installEventFilter(this);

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

    setTabOrder(cmdOK, Picture1);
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

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Label1) {
        return QDialog::eventFilter(watched, event);
    }
    // A label has no click of its own: a left press over it and the release over it is one. The
    // second press of a double click comes as a double click, which starts no click, so a
    // double click opens the link once.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        linkPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonDblClick:
        linkPressed_ = false;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && std::exchange(linkPressed_, false) &&
            Label1->rect().contains(mouse->position().toPoint())) {
            Label1_Click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
