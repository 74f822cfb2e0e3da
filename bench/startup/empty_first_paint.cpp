// The lowest floor for start-up: an empty top-level QWidget of the main window's size (447 x 152
// pixels), ended once it is first painted.

#include "bench/startup/first_paint_exit.hpp"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(447, 152);
    exitAfterFirstPaint(window);
    window.show();
    return app.exec();
}
