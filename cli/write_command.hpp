#pragma once
// `rtcw-arena write`: the window's Create for build scripts, with the same defaults and rules.

#include <ostream>
#include <string>

#include "arena/arena.hpp"

namespace cli {

/// The values of one `write`, with the window's start values as defaults.
struct WriteOptions {
    std::string file;
    std::string longName{arena::kStartLongName};
    arena::GameTypeSet gameTypes; // none set means Multiplayer, as in the window
    std::string timeLimit{arena::kStartTimeLimit};
    std::string axisRespawnTime{arena::kStartAxisRespawnTime};
    std::string alliedRespawnTime{arena::kStartAlliedRespawnTime};
};

/// Writes the file as the window's Create does, then reports on `err` what the checker finds in
/// it. Returns kExitSuccess, kExitFailure (not written) or kExitBadUsage.
int runWrite(const WriteOptions& options, std::ostream& err);

} // namespace cli
