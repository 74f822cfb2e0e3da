#pragma once
// Files dropped on rtcw-arena.exe in Explorer: Explorer starts the program with their full paths
// and nothing else, no command word, so those paths are what a check is for.

#include <vector>

namespace cli {

/// The arguments to run: "check" put in front of the paths when every argument after the
/// program's name is a full path of a drive or a share (C:\maps\beach.pk3, \\server\maps), as
/// Explorer gives them; any other command line as it is, a mistyped command included.
std::vector<const char*> withCheckForDroppedPaths(int argc, const char* const* argv);

} // namespace cli
