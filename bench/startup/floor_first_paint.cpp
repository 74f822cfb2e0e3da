// The toolkit's floor for RTCW Brenlow's start-up: the main window's visible controls (the same
// widget types, captions, start values, places in pixels, fonts, title and icon) built with bare
// Qt and no program around them, ended once the window is first painted.

#include "bench/startup/first_paint_exit.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // have to be asked for by name.
    QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
    window.setWindowTitle("RTCW Brenlow - Corvane");
    window.setWindowIcon(QIcon(":/icons/main.png"));
    window.setFixedSize(447, 152);
    window.setPalette(window.palette());
    window.setAutoFillBackground(true);
    QFont font("MS Sans Serif");
    font.setFamilies({"MS Sans Serif", "Arial", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels, not points, keeps the text in step with the fixed pixel geometry below
    // whatever the screen's DPI.
    font.setPixelSize(11);
    window.setFont(font);

    // A child's place is relative to its parent: the edit at (8, 16) in this box at (232, 56) lies
    // at (240, 72) in the window.
    auto* frame5 = new QGroupBox("ALLIED Respawn Time", &window);
    frame5->setGeometry(232, 56, 129, 41);
    (new QLineEdit("30", frame5))->setGeometry(8, 16, 113, 19);
    auto* frame4 = new QGroupBox("AXIS Respawn Time", &window);
    frame4->setGeometry(112, 56, 113, 41);
    (new QLineEdit("30", frame4))->setGeometry(8, 16, 97, 19);
    auto* frame3 = new QGroupBox("Round Timelimit", &window);
    frame3->setGeometry(8, 56, 97, 41);
    (new QLineEdit("10", frame3))->setGeometry(8, 16, 81, 19);
    auto* saveAs = new QPushButton("Save As", &window);
    saveAs->setGeometry(368, 56, 73, 41);
    saveAs->setAutoDefault(false);
    auto* frame2 = new QGroupBox("Map gametype", &window);
    frame2->setGeometry(184, 8, 257, 41);
    (new QCheckBox("Checkpoint", frame2))->setGeometry(168, 16, 81, 17);
    (new QCheckBox("Stopwatch", frame2))->setGeometry(88, 16, 73, 17);
    auto* multiplayer = new QCheckBox("Multiplayer", frame2);
    multiplayer->setGeometry(8, 16, 81, 17);
    multiplayer->setChecked(true);
    auto* create = new QPushButton("Create", &window);
    create->setGeometry(368, 104, 73, 17);
    create->setAutoDefault(false);
    create->setEnabled(false);
    auto* exit = new QPushButton("Exit", &window);
    exit->setGeometry(368, 128, 73, 17);
    exit->setAutoDefault(false);
    (new QGroupBox("Name of map", &window))->setGeometry(8, 8, 161, 41);
    auto* name = new QLineEdit("Beach Landing", &window);
    name->setGeometry(16, 24, 145, 19);
    // The edit is a sibling of the "Name of map" box, not its child, and lies within the box's
    // area, so the stacking order decides which is painted on top.
    name->raise();
    auto* label = new QLabel(
        "Click on the [Save As]  button to choose where to save your custom arena file!", &window);
    label->setGeometry(8, 104, 353, 41);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    // Plain text shows the caption literally, both spaces before "button" included, and spares the
    // test for rich text that the default format makes.
    label->setTextFormat(Qt::PlainText);
    name->setFocus();

    // Centres the window in the part of the screen that panels leave free: an area of 1447 x 1152
    // at the origin puts its corner at (500, 500).
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    exitAfterFirstPaint(window);
    window.show();
    return app.exec();
}
