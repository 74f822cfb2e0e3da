// rtcw-arena: writes and checks arena files from the command line.

#include <cstdlib>
#include <iostream>

#include "cli/command_line.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/utf8_arguments.hpp"
#else
#include <unistd.h>
#endif

namespace {

bool noColorSet() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

#ifdef _WIN32
/// A console that shows colour: Windows' own console does so only once asked.
bool colorConsole(DWORD which) {
    const HANDLE console = GetStdHandle(which);
    DWORD mode = 0;
    return console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode) &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

cli::ProgramEnvironment environment() {
    cli::ProgramEnvironment found;
    found.outIsTerminal = _isatty(1) && colorConsole(STD_OUTPUT_HANDLE);
    found.errIsTerminal = _isatty(2) && colorConsole(STD_ERROR_HANDLE);
    found.noColorSet = noColorSet();
    found.makeOutBinary = [] {
        std::cout.flush();
        _setmode(1, _O_BINARY);
    };
    return found;
}
#else
cli::ProgramEnvironment environment() {
    cli::ProgramEnvironment found;
    found.outIsTerminal = ::isatty(1) == 1;
    found.errIsTerminal = ::isatty(2) == 1;
    found.noColorSet = noColorSet();
    return found;
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    const cli::Utf8Arguments arguments(argc, argv);
    return cli::runCommandLine(arguments.count(), arguments.values(), std::cout, std::cerr,
                               environment());
}
#else
int main(int argc, char** argv) {
    // The streams keep buffers of their own instead of passing every piece through stdio: a
    // check prints a line for most files of a large folder.
    std::ios::sync_with_stdio(false);
    return cli::runCommandLine(argc, argv, std::cout, std::cerr, environment());
}
#endif
