#pragma once
// `rtcw-arena write`: the window's Create for build scripts, with the same defaults and rules.

#include <string>

#include "arena/arena.hpp"
#include "cli/command_context.hpp"
#include "cli/report_options.hpp"

namespace CLI {
class App;
}

namespace cli {

/// The values of one `write`, with the window's start values as defaults.
struct WriteOptions {
    std::string file; // "-": standard output
    std::string map;  // the map name for standard output, which has no file name to give one
    std::string longName{arena::kStartLongName};
    bool nameGiven = false;       // --name was given, be it the default name itself
    arena::GameTypeSet gameTypes; // none set means Multiplayer, as in the window
    std::string timeLimit{arena::kStartTimeLimit};
    std::string axisRespawnTime{arena::kStartAxisRespawnTime};
    std::string alliedRespawnTime{arena::kStartAlliedRespawnTime};
    bool force = false; // replace FILE even when it is plainly no arena file
    ReportOptions report;
};

/// Declares `write` and its options on `app`; when it is the command given, parsing sets
/// `context.run` to it: it writes the file as the window's Create does, reports on standard
/// error what the checker finds in it, and returns kExitSuccess, kExitFailure (not written, or
/// written with an error finding, or a warning under --strict) or kExitBadUsage.
void addWriteCommand(CLI::App& app, CommandContext& context);

} // namespace cli
