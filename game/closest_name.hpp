#pragma once
// The valid name a mistyped one most likely meant: "did you mean" in usage messages and in the
// findings about a key or a game type the map maker misspelt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The name among `names` closest to `typed` by edits (a letter added, dropped, changed or two
/// swapped), when it is close enough to be a likely typing slip; nothing otherwise.
std::optional<std::string> closestName(std::string_view typed,
                                       const std::vector<std::string>& names);

} // namespace game
