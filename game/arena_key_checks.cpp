#include "game/arena_key_checks.hpp"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <sstream>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "base/utf8.hpp"
#include "game/closest_name.hpp"
#include "game/map_command.hpp"
#include "game/misplaced_files.hpp"

namespace game::key_checks {
namespace {

using Findings = std::vector<Diagnostic>;

constexpr std::size_t kShownLength = 60;
constexpr std::string_view kGameTypes[] = {"wolfmp", "wolfsw", "wolfcp"};

void add(Findings& out, const RuleCode& rule, int line, int column, std::string message) {
    out.push_back(finding(rule, line, std::move(message), column));
}

std::string badByteName(char c) {
    switch (c) {
    case '\\':
        return "a backslash";
    case ';':
        return "a semicolon";
    default:
        return "a double quote";
    }
}

/// What the menu code's atoi() makes of a value.
long long readAsInteger(std::string_view value) {
    std::size_t pos = 0;
    while (pos < value.size() && isSeparator(value[pos])) {
        ++pos;
    }
    const bool negative = pos < value.size() && value[pos] == '-';
    if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) {
        ++pos;
    }
    long long number = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
        number = std::min<long long>(number * 10 + (value[pos] - '0'), INT_MAX);
    }
    return negative ? -number : number;
}

std::string mapCutMessage(const std::string& map, const map_command::MapArgument& argument) {
    using map_command::Cut;
    std::string why;
    switch (argument.cut) {
    case Cut::highByte:
        why = " holds a byte of 0x80 or more, a blank to the map command where char is signed";
        break;
    case Cut::comment:
        why = " holds \"//\" or \"/*\", where the map command's word ends";
        break;
    default:
        why = " holds a blank";
        break;
    }
    return "map " + shown(map) + why + ": the map command reads the name as " +
           shown(argument.name) + "; the menu lists it but cannot start it";
}

/// The name of the file without its folder and its ".arena", as the game's file listing gives
/// it (best fit to the code page on Windows), which is how the map's name compares with it.
std::string ownMapName(std::string_view fileName) {
    const auto slash = fileName.find_last_of("/\\");
    auto title = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    if (misplaced::isArenaSavedAsText(title)) {
        // Notepad's ".txt", which AR114 names: the map is of the rest
        title.remove_suffix(misplaced::kNotepadExtension.size());
    }
    return arena::toAnsiListing(arena::mapNameFromFileTitle(title));
}

/// Where a map's .bsp stands when it is not in maps/ ("map/x.bsp"), as a clause; empty when the
/// archive has none of its name.
std::string strayBspHint(const std::string& map, const ArenaSource& source) {
    if (!source.strayBsps) {
        return {};
    }
    const auto lowered = base::toLowerAscii(map);
    for (const auto& entry : *source.strayBsps) {
        if (misplaced::strayBspMap(EntryName(entry)) == lowered) {
            return "; the archive has " + shown(entry) +
                   ", but the game looks for maps in maps/ only: move it there";
        }
    }
    return {};
}

/// What the command `map <name>`, with which the menu starts the map, makes of its name.
void checkMapCommand(const ArenaRead& arena, const KeyRead& read, Findings& out) {
    const auto& map = read.value;
    const auto argument = map_command::mapArgument(map, hasSignedChar(arena.build));
    if (argument.name != map) {
        add(out, argument.cut == map_command::Cut::blank ? rule("AR209") : rule("AR216"), read.line,
            read.valueColumn, mapCutMessage(map, argument));
    } else if (map.size() > map_command::kLongestMapName) {
        add(out, rule("AR217"), read.line, read.valueColumn,
            "map " + shown(map) + " is " + std::to_string(map.size()) +
                " characters: the server builds \"maps/<name>.bsp\" in " +
                std::to_string(map_command::kMaxQPath) + " (MAX_QPATH), which holds a name of " +
                std::to_string(map_command::kLongestMapName) +
                " at most; the menu lists it but cannot start it");
    }
}

