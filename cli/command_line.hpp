#pragma once
// The command line of rtcw-arena: its commands, their options, help and version, and the words
// it answers a mistyped command or option with.

#include <ostream>

#include "cli/command_context.hpp"

namespace cli {

/// Parses the arguments, runs the command they name and returns the exit status; help and
/// version go to `out`, usage errors to `err` with exit status kExitBadUsage. `environment`
/// says what the streams are (terminals, NO_COLOR).
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const ProgramEnvironment& environment = {});

} // namespace cli
