#pragma once
// Runs rtcw-arena's command line in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace testsupport {

struct CliRun {
    int status;
    std::string out, err;
};

/// `arguments` without the program's name, which is added as the first one.
inline CliRun runCli(const std::vector<std::string>& arguments,
                     const cli::ProgramEnvironment& environment = {}) {
    std::vector<const char*> argv{"rtcw-arena"};
    for (const auto& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out, err;
    const int status =
        cli::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, environment);
    return {status, out.str(), err.str()};
}

} // namespace testsupport