void checkMap(const ArenaRead& arena, const KeyRead& read, const ArenaSource& source,
              Findings& out) {
    const auto& map = read.value;
    checkMapCommand(arena, read, out);
    // The server builds "maps/<name>.bsp" itself (SV_Map_f): a map given with either part looks
    // for maps/maps/x.bsp or maps/x.bsp.bsp.
    const auto lowered = base::toLowerAscii(map);
    const bool withExtension = lowered.ends_with(".bsp") && lowered.size() > 4;
    const bool withFolder = lowered.starts_with("maps/") || lowered.starts_with("maps\\");
    std::string bare = map;
    if (withExtension) {
        bare.resize(bare.size() - 4);
    }
    if (withFolder) {
        bare.erase(0, 5);
    }
    const bool holdsThePath = (withExtension || withFolder) && !bare.empty();
    if (holdsThePath) {
        add(out, rule("AR240"), read.line, read.valueColumn,
            "map " + shown(map) + " holds " +
                (withExtension && withFolder ? "the folder maps/ and the ending .bsp"
                 : withExtension             ? "the ending .bsp"
                                             : "the folder maps/") +
                ", which the server adds itself: it looks for " + shown("maps/" + map + ".bsp") +
                " and cannot start the map; write map " + shown(bare));
    }
    // The map's .bsp under that path is missing, said above with its fix.
    if (source.hasMap && !holdsThePath) {
        if (!source.hasMap(map)) {
            add(out, rule("AR210"), read.line, read.valueColumn,
                "map " + shown(map) + " has no " + shown("maps/" + map + ".bsp") +
                    " beside it in this archive; the game cannot load it" +
                    strayBspHint(map, source));
        }
    }
    if (!source.fileName.empty()) {
        // The game's file system ignores letter case, so only a real difference is reported.
        const auto ownName = ownMapName(source.fileName);
        // Once the path is left out, the name may be right.
        if (!base::equalsIgnoringCase(ownName, map) &&
            !(holdsThePath && base::equalsIgnoringCase(ownName, bare))) {
            // Written to a stream, not joined with +: GCC copies a literal of known length in
            // fixed-size pieces, stored without their NUL, and the binary would hold "...own nam"
            // against the next literal, which lintian takes for a misspelt word of the package.
            std::ostringstream message;
            message << "map " << shown(map) << " differs from the file's own name "
                    << shown(ownName);
            add(out, rule("AR211"), read.line, read.valueColumn, message.str());
        }
    }
}

bool holdsAGameType(std::string_view type) {
    return std::any_of(std::begin(kGameTypes), std::end(kGameTypes),
                       [&](auto gameType) { return type.find(gameType) != type.npos; });
}

/// What a type word likely meant: the game type it is in other letter case, or one it is a
/// typing slip of. Empty when it is like none.
std::string typeWordHint(std::string_view word) {
    const auto lowered = base::toLowerAscii(word);
    if (lowered != word && holdsAGameType(lowered)) {
        return "; the menu looks for the game types in lower case letters only (strstr in "
               "UI_LoadArenas): write " +
               shown(lowered);
    }
    const std::vector<std::string> names(std::begin(kGameTypes), std::end(kGameTypes));
    if (const auto closest = closestName(lowered, names)) {
        return "; did you mean " + shown(*closest) + "?";
    }
    return {};
}

/// The hints for each word of a type value, in the order of the words.
std::string typeHints(std::string_view type) {
    std::string hints;
    for (auto pos = type.begin(); pos != type.end();) {
        const auto start = std::find_if_not(pos, type.end(), isSeparator);
        const auto end = std::find_if(start, type.end(), isSeparator);
        if (start != end) {
            hints += typeWordHint(std::string_view(start, end));
        }
        pos = end;
    }
    return hints;
}

