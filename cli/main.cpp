// rtcw-arena: writes and checks arena files from the command line.

#include <iostream>

#include "cli/command_line.hpp"

int main(int argc, char** argv) {
    return cli::runCommandLine(argc, argv, std::cout, std::cerr);
}
