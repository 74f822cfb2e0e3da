#pragma once
// `rtcw-arena pack`: a map's release pk3, made from what the map uses. Everything the game loads
// for the map is followed from its .bsp (game/map_pack.hpp) in the map maker's game folder; the
// loose files go into the archive, the stock ones are named and left out, the missing ones are
// errors. The archive is written beside its target and renamed over it, then checked as `check`
// checks one, alone and among the game folder's pk3 files.

#include "cli/command_context.hpp"

namespace CLI {
class App;
}

namespace cli {

/// Declares `pack` and its options on `app`; when it is the command given, parsing sets
/// `context.run` to it. It returns kExitSuccess, kExitFailure (errors found, in the map's files or
/// in the check of the archive) or kExitBadUsage / kExitUnreadable (it could not run).
void addPackCommand(CLI::App& app, CommandContext& context);

} // namespace cli