void checkType(const ArenaRead&, const KeyRead& read, const ArenaSource&, Findings& out) {
    const auto& type = read.value;
    // The menu looks for each game type as a substring, with exact letter case.
    if (!holdsAGameType(type)) {
        add(out, rule("AR212"), read.line, read.valueColumn,
            "type " + shown(type) +
                " holds none of wolfmp, wolfsw, wolfcp; the map is listed under no game type" +
                typeHints(type));
        return;
    }
    for (auto pos = type.begin(); pos != type.end();) {
        const auto start = std::find_if_not(pos, type.end(), isSeparator);
        const auto end = std::find_if(start, type.end(), isSeparator);
        const std::string_view word(start, end);
        // The menu finds each game type anywhere in the value (strstr): a word that holds one,
        // "wolfmp,wolfsw" say, lists the map under each it holds.
        if (!word.empty() && !holdsAGameType(word)) {
            add(out, rule("AR213"), read.line,
                read.valueColumn + static_cast<int>(start - type.begin()),
                "type word " + shown(word) + " is none of wolfmp, wolfsw, wolfcp" +
                    typeWordHint(word));
        }
        pos = end;
    }
}

/// Whether `text` holds bytes of 0x80 or more and reads whole as UTF-8: a file saved as UTF-8,
/// where the game takes every byte for a character of its own.
bool isUtf8OutsideAscii(std::string_view text) {
    if (base::isAscii(text)) {
        return false;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        if (!base::utf8::nextCodePoint(text, pos)) {
            return false;
        }
    }
    return true;
}

void checkShownText(const ArenaRead&, const KeyRead& read, const ArenaSource&, Findings& out) {
    if (isUtf8OutsideAscii(read.value)) {
        add(out, rule("AR220"), read.line, read.valueColumn,
            read.key + " " + shown(read.value) +
                " is saved as UTF-8, but the game reads each byte as a character of the Windows "
                "code page: the menu shows " +
                shown(arena::fromWindows1252(read.value)) +
                "; save the file in the Windows code page (Windows-1252, \"ANSI\" in Notepad)");
    }
}

void checkNumber(const ArenaRead&, const KeyRead& read, const ArenaSource&, Findings& out) {
    const auto& value = read.value;
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        add(out, rule("AR214"), read.line, read.valueColumn,
            read.key + " " + shown(value) + " is not a whole number; the game reads " +
                std::to_string(readAsInteger(value)));
    }
}

struct KnownKey {
    std::string_view name;
    const RuleCode& dropped;      // the key holds a byte the game refuses
    const RuleCode* missing;      // the arena lacks the key (null: nothing to report)
    const RuleCode& noValue;      // nothing follows the key on its line
    std::string_view consequence; // what the game does without the key
    bool numeric;
    void (*checkValue)(const ArenaRead&, const KeyRead&, const ArenaSource&, Findings&);
};

constexpr KnownKey kKnownKeys[] = {
    {"map", rule("AR203"), &rule("AR205"), rule("AR207"), "the game has no map to load", false,
     checkMap},
    {"longname", rule("AR204"), &rule("AR206"), rule("AR207"), "the menu shows an empty name",
     false, checkShownText},
    {"type", rule("AR203"), &rule("AR205"), rule("AR207"), "the map is listed under no game type",
     false, checkType},
    {"timelimit", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true, checkNumber},
    {"axisRespawnTime", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true,
     checkNumber},
    {"alliedRespawnTime", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true,
     checkNumber},
};

bool isKnownKey(std::string_view key);

/// Keys of other games' and tools' map files that name what a key of the menu's holds, with the
/// key the menu reads instead.
constexpr std::pair<std::string_view, std::string_view> kKeyAliases[] = {
    {"mapname", "map"},        {"map_name", "map"},         {"bsp", "map"},
    {"gametype", "type"},      {"gametypes", "type"},       {"game_type", "type"},
    {"types", "type"},         {"name", "longname"},        {"title", "longname"},
    {"long_name", "longname"}, {"displayname", "longname"},
};

