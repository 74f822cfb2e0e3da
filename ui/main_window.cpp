#include "ui/main_window.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "arena/arena.hpp"
#include "ui/accessible_controls.hpp"
#include "ui/file_path.hpp"
#include "ui/key_codes.hpp"
#include "ui/message_box.hpp"
#include "ui/screen_centre.hpp"
#include "ui/system_message.hpp"
#include "ui/twips.hpp"
#include "ui/window_font.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui {

namespace {

// Hide the read-only box (4) and ask for existing files only (4096), a bit Save As ignores.
// No overwrite question: Create replaces the chosen file, as map makers expect.
constexpr int kSaveAsFlags = 4100;
constexpr int kSaveAsFilterIndex = 2;

// The title of every message box the window shows.
constexpr std::string_view kErrorTitle = "ERROR!";

/// Shows `window` active, the keyboard in it, as the program's own window. On Windows a tool
/// window has no taskbar button, and Qt shows it without activating it, so the keys a map maker
/// types at start went nowhere until a click (and window managers under Wine never focus a window
/// that keeps off the taskbar). There it keeps its small caption, gets a taskbar button and is
/// shown as a program's first window is; Qt's own show then finds it shown.
void showActive([[maybe_unused]] QWidget& window) {
#ifdef _WIN32
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        const HWND handle = reinterpret_cast<HWND>(window.winId());
        SetWindowLongPtrW(handle, GWL_EXSTYLE,
                          GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        ShowWindow(handle, SW_SHOWNORMAL);
    }
#endif
}

QColor menuColour([[maybe_unused]] const QPalette& palette) {
#ifdef _WIN32
    const COLORREF colour = GetSysColor(COLOR_MENU);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
#else
    return palette.color(QPalette::Window);
#endif
}

arena::GameTypeSet checkedGameTypes(const QCheckBox* multiplayer, const QCheckBox* stopwatch,
                                    const QCheckBox* checkpoint) {
    return {multiplayer->isChecked(), stopwatch->isChecked(), checkpoint->isChecked()};
}

/// A discarded key has its code set to 0, and the field never sees it.
void discardUnlessNumeric(std::int16_t& keyAscii) {
    if (!Module1::isNumericKey(keyAscii)) {
        keyAscii = 0;
    }
}

} // namespace

Form1::Form1(SaveFileChooser& chooser, MessageDialog& messages, QWidget* parent)
    // A fixed tool window: a small caption with a close box, and a border that cannot be dragged
    // (the fixed-size hint keeps Windows' resizing frame off, as on the about window).
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      messages_(messages), CommonDialog1(chooser, this) {
    installAccessibleControls();
    setObjectName("Form1");
    setWindowTitle("RTCW Brenlow - Corvane");
    setWindowIcon(QIcon(":/icons/main.png"));
    setFixedSize(twips::size(6705, 2280));
    QPalette background = palette();
    background.setColor(QPalette::Window, menuColour(background));
    setPalette(background);
    setAutoFillBackground(true);
    setFont(defaultWindowFont());

    createControls();
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    Text1->setFocus();
}

Form1::~Form1() {
    Form_Terminate();
}

void Form1::Command1_Click() {
    Command1->setEnabled(false);
    CommonDialog1.Flags = kSaveAsFlags;
    CommonDialog1.Filter = "Arena Map Files (*.arena)|*.arena";
    CommonDialog1.FilterIndex = kSaveAsFilterIndex;
    if (CommonDialog1.ShowSave()) {
        Command3->setEnabled(true);
        Label1->report(CommonDialog1.FileName() +
                       " will be created after you press the [Create] button!");
        return;
    }
    backToSaveAs();
}

void Form1::backToSaveAs() {
    Command1->setEnabled(true);
    Command3->setEnabled(false);
}

void Form1::Command3_Click() {
    const std::string longName = toUtf8(Text1->text());
    const auto check = arena::prepareCreate(checkedGameTypes(Check1, Check2, Check3), longName);
    if (check.gameTypes.multiplayer) {
        Check1->setChecked(true);
    }
    if (!check.accepted) {
        messages_.show(this, QString::fromUtf8(arena::kNameMissingMessage),
                       QString::fromUtf8(kErrorTitle));
        Text1->setFocus();
        return;
    }

    arena::ArenaRequest request;
    request.targetPath = toFilesystemPath(CommonDialog1.FileName());
    request.fileTitle = toUtf8(CommonDialog1.FileTitle());
    request.longName = longName;
    request.gameTypes = check.gameTypes;
    request.timeLimit = toUtf8(Text2->text());
    request.axisRespawnTime = toUtf8(Text3->text());
    request.alliedRespawnTime = toUtf8(Text4->text());
    try {
        arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    } catch (const base::WriteError& error) {
        reportWriteFailure(systemReason(error));
        return;
    }
    backToSaveAs();
    Label1->report(CommonDialog1.FileName() + " has been succesfully created!");
}

void Form1::reportWriteFailure(const QString& reason) {
    // Back to choosing a file: the chosen one cannot be written, another may be.
    backToSaveAs();
    const QString failure = CommonDialog1.FileName() + " could not be created!";
    Label1->report(failure);
    messages_.show(this, failure + "\n\n" + reason, QString::fromUtf8(kErrorTitle));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    // No caption has an access key, so Alt with a letter does nothing, as in a Windows form
    // without them; an edit field would type the letter instead (X11 hands it over as text).
    if (isAccessKeyPress(key)) {
        return true;
    }
    const auto code = typedCharacterCode(key);
    if (!code) {
        return false;
    }
    std::int16_t keyAscii = *code;
    if (watched == Text2) {
        Text2_KeyPress(keyAscii);
    } else if (watched == Text3) {
        Text3_KeyPress(keyAscii);
    } else if (watched == Text4) {
        Text4_KeyPress(keyAscii);
    }
    return keyAscii == 0;
}

void Form1::Text2_KeyPress(std::int16_t& KeyAscii) {
    discardUnlessNumeric(KeyAscii);
}

void Form1::Text3_KeyPress(std::int16_t& KeyAscii) {
    discardUnlessNumeric(KeyAscii);
}

void Form1::Text4_KeyPress(std::int16_t& KeyAscii) {
    discardUnlessNumeric(KeyAscii);
}

void Form1::Command2_Click() {
    hide();
    emit leaving();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show by the program, not the window system giving back a minimised window.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
        showActive(*this);
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    Form_Unload();
    event->accept();
}

void Form1::Form_QueryUnload() {
    emit leaving();
}

void Form1::Form_Unload() {
    emit leaving();
}

void Form1::Form_Terminate() {
    emit leaving();
}

} // namespace ui
