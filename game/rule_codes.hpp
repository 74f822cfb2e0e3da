#pragma once
// Every rule the checks report, each under a code of its own. Scripts and editors key on the
// codes (`--ignore`, problem lists), so a code, once given, names its rule for good: a new rule
// takes the next free number of its group and a code that is retired is never handed out again.
// The manual page's table of codes is checked against this one.

#include <cstddef>
#include <string_view>

namespace game {

enum class DiagnosticLevel { warning, error };

/// One rule: its code, the level of its findings and what it reports, in one line.
struct RuleCode {
    std::string_view code;
    DiagnosticLevel level;
    std::string_view summary;
};

/// The rules in the order of their codes: AR1xx how the file reads as text, AR2xx the keys of an
/// arena, AR3xx what a pk3 holds, AR4xx what a map uses (pack).
inline constexpr RuleCode kRuleCodes[] = {
    // clang-format off
    {"AR101", DiagnosticLevel::error,   "the file is too large; the game refuses it whole"},
    {"AR102", DiagnosticLevel::error,   "the file starts with a UTF-8 byte-order mark, which makes iortcw on ARM list another map or none"},
    {"AR103", DiagnosticLevel::warning, "a NUL byte ends the text for the game"},
    {"AR104", DiagnosticLevel::error,   "quoted text is never closed"},
    {"AR105", DiagnosticLevel::error,   "quoted text runs across lines"},
    {"AR106", DiagnosticLevel::error,   "a double quote inside a value ends it early"},
    {"AR107", DiagnosticLevel::error,   "the file does not start with \"{\""},
    {"AR108", DiagnosticLevel::error,   "text where the next arena's \"{\" should be"},
    {"AR109", DiagnosticLevel::error,   "the file holds no arena"},
    {"AR110", DiagnosticLevel::error,   "past the game's limit of arenas across its files"},
    {"AR111", DiagnosticLevel::warning, "an arena has no closing \"}\""},
    {"AR112", DiagnosticLevel::warning, "a NUL byte inside quoted text ends the value"},
    {"AR113", DiagnosticLevel::warning, "bytes of 0x80 or more outside quotes read otherwise where char is unsigned"},
    {"AR114", DiagnosticLevel::warning, "the file's name does not end in .arena; the menu does not list it"},
    {"AR115", DiagnosticLevel::error,   "the file's name overflows the menu's 128-byte path"},
    {"AR116", DiagnosticLevel::error,   "bytes of 0x80 or more outside quotes make iortcw on ARM list another map, name or type, or none"},
    {"AR120", DiagnosticLevel::warning, "an unquoted longname ends at a byte of 0x80 or more, a blank where char is signed"},
    {"AR121", DiagnosticLevel::error,   "an unquoted map ends at a byte of 0x80 or more, a blank where char is signed"},
    {"AR122", DiagnosticLevel::warning, "a double quote inside the value of a key the menu never reads ends it early"},
    {"AR123", DiagnosticLevel::error,   "the file is saved as UTF-16, whose NUL bytes end the game's text"},
    {"AR124", DiagnosticLevel::warning, "curly quotes, which are no quotes to the game"},
    {"AR201", DiagnosticLevel::error,   "an arena's keys and values exceed the room the game keeps"},
    {"AR202", DiagnosticLevel::warning, "a key is given twice in one arena"},
    {"AR203", DiagnosticLevel::error,   "map or type holds a backslash, semicolon or double quote"},
    {"AR204", DiagnosticLevel::warning, "longname or a round setting holds a backslash, semicolon or double quote"},
    {"AR205", DiagnosticLevel::error,   "an arena has no map or no type"},
    {"AR206", DiagnosticLevel::warning, "an arena has no longname"},
    {"AR207", DiagnosticLevel::error,   "map, longname or type has no value on its line"},
    {"AR208", DiagnosticLevel::warning, "a round setting has no value on its line"},
    {"AR209", DiagnosticLevel::error,   "map holds a blank"},
    {"AR210", DiagnosticLevel::error,   "map has no maps/*.bsp beside it in the archive"},
    {"AR211", DiagnosticLevel::warning, "map differs from the file's own name"},
    {"AR212", DiagnosticLevel::error,   "type holds none of wolfmp, wolfsw, wolfcp"},
    {"AR213", DiagnosticLevel::warning, "a word of type is not a game type"},
    {"AR214", DiagnosticLevel::warning, "a round setting is not a whole number"},
    {"AR215", DiagnosticLevel::error,   "an arena's store is full and another key follows; the retail build stops with a fatal error"},
    {"AR216", DiagnosticLevel::error,   "the map command cuts map at a byte of 0x80 or more, // or /*"},
    {"AR217", DiagnosticLevel::error,   "map is too long for the server's maps/<name>.bsp"},
    {"AR218", DiagnosticLevel::warning, "an unquoted value is followed by more words on its line"},
    {"AR219", DiagnosticLevel::warning, "a key the menu does not read is a likely misspelling of one it reads"},
    {"AR220", DiagnosticLevel::warning, "longname is saved as UTF-8, which the menu shows as other characters"},
    {"AR221", DiagnosticLevel::warning, "write: a character of map or longname is outside the code page and is written as ?"},
    {"AR222", DiagnosticLevel::warning, "an arena's store has no room for a key the menu never reads, or reads as 0 either way"},
    {"AR223", DiagnosticLevel::warning, "a key holds a backslash, semicolon or double quote; the game drops it"},
    {"AR224", DiagnosticLevel::error,   "map, longname or type is given twice in different letter case with other values; the builds keep different ones"},
    {"AR240", DiagnosticLevel::error,   "map holds maps/ or .bsp, which the server adds itself"},
    {"AR301", DiagnosticLevel::error,   "an entry's name leads out of the archive"},
    {"AR302", DiagnosticLevel::error,   "a scripts/*.arena entry is too large; the game refuses it whole"},
    {"AR303", DiagnosticLevel::warning, "a maps/*.bsp that no arena file the menu loads names"},
    {"AR304", DiagnosticLevel::warning, "a pk3 of the folder the game does not load"},
    {"AR305", DiagnosticLevel::error,   "an arena file beyond the menu's list of arena files"},
    {"AR306", DiagnosticLevel::error,   "the archive's directory cannot be read to its end"},
    {"AR307", DiagnosticLevel::error,   "every file of the archive sits below one top folder"},
    {"AR308", DiagnosticLevel::error,   "the menu lists an arena file the game cannot open"},
    {"AR309", DiagnosticLevel::error,   "an entry is packed with a method the game cannot read"},
    {"AR310", DiagnosticLevel::error,   "an entry cannot be unpacked"},
    {"AR311", DiagnosticLevel::error,   "an entry unpacks to fewer bytes than its archive states"},
    {"AR312", DiagnosticLevel::warning, "a copy of an arena file is replaced or removed by a copy searched first"},
    {"AR313", DiagnosticLevel::warning, "two arenas the menu lists define the same map"},
    {"AR314", DiagnosticLevel::error,   "a map's .bsp is found first in pak0.pk3"},
    {"AR315", DiagnosticLevel::warning, "a listed map has no levelshot the menu shows"},
    {"AR316", DiagnosticLevel::error,   "an input holds no arena file the game lists"},
    {"AR317", DiagnosticLevel::error,   "an entry's name is too long for the game's buffer"},
    {"AR318", DiagnosticLevel::error,   "an arena file stands where the menu does not look for it"},
    {"AR319", DiagnosticLevel::warning, "the archive holds macOS metadata"},
    {"AR320", DiagnosticLevel::error,   "a zip archive whose name does not end in .pk3"},
    {"AR321", DiagnosticLevel::error,   "a folder named like a pk3 archive"},
    {"AR330", DiagnosticLevel::error,   "a pk3 that is an archive of another kind: RAR, 7-Zip, gzip, bzip2, xz or tar"},
    {"AR331", DiagnosticLevel::warning, "a pk3 inside a pk3, which the game never opens"},
    {"AR332", DiagnosticLevel::error,   "the game crashes loading the archive"},
    {"AR333", DiagnosticLevel::error,   "one build's unzip code cannot open an archive another's opens"},
    {"AR401", DiagnosticLevel::error,   "the map's .bsp is of another game or version"},
    {"AR402", DiagnosticLevel::error,   "the map's .bsp is cut short or damaged"},
    {"AR403", DiagnosticLevel::error,   "a file the map uses is found nowhere"},
    {"AR404", DiagnosticLevel::error,   "a shader script cannot be read as the renderer reads it"},
    {"AR405", DiagnosticLevel::error,   "a model is cut short, damaged or of another kind"},
    {"AR406", DiagnosticLevel::warning, "an image some set-ups of the game use is found nowhere"},
    {"AR407", DiagnosticLevel::warning, "a sound-script name that none of the game's sound scripts defines"},
    {"AR410", DiagnosticLevel::warning, "a file the map uses is found only outside its pk3 and the game's own pk3s"},
    {"AR411", DiagnosticLevel::error,   "a file the map uses is found only in another pk3 of the game folder"},
    {"AR412", DiagnosticLevel::warning, "a file the map uses is not in its pk3, and no game folder was found to look in"},
    {"AR413", DiagnosticLevel::warning, "a pk3 stands where the game never loads it"},
    {"AR430", DiagnosticLevel::error,   "a file the map uses is a symbolic link that leads out of the root"},
    {"AR431", DiagnosticLevel::error,   "the map's files pass a limit of the pk3 format or of a build's loading of it"},
    {"AR432", DiagnosticLevel::error,   "the map's .bsp lacks what the game needs to start it (no entities, no models, ...)"},
    {"AR433", DiagnosticLevel::warning, "a packed file's name is no UTF-8 or holds a control character"},
    // clang-format on
};

/// The rule of `code`, or null when no rule has it (a code read at run time: --ignore).
constexpr const RuleCode* findRule(std::string_view code) {
    for (const auto& known : kRuleCodes) {
        if (known.code == code) {
            return &known;
        }
    }
    return nullptr;
}

/// The rule of `code`. Used with a literal, it is worked out while compiling: a code missing
/// from kRuleCodes does not build. It searches on its own rather than through findRule: GCC 12
/// under -fsanitize=undefined cannot compare findRule's pointer with null while compiling.
consteval const RuleCode& rule(std::string_view code) {
    for (const auto& known : kRuleCodes) {
        if (known.code == code) {
            return known;
        }
    }
    throw "no such rule code"; // not a constant expression: the build stops here
}

} // namespace game