/// A key the menu does not read that is most likely a misspelling of `known` (a typing slip,
/// letter case aside: the game finds a key in any letter case, or another tool's name for it),
/// or null.
const KeyRead* misspelling(const ArenaRead& arena, std::string_view known) {
    std::vector<std::string> names;
    for (const auto& k : kKnownKeys) {
        names.push_back(base::toLowerAscii(k.name));
    }
    for (const auto& read : arena.keys) {
        if (isKnownKey(read.key)) {
            continue;
        }
        const auto lowered = base::toLowerAscii(read.key);
        const auto alias = std::find_if(std::begin(kKeyAliases), std::end(kKeyAliases),
                                        [&](const auto& pair) { return pair.first == lowered; });
        if (alias != std::end(kKeyAliases)) {
            if (base::equalsIgnoringCase(alias->second, known)) {
                return &read;
            }
            continue;
        }
        const auto closest = closestName(lowered, names);
        if (closest && base::equalsIgnoringCase(*closest, known)) {
            return &read;
        }
    }
    return nullptr;
}

std::string misspeltKeyHint(const KeyRead& misspelt, std::string_view known) {
    return "; " + shown(misspelt.key) + " on line " + std::to_string(misspelt.line) +
           " is no key the menu reads: did you mean " + shown(known) + "?";
}

/// Where char is signed, an unquoted map or longname ends at its first byte of 0x80 or more,
/// which COM_ParseExt takes for a blank: with nothing after it on the line no other finding shows
/// it, and the menu lists another map or shows the name cut there. (Where more follows, AR218
/// says so.)
void checkHighByteTail(const ArenaRead& arena, const KeyRead& kept, Findings& out) {
    const auto index = static_cast<std::size_t>(&kept - arena.keys.data());
    const bool moreOnTheLine =
        index + 1 < arena.keys.size() && arena.keys[index + 1].onLineOfPreviousValue;
    // A closing curly quote is a blank where it should be: the value reads as meant (AR124 names
    // the quotes).
    const auto& tail = kept.valueHighByteTail;
    if (tail.empty() || moreOnTheLine || tail == "\x94" || tail == "\xE2\x80\x9D") {
        return;
    }
    const auto whole = kept.value + kept.valueHighByteTail;
    const auto cause = kept.key + " " + shown(whole) +
                       " is not in double quotes, and this build's parser reads a byte of 0x80 "
                       "or more outside them as a blank: ";
    if (base::equalsIgnoringCase(kept.key, "map")) {
        add(out, rule("AR121"), kept.line, kept.valueColumn,
            cause + "the menu lists the map " + shown(kept.value) + " instead" +
                "; a map's name of such letters cannot start here even in quotes (the map "
                "command cuts it alike): name the map in ASCII letters");
    } else {
        add(out, rule("AR120"), kept.line, kept.valueColumn,
            cause + "the menu shows " + shown(kept.value) + "; put the value in double quotes");
    }
}

void checkKnownKey(const ArenaRead& arena, const KnownKey& known, const ArenaSource& source,
                   Findings& out) {
    const std::string name(known.name);
    const auto reads = arena.all(name);
    const KeyRead* kept = arena.stored(name);
    for (const auto* read : reads) {
        if (read->fate == KeyFate::droppedBadByte) {
            auto message = name + " holds " + badByteName(read->badByte) + "; the game drops it";
            if (!kept) {
                message += ", so ";
                message += known.consequence;
            }
            add(out, known.dropped, read->line, read->column, std::move(message));
        }
    }
    if (reads.empty()) {
        // A misspelt key is the likely cause of a missing one: said with it, or on its own
        // where a missing key is no finding.
        const auto* misspelt = misspelling(arena, name);
        if (known.missing) {
            add(out, *known.missing, arena.line, arena.column,
                "this arena has no " + name + "; " + std::string(known.consequence) +
                    (misspelt ? misspeltKeyHint(*misspelt, name) : ""));
        } else if (misspelt) {
            add(out, rule("AR219"), misspelt->line, misspelt->column,
                shown(misspelt->key) + " is no key the menu reads, and the arena has no " + name +
                    ", so " + std::string(known.consequence) + ": did you mean " + shown(name) +
                    "?");
        }
        return;
    }
    if (!kept) {
        return; // the findings about the dropped keys say it all
    }
    if (kept->valueMissing) {
        add(out, known.noValue, kept->line, kept->column,
            name + " has no value on its line; the game stores " + shown(kNullValue) +
                (known.numeric ? " and reads 0" : ""));
        return;
    }
    if (!known.numeric && known.name != "type") {
        checkHighByteTail(arena, *kept, out);
    }
    if (known.checkValue) {
        known.checkValue(arena, *kept, source, out);
    }
}

