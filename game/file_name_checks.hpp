#pragma once
// The checks on an arena file's own name, as the game's menu lists and opens it; shared by the
// checker's files, not a public interface.

#include <cstddef>
#include <vector>

#include "game/arena_check.hpp"

namespace game {

/// The menu's buffer for an arena file's path (UI_LoadArenas): "scripts/", the listed name and
/// the closing NUL.
inline constexpr std::size_t kArenaPathBuffer = 128;
/// The longest listed name that still fits kArenaPathBuffer.
inline constexpr std::size_t kLongestArenaFileName = kArenaPathBuffer - 1 - (sizeof "scripts/" - 1);

/// Adds the findings about `source.fileName` (nothing when it is empty) to `out`.
void checkFileName(const ArenaSource& source, std::vector<Diagnostic>& out);

} // namespace game
