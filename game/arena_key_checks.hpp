#pragma once
// The checks on the keys of one arena, shared by the checker's files; not a public interface.

#include <string>
#include <string_view>
#include <vector>

#include "game/arena_check.hpp"

namespace game::key_checks {

/// `text` in double quotes for a message, shown by displayText() and shortened when long, so
/// that whatever a file holds prints as one readable line.
std::string shown(std::string_view text);

/// Adds the findings about the keys of `arena` to `out`.
void checkArenaKeys(const ArenaRead& arena, const ArenaSource& source,
                    std::vector<Diagnostic>& out);

} // namespace game::key_checks
