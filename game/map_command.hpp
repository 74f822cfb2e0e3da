#pragma once
// What the server makes of the command the menu runs to start a map, `map <name>`; shared by the
// checker's files, not a public interface.

#include <cstddef>
#include <string>
#include <string_view>

namespace game::map_command {

/// The game's limit on a path (MAX_QPATH): the server builds "maps/<name>.bsp" in a buffer of
/// this size, closing NUL included.
inline constexpr std::size_t kMaxQPath = 64;
/// The longest map name whose "maps/<name>.bsp" still fits kMaxQPath.
inline constexpr std::size_t kLongestMapName = kMaxQPath - 1 - (sizeof "maps/.bsp" - 1);

/// Why the command reads less than the whole name.
enum class Cut {
    none,
    blank,    // a byte up to the blank, or a line end that ends the command
    highByte, // a byte of 0x80 or more, a blank where char is signed (never with unsigned char)
    comment,  // `//` or `/*`, where the command's text or its word ends
};

/// The first argument the server sees, and what cut it short.
struct MapArgument {
    std::string name;
    Cut cut = Cut::none;
};

/// Reads `map <mapValue>` as the game's command buffer and tokenizer do (Cbuf_Execute,
/// Cmd_TokenizeString): where char is signed (`signedChar`) a byte of 0x80 or more is a blank to
/// them, elsewhere a letter.
MapArgument mapArgument(std::string_view mapValue, bool signedChar = true);

} // namespace game::map_command