void checkRepeats(const ArenaRead& arena, Findings& out) {
    std::map<std::string, std::vector<const KeyRead*>> byName; // by key in lower case
    std::vector<std::string> order;
    for (const auto& read : arena.keys) {
        if (read.fate == KeyFate::droppedBadByte) {
            continue; // refused outright, it replaces nothing
        }
        auto& group = byName[base::toLowerAscii(read.key)];
        if (group.empty()) {
            order.push_back(base::toLowerAscii(read.key));
        }
        group.push_back(&read);
    }
    for (const auto& name : order) {
        const auto& group = byName[name];
        if (group.size() < 2) {
            continue;
        }
        std::string lines;
        bool otherCase = false;
        for (const auto* read : group) {
            lines += (lines.empty() ? "" : ", ") + std::to_string(read->line);
            otherCase = otherCase || read->key != group.front()->key;
        }
        // Info_SetValueForKey replaces a key of the same letter case only; Info_ValueForKey then
        // finds the first of the others in the store, which the retail build keeps in the order
        // of the file and iortcw in the reverse order. So which one counts can differ by build.
        const auto* kept = arena.stored(name);
        const auto* again = group[1];
        // The store holds one copy of each letter case; the first of them in the file is the
        // retail build's, the last iortcw's. Where their values differ for a key that names the
        // map, the builds list another map, name or type from the same arena.
        std::vector<const KeyRead*> stored;
        std::copy_if(group.begin(), group.end(), std::back_inserter(stored),
                     [](const KeyRead* read) { return read->kept; });
        const bool buildsDiffer = otherCase && stored.size() > 1 &&
                                  stored.front()->value != stored.back()->value &&
                                  (name == "map" || name == "longname" || name == "type");
        add(out, buildsDiffer ? rule("AR224") : rule("AR202"), again->line, again->column,
            base::displayText(group.front()->key) + " is given " + std::to_string(group.size()) +
                " times" + (otherCase ? " in different letter case" : "") + " (lines " + lines +
                "); " +
                (kept ? "the game keeps the one on line " + std::to_string(kept->line)
                      : "the game keeps none of them") +
                (buildsDiffer ? ": the retail build keeps the first, iortcw the last, so they "
                                "list the map otherwise; give it once"
                              : ""));
    }
}

/// A round setting dropped whole whose value atoi() reads as 0 (empty, "<NULL>", "0"): the menu
/// reads 0 for a key it does not find (UI_LoadArenas), so losing it changes nothing.
bool readsZeroEitherWay(const KeyRead& read) {
    const bool roundSetting =
        std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys), [&](const KnownKey& k) {
            return k.numeric && base::equalsIgnoringCase(k.name, read.key);
        });
    return roundSetting && read.fate == KeyFate::droppedOverBudget &&
           readAsInteger(read.value) == 0;
}

void checkBudget(const ArenaRead& arena, Findings& out) {
    std::string lost;
    const KeyRead* first = nullptr;
    bool menuKeyLost = false;
    bool zeroLost = false;
    for (const auto& read : arena.keys) {
        if (read.fate == KeyFate::droppedOverBudget || read.valueCut) {
            lost += (lost.empty() ? "" : ", ") + base::displayText(read.key);
            if (read.valueCut) {
                lost += " (all but the first " + std::to_string(read.value.size()) +
                        " characters of its value)";
            }
            first = first ? first : &read;
            zeroLost = zeroLost || readsZeroEitherWay(read);
            menuKeyLost = menuKeyLost || (isKnownKey(read.key) && !readsZeroEitherWay(read));
        }
    }
    if (!first) {
        return;
    }
    const auto room = "this arena's keys and values exceed the " + std::to_string(kMaxInfoString) +
                      " characters the game keeps for them (MAX_INFO_STRING; " +
                      std::to_string(kMaxInfoLength) + " in iortcw); it loses " + lost;
    // A key the menu never looks up costs the menu nothing when it is lost.
    if (menuKeyLost) {
        add(out, rule("AR201"), first->line, first->column, room);
    } else {
        add(out, rule("AR222"), first->line, first->column,
            room +
                (zeroLost ? ", which the menu never reads or reads as 0 whether it is kept or not"
                          : ", which the menu never reads") +
                "; every key it reads is kept");
    }
}

