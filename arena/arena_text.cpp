/*
 * Builds the text of an arena file from one request. The map name is derived from the file title,
 * the game types become one quoted list, and composeArenaText() sets these among the fixed keys.
 * The result is still UTF-8; arenaFileBytes() converts it afterwards.
 */
#include "arena/arena.hpp"

#include <algorithm>

#include "base/ascii_case.hpp"

namespace arena {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string inQuotes(std::string_view value) {
    std::string text = "\"";
    text += value;
    text += '"';
    return text;
}

} // namespace

std::string mapNameFromFileTitle(std::string_view fileTitle) {
    const auto found = std::search(fileTitle.begin(), fileTitle.end(), kArenaExtension.begin(),
                                   kArenaExtension.end(),
                                   [](char a, char b) { return base::equalsIgnoringCase(a, b); });
    std::string mapName(fileTitle);
    // Only the first match goes: "Beach.ARENA.arena" gives "Beach.arena", and ".arena" alone gives
    // an empty name.
    if (found != fileTitle.end()) {
        mapName.erase(static_cast<std::size_t>(found - fileTitle.begin()), kArenaExtension.size());
    }
    return mapName;
}

std::string gameTypeList(const GameTypeSet& gameTypes) {
    // The blanks belong to the tokens as the game's own files have them: the list is not joined
    // with separators, so "wolfmp  wolfcp" carries two blanks.
    std::string list;
    if (gameTypes.multiplayer) {
        list += "wolfmp ";
    }
    if (gameTypes.stopwatch) {
        list += "wolfsw";
    }
    // Checkpoint brings its own leading blank, so alone it gives " wolfcp", and after stopwatch
    // "wolfsw wolfcp".
    if (gameTypes.checkpoint) {
        list += " wolfcp";
    }
    return list;
}

std::string composeArenaText(const ArenaRequest& request) {
    // The three numbers stand unquoted, so an empty one leaves its key without a value on the
    // line, which readArenaFile() reads as kNullValue.
    const std::string lines[] = {
        "{",
        "map\t\t\t" + inQuotes(mapNameFromFileTitle(request.fileTitle)),
        "longname\t\t" + inQuotes(request.longName),
        "type\t\t\t" + inQuotes(gameTypeList(request.gameTypes)),
        "timelimit\t\t" + request.timeLimit,
        "axisRespawnTime\t\t" + request.axisRespawnTime,
        "alliedRespawnTime\t" + request.alliedRespawnTime,
        "}",
    };
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

} // namespace arena
