#pragma once
// What the program around them hands its commands: the streams, what is known of the terminal,
// and the exit status the command that ran leaves behind.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_status.hpp"

namespace cli {

/// The facts about the process that the streams themselves cannot tell.
struct ProgramEnvironment {
    bool outIsTerminal = false; // standard output is a terminal
    bool errIsTerminal = false;
    bool noColorSet = false;   // NO_COLOR is set and not empty
    bool dumbTerminal = false; // TERM is "dumb": a terminal that knows no escape codes
    /// Whether the environment turns colour off where --color=auto would colour.
    bool colorRefused() const { return noColorSet || dumbTerminal; }
    /// SOURCE_DATE_EPOCH when it is set and not empty: the date `pack` gives its entries.
    std::optional<std::string> sourceDateEpoch;
    /// The game folders (main/) `check` looks in for the game's own pk3s when a pk3 is checked
    /// outside one, in turn (installedGameFolders(): RTCW_GAME_DIR, then where the game is
    /// installed, on Windows as the registry says).
    std::vector<std::string> gameFolders;
    /// Puts standard output into binary mode where the system has a text mode (Windows), for
    /// a file's bytes written there; null where there is nothing to do.
    void (*makeOutBinary)() = nullptr;
};

struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    ProgramEnvironment environment;
    /// Set by the command the arguments name once they are parsed; run when they all passed.
    /// Returns the exit status.
    std::function<int()> run;
};

} // namespace cli
