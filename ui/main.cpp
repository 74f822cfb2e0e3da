// RTCW Brenlow: starts into the main window, centred on the screen, with the focus in the name.

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "main_window.hpp"
#include "message_box.hpp"
#include "save_as_dialog.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtSaveFileChooser chooser;
    QtMessageBox messages;
    Form1 window(chooser, messages);
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    window.show();
    return app.exec();
}
