#include "ui/run_program.hpp"

#include <QApplication>

#include <cstdio>
#include <string_view>

#include "brenlow/version.hpp"
#include "ui/main_window.hpp"
#include "ui/message_box.hpp"
#include "ui/program_flow.hpp"
#include "ui/save_as_dialog.hpp"
#include "ui/shell.hpp"

namespace ui {
namespace {

#ifndef _WIN32
/// --version and --help print and end the run, as Linux programs do; true when one was given.
bool answeredOnTheTerminal(int argc, char** argv) {
    if (argc < 2) {
        return false;
    }
    const std::string_view first = argv[1];
    if (first == "--version") {
        std::printf("rtcw-brenlow %s\n", brenlow::kVersion);
        return true;
    }
    if (first == "--help") {
        std::printf("Usage: rtcw-brenlow\n"
                    "Writes the arena file of an RTCW multiplayer map; everything is done in its "
                    "window. It takes no arguments.\n");
        return true;
    }
    return false;
}
#endif

} // namespace

int runProgram(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow) {
#ifndef _WIN32
    if (answeredOnTheTerminal(argc, argv)) {
        return 0;
    }
#endif
    // The program takes no command line: Qt is given the program's name alone, so its own
    // options (-reverse, -style, -platform and the rest) change nothing either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    SystemSaveFileChooser chooser;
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
