#pragma once
// The valid name a mistyped one most likely meant, for "did you mean" in usage messages.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// The name among `names` closest to `typed` by edits (a letter added, dropped, changed or two
/// swapped), when it is close enough to be a likely typing slip; nothing otherwise.
std::optional<std::string> closestName(std::string_view typed,
                                       const std::vector<std::string>& names);

} // namespace cli
