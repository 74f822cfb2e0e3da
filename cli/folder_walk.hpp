#pragma once
// Finding the arena files and pk3 archives below a folder.

#include <filesystem>
#include <vector>

namespace cli {

/// Every regular `.arena` and `.pk3` file below `folder` (letter case of the extension ignored),
/// sorted so that a run reports in the same order every time. Symbolic links to folders are not
/// followed, so a loop of links cannot make the walk endless. Throws ReadError when a folder
/// cannot be listed.
std::vector<std::filesystem::path> findArenaSources(const std::filesystem::path& folder);

/// True for a path whose extension is ".pk3", in any letter case.
bool isPk3(const std::filesystem::path& path);

} // namespace cli
