#pragma once
// Which files of a folder `check` reads: the arena files, the pk3 archives and zips that should
// have been pk3s, by their names as the game's file system matches them (any letter case).

#include <string_view>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "game/game_paths.hpp"
#include "game/misplaced_files.hpp"

namespace cli {

/// True for a name ending in ".pk3", in any letter case.
inline bool isPk3(std::string_view name) {
    return base::endsWithIgnoringCase(name, game::paths::kPk3Extension);
}

/// True for a name ending in ".zip", in any letter case: a map's archive under the name a packer
/// gave it, which the game does not load.
inline bool isZip(std::string_view name) {
    return base::endsWithIgnoringCase(name, ".zip");
}

/// True for a name ending in ".arena", ".arena.txt", ".pk3" or ".zip", in any letter case.
inline bool isArenaSource(std::string_view name) {
    return base::endsWithIgnoringCase(name, arena::kArenaExtension) ||
           game::misplaced::isArenaSavedAsText(name) || isPk3(name) || isZip(name);
}

} // namespace cli
