#pragma once
// `rtcw-arena explain [CODE...]`: what each rule is about, for the map maker who met one of its
// findings: what the game does, what is seen in the game, how to fix it, and an example.

#include "cli/command_context.hpp"

namespace CLI {
class App;
}

namespace cli {

/// Declares `explain` on `app`; when it is the command given, parsing sets `context.run` to it:
/// the explanation of each code given (in any letter case), or a list of every code with its
/// summary when none is given. An unknown code is bad usage (kExitBadUsage).
void addExplainCommand(CLI::App& app, CommandContext& context);

} // namespace cli
