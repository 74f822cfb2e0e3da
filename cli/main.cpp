// rtcw-arena: writes and checks arena files from the command line.

#include <iostream>

#include "cli/command_line.hpp"

#ifdef _WIN32
#include "cli/utf8_arguments.hpp"

int wmain(int argc, wchar_t** argv) {
    const cli::Utf8Arguments arguments(argc, argv);
    return cli::runCommandLine(arguments.count(), arguments.values(), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    return cli::runCommandLine(argc, argv, std::cout, std::cerr);
}
#endif
