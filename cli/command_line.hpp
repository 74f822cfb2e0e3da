#pragma once
// The command line of rtcw-arena: its two commands, their options, --help and --version.

#include <ostream>

namespace cli {

/// Parses the arguments, runs the command they name and returns the exit status; help and
/// version go to `out`, usage errors to `err` with exit status kExitBadUsage.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace cli
