#pragma once
// The writer core of RTCW Brenlow: what one Create turns into an arena file, the rules the entries
// pass before that, and the writing of the file (the only I/O here). No Qt, so the window and the
// command-line tool share it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/write_error.hpp"

namespace arena {

/// The game types a map offers, in the order they appear in the `type` line.
struct GameTypeSet {
    bool multiplayer = false;
    bool stopwatch = false;
    bool checkpoint = false;
};

/// Everything one Create needs. Texts are UTF-8; the numeric values are written exactly as typed.
struct ArenaRequest {
    std::filesystem::path targetPath;
    std::string fileTitle; // the chosen file's name without its folder
    std::string longName;  // exactly as typed: not trimmed, not escaped
    GameTypeSet gameTypes;
    std::string timeLimit, axisRespawnTime, alliedRespawnTime;
};

/// The extension of an arena file: what the map name loses, and the only one the game's menu
/// lists (any letter case).
inline constexpr std::string_view kArenaExtension = ".arena";

/// The internal map name: the file title with its first ".arena" (any letter case, anywhere)
/// removed; a title without one is returned whole.
std::string mapNameFromFileTitle(std::string_view fileTitle);

/// The value of the `type` line: "wolfmp ", "wolfsw" and " wolfcp" for the set flags, joined
/// with nothing between them.
std::string gameTypeList(const GameTypeSet& gameTypes);

/// The eight lines of the arena file, each ending in CR LF, still in UTF-8.
std::string composeArenaText(const ArenaRequest& request);

/// The bytes of the file for `arenaText`: the text in the ANSI code page plus one closing CR LF.
std::string arenaFileBytes(std::string_view arenaText);

/// Writes arenaFileBytes(arenaText), creating or replacing the
/// file in place. Returns only when the whole file was written and closed; otherwise throws
/// base::WriteError. Nothing is retried, deleted or created besides the file itself. Only a regular
/// file is written: a FIFO, a socket or a device is refused at once and left untouched.
void writeArenaFile(const std::filesystem::path& targetPath, std::string_view arenaText);

/// The bytes that go into the file for UTF-8 text: the system's ANSI code page on Windows,
/// Windows-1252 elsewhere. A character the code page cannot hold, and each malformed UTF-8
/// sequence, becomes one '?'. No byte-order mark.
std::string toAnsiCodePage(std::string_view utf8);

/// A file's name as the game's file listing gives it: on Windows the game lists files through
/// the ANSI API (FindFirstFileA), which fits a character outside the code page to a close one
/// (best fit: "Łódź" in Windows-1252 is "Lódz") and gives '?' where there is none; elsewhere
/// toAnsiCodePage(), the bytes a name is compared in.
std::string toAnsiListing(std::string_view utf8);

/// The characters of UTF-8 text that toAnsiCodePage() writes as '?', each once, in the order
/// they come, as UTF-8 (a malformed sequence as its own bytes).
std::vector<std::string> charactersOutsideCodePage(std::string_view utf8);

/// The name of the code page toAnsiCodePage() writes in, for messages: "Windows-1252", or on
/// Windows the system's ANSI code page by its number ("Windows-1250").
std::string codePageName();

/// Windows-1252 text as UTF-8, each byte the character the code page gives it (one it leaves
/// empty as the control character of the same number, as Windows reads it): what a program
/// that shows the bytes in the code page shows.
std::string fromWindows1252(std::string_view bytes);

/// The outcome of the checks Create makes before it writes: whether it may go on, and the game
/// types to use (Multiplayer added when none was set, even when refused).
struct CreateCheck {
    bool accepted;
    GameTypeSet gameTypes;
};

/// Supplies Multiplayer when no game type is set, then refuses a long name that is exactly
/// empty or exactly one blank.
CreateCheck prepareCreate(const GameTypeSet& gameTypes, std::string_view longName);

/// The entries as the window starts with them; `rtcw-arena write` takes them as its defaults.
inline constexpr std::string_view kStartLongName = "Beach Landing";
inline constexpr GameTypeSet kStartGameTypes{.multiplayer = true};
inline constexpr std::string_view kStartTimeLimit = "10";
inline constexpr std::string_view kStartAxisRespawnTime = "30";
inline constexpr std::string_view kStartAlliedRespawnTime = "30";

/// The most digits each numeric entry holds: the length limits of the window's fields.
inline constexpr std::size_t kTimeLimitDigits = 2;
inline constexpr std::size_t kRespawnTimeDigits = 3;

/// What Create says when prepareCreate() refuses the long name; rtcw-arena write says the same.
inline constexpr std::string_view kNameMissingMessage =
    "Please enter the name of the map in the text box";

} // namespace arena

namespace Module1 {

/// True when a typed character may stand in a numeric field: a digit, or backspace (8).
bool isNumericKey(std::int16_t keyAscii);

} // namespace Module1