/// Info_SetValueForKey refuses a key that holds a backslash, a semicolon or a double quote, and
/// its value with it. The keys the menu reads have their own findings (AR203, AR204).
void checkRefusedKeys(const ArenaRead& arena, Findings& out) {
    for (const auto& read : arena.keys) {
        // After a value on its line, such a key is the rest of a value a quote cut short
        // (AR106).
        if (read.fate != KeyFate::droppedBadByte || isKnownKey(read.key) ||
            read.onLineOfPreviousValue) {
            continue;
        }
        const auto bad = read.key.find_first_of("\\;\"");
        if (bad == std::string::npos) {
            continue; // the value holds it: a key the menu never reads, lost with it
        }
        add(out, rule("AR223"), read.line, read.column,
            "the key " + shown(read.key) + " holds " + badByteName(read.key[bad]) +
                "; Info_SetValueForKey refuses such a key, so the game drops it with its value " +
                shown(read.value) + (read.key[bad] == '"' ? " (a misplaced double quote?)" : ""));
    }
}

bool isKnownKey(std::string_view key) {
    return std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys), [&](const KnownKey& known) {
        return base::equalsIgnoringCase(known.name, key);
    });
}

/// An unquoted value ends at its first blank: the unquoted words after it on its line, other than
/// the keys the menu reads, become keys of their own.
void checkWordsAfterValue(const ArenaRead& arena, Findings& out) {
    const auto& keys = arena.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& read = keys[i];
        if (read.valueMissing || read.valueQuoted) {
            continue;
        }
        std::string words;
        for (auto j = i + 1; j < keys.size() && keys[j].onLineOfPreviousValue &&
                             !keys[j].keyQuoted && !isKnownKey(keys[j].key);
             ++j) {
            words += (words.empty() ? "" : " ") + keys[j].key;
            if (!keys[j].valueMissing) {
                words += " " + keys[j].value;
            }
        }
        if (words.empty()) {
            continue;
        }
        auto message = base::displayText(read.key) + " " + shown(read.value) +
                       " is followed on its line by " + shown(words) +
                       ": without double quotes the game keeps only " + shown(read.value) +
                       " and reads the rest as keys of their own";
        if (base::equalsIgnoringCase(read.key, "longname")) {
            message += "; the menu shows the name as " + shown(read.value);
        }
        add(out, rule("AR218"), read.line, read.valueColumn, std::move(message));
    }
}

} // namespace

std::string shown(std::string_view text) {
    if (text.size() <= kShownLength) {
        return "\"" + base::displayText(text) + "\"";
    }
    // Cut before a character's continuation bytes, so that no half of one shows as stray bytes.
    auto cut = kShownLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "\"" + base::displayText(text.substr(0, cut)) + "...\"";
}

void checkArenaKeys(const ArenaRead& arena, const ArenaSource& source, Findings& out) {
    if (!arena.closed && !arena.endsPastTheText) {
        add(out, rule("AR111"), arena.line, arena.column,
            "this arena has no closing \"}\"; the game keeps it all the same");
    }
    checkBudget(arena, out);
    checkRefusedKeys(arena, out);
    checkRepeats(arena, out);
    checkWordsAfterValue(arena, out);
    for (const auto& known : kKnownKeys) {
        checkKnownKey(arena, known, source, out);
    }
}

} // namespace game::key_checks
