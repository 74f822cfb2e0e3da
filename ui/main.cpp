// RTCW Brenlow: starts into the main window; the about window's OK ends it.

#include <QApplication>

#include "message_box.hpp"
#include "program_flow.hpp"
#include "save_as_dialog.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtSaveFileChooser chooser;
    QtMessageBox messages;
    ProgramFlow flow(chooser, messages);
    flow.start();
    return app.exec();
}
