#include "ui/run_program.hpp"

#include <QApplication>

#include "ui/main_window.hpp"
#include "ui/message_box.hpp"
#include "ui/program_flow.hpp"
#include "ui/save_as_dialog.hpp"
#include "ui/shell.hpp"

namespace ui {

int runProgram(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow) {
    QApplication app(argc, argv);
    QtSaveFileChooser chooser;
    QtMessageDialog messages;
    QtShell shell;
    ProgramFlow flow(chooser, messages, shell);
    if (beforeShow) {
        beforeShow(*flow.mainWindow());
    }
    flow.start();
    return app.exec();
}

} // namespace ui
