#pragma once
// The archives no --force may replace: the game's own pk3s, which it needs whole, and a pk3 that
// holds other maps, which replacing would take from every player of them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// Why `path` is never replaced by a file of `map` (empty: of no map), or nothing when it may
/// be: its name is one of the game's own pk3s', or it is a pk3 that holds the .bsp of a map
/// other than `map`.
std::optional<std::string> whyNeverReplaced(const std::filesystem::path& path,
                                            std::string_view map);

} // namespace cli
