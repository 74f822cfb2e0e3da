// Form1's controls: their captions, start values and places, measured in twips as the window was
// drawn, and the order the Tab key walks them in.

#include "ui/main_window.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "arena/arena.hpp"
#include "ui/accessible_controls.hpp"
#include "ui/twips.hpp"

namespace ui {

namespace {

template <typename Control>
Control* place(QWidget* container, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(container);
    control->setObjectName(name);
    control->setGeometry(twips::rect(left, top, width, height));
    return control;
}

QGroupBox* frame(QWidget* window, const char* name, const QString& caption, int left, int top,
                 int width, int height) {
    auto* box = place<QGroupBox>(window, name, left, top, width, height);
    box->setTitle(caption);
    return box;
}

QLineEdit* field(QWidget* container, const char* name, const QString& text, int left, int top,
                 int width, int height) {
    auto* edit = place<QLineEdit>(container, name, left, top, width, height);
    edit->setText(text);
    return edit;
}

QLineEdit* numericField(QGroupBox* frame, const char* name, std::string_view text, int width,
                        std::size_t maxLength) {
    auto* edit = field(frame, name, QString::fromUtf8(text), 120, 240, width, 285);
    // A screen reader reads the field by its frame's caption, as a sighted user does.
    edit->setAccessibleName(frame->title());
    edit->setMaxLength(static_cast<int>(maxLength));
    // Composed input would bypass the key filter. Typing gives digits only; a paste still puts in
    // whatever text it holds, which the window takes as it is.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

QPushButton* button(QWidget* window, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* push = place<QPushButton>(window, name, left, top, width, height);
    push->setText(caption);
    // Enter presses the button that has the focus, as on Windows; the window as a whole has no
    // default button, so Enter elsewhere does nothing.
    push->setAutoDefault(true);
    return push;
}

QCheckBox* checkBox(QGroupBox* frame, const char* name, const QString& caption, int left,
                    int width) {
    auto* box = place<QCheckBox>(frame, name, left, 240, width, 255);
    box->setText(caption);
    return box;
}

} // namespace

void Form1::createControls() {
    Frame5 = frame(this, "Frame5", "ALLIED Respawn Time", 3480, 840, 1935, 615);
    Text4 = numericField(Frame5, "Text4", arena::kStartAlliedRespawnTime, 1695,
                         arena::kRespawnTimeDigits);
    Frame4 = frame(this, "Frame4", "AXIS Respawn Time", 1680, 840, 1695, 615);
    Text3 = numericField(Frame4, "Text3", arena::kStartAxisRespawnTime, 1455,
                         arena::kRespawnTimeDigits);
    Frame3 = frame(this, "Frame3", "Round Timelimit", 120, 840, 1455, 615);
    Text2 = numericField(Frame3, "Text2", arena::kStartTimeLimit, 1215, arena::kTimeLimitDigits);
    Command1 = button(this, "Command1", "Save As", 5520, 840, 1095, 615);
    Frame2 = frame(this, "Frame2", "Map gametype", 2760, 120, 3855, 615);
    Check3 = checkBox(Frame2, "Check3", "Checkpoint", 2520, 1215);
    Check2 = checkBox(Frame2, "Check2", "Stopwatch", 1320, 1095);
    Check1 = checkBox(Frame2, "Check1", "Multiplayer", 120, 1215);
    Check1->setChecked(arena::kStartGameTypes.multiplayer);
    Check2->setChecked(arena::kStartGameTypes.stopwatch);
    Check3->setChecked(arena::kStartGameTypes.checkpoint);
    Command3 = button(this, "Command3", "Create", 5520, 1560, 1095, 255);
    Command3->setEnabled(false);
    Command2 = button(this, "Command2", "Exit", 5520, 1920, 1095, 255);
    Frame1 = frame(this, "Frame1", "Name of map", 120, 120, 2415, 615);
    // The name field belongs to the window, not the frame, and stands in front of it.
    Text1 = field(this, "Text1", QString::fromUtf8(arena::kStartLongName), 240, 360, 2175, 285);
    // No limit of its own: an edit field's default holds 32,767 characters.
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Text1->raise();
    // It stands in front of its frame without being inside it, so Qt would give it no name.
    Text1->setAccessibleName(Frame1->title());
    const QString nameTip = "Not the actual filename. Can contain spaces etc.";
    Text1->setToolTip(nameTip);
    Frame1->setToolTip(nameTip);

    Label1 = place<StatusLabel>(this, "Label1", 120, 1560, 5295, 615);
    Label1->setText(
        "Click on the [Save As]  button to choose where to save your custom arena file!");
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setLineWidth(1);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);

    for (auto* edit : {Text1, Text2, Text3, Text4}) {
        edit->installEventFilter(this);
    }
    orderTabStops();
}

void Form1::orderTabStops() {
    QWidget* const order[] = {Text1,  Command2, Command3, Command1, Check1,
                              Check2, Check3,   Text2,    Text3,    Text4};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

} // namespace ui
