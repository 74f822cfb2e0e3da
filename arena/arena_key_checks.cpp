/*
 * Applies the key rules to one arena the reader has already parsed. Checks on the arena as a whole
 * come first: its closing brace, the length limit and repeated keys. Then a table of known keys
 * drives one shared routine, which reports dropped, missing and valueless keys and hands a kept
 * value to the row's own check, if it has one. Findings are appended in that order, not by place,
 * and sorting them is left to the caller.
 */
#include "arena/arena_key_checks.hpp"

#include <algorithm>
#include <climits>
#include <map>

#include "arena/arena.hpp"
#include "arena/display_text.hpp"

namespace arena::key_checks {
namespace {

using Findings = std::vector<Diagnostic>;

constexpr std::size_t kShownLength = 60;
constexpr std::string_view kGameTypes[] = {"wolfmp", "wolfsw", "wolfcp"};

void add(Findings& out, const RuleCode& rule, int line, int column, std::string message) {
    out.push_back(finding(rule, line, std::move(message), column));
}

// Covers the three bytes for which the reader drops a key. The default stands for the double
// quote, so a byte added to the reader's list needs its own case here.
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
        // Clamping at each digit keeps the product far inside long long, however many digits
        // follow: "9999999999" ends as 2147483647. Reading stops at the first other character, so
        // "10m" gives 10 and "abc" gives 0.
        number = std::min<long long>(number * 10 + (value[pos] - '0'), INT_MAX);
    }
    return negative ? -number : number;
}

void checkMap(const KeyRead& read, const ArenaSource& source, Findings& out) {
    const auto& map = read.value;
    if (std::any_of(map.begin(), map.end(), isSeparator)) {
        add(out, rule("AR209"), read.line, read.valueColumn,
            "map " + shown(map) + " holds a blank; the game's map command cannot load it");
    }
    // Skipped when no list of maps was given. An empty list is different: it makes the arena's map
    // a finding.
    if (source.archiveMaps) {
        const auto& maps = *source.archiveMaps;
        const bool present = std::any_of(maps.begin(), maps.end(), [&](const std::string& name) {
            return equalsIgnoringCase(name, map);
        });
        if (!present) {
            add(out, rule("AR210"), read.line, read.valueColumn,
                "map " + shown(map) + " has no " + shown("maps/" + map + ".bsp") +
                    " beside it in this archive; the game cannot load it");
        }
    }
    // "beach.arena" gives "beach", which agrees with the map "Beach"; an empty file name turns the
    // comparison off.
    if (!source.fileName.empty()) {
        // The game's file system ignores letter case, so only a real difference is reported.
        const auto ownName = mapNameFromFileTitle(source.fileName);
        if (!equalsIgnoringCase(ownName, map)) {
            add(out, rule("AR211"), read.line, read.valueColumn,
                "map " + shown(map) + " differs from the file's own name " + shown(ownName));
        }
    }
}

void checkType(const KeyRead& read, const ArenaSource&, Findings& out) {
    const auto& type = read.value;
    // The menu looks for each game type as a substring, with exact letter case.
    const bool listed =
        std::any_of(std::begin(kGameTypes), std::end(kGameTypes),
                    [&](auto gameType) { return type.find(gameType) != type.npos; });
    if (!listed) {
        add(out, rule("AR212"), read.line, read.valueColumn,
            "type " + shown(type) +
                " holds none of wolfmp, wolfsw, wolfcp; the map is listed under no game type");
        return;
    }
    // Splits at runs of blanks, so the two blanks gameTypeList() leaves between "wolfmp" and
    // "wolfcp" make no empty word. "wolfmpwolfcp" passes the substring test above but is reported
    // here as one unknown word.
    for (auto pos = type.begin(); pos != type.end();) {
        const auto start = std::find_if_not(pos, type.end(), isSeparator);
        const auto end = std::find_if(start, type.end(), isSeparator);
        const std::string_view word(start, end);
        if (!word.empty() &&
            std::find(std::begin(kGameTypes), std::end(kGameTypes), word) == std::end(kGameTypes)) {
            // The word's offset is added to the value's column: with the value at column 6, the
            // second word of "wolfmp foo" is reported at 6 + 7 = 13.
            add(out, rule("AR213"), read.line,
                read.valueColumn + static_cast<int>(start - type.begin()),
                "type word " + shown(word) + " is none of wolfmp, wolfsw, wolfcp");
        }
        pos = end;
    }
}

void checkNumber(const KeyRead& read, const ArenaSource&, Findings& out) {
    const auto& value = read.value;
    // Stricter than the game's own reading: "-5" and "10m" are reported too, together with the -5
    // and 10 the game makes of them.
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        add(out, rule("AR214"), read.line, read.valueColumn,
            read.key + " " + shown(value) + " is not a whole number; the game reads " +
                std::to_string(readAsInteger(value)));
    }
}

// One row of the table behind checkKnownKey(). The rules are held by reference or pointer, so they
// must outlive the table.
struct KnownKey {
    std::string_view name;
    const RuleCode& dropped;      // the key holds a byte the game refuses
    const RuleCode* missing;      // the arena lacks the key (null: nothing to report)
    const RuleCode& noValue;      // nothing follows the key on its line
    std::string_view consequence; // what the game does without the key
    bool numeric;
    void (*checkValue)(const KeyRead&, const ArenaSource&, Findings&);
};

// The row order shows in the report: missing keys share the arena's place, and the caller's stable
// sort keeps them as map, longname, type.
constexpr KnownKey kKnownKeys[] = {
    {"map", rule("AR203"), &rule("AR205"), rule("AR207"), "the game has no map to load", false,
     checkMap},
    {"longname", rule("AR204"), &rule("AR206"), rule("AR207"), "the menu shows an empty name",
     false, nullptr},
    {"type", rule("AR203"), &rule("AR205"), rule("AR207"), "the map is listed under no game type",
     false, checkType},
    {"timelimit", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true, checkNumber},
    {"axisRespawnTime", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true,
     checkNumber},
    {"alliedRespawnTime", rule("AR204"), nullptr, rule("AR208"), "the game reads 0", true,
     checkNumber},
};

void checkKnownKey(const ArenaRead& arena, const KnownKey& known, const ArenaSource& source,
                   Findings& out) {
    const std::string name(known.name);
    const auto reads = arena.all(name);
    const KeyRead* kept = arena.stored(name);
    for (const auto* read : reads) {
        if (read->fate == KeyFate::droppedBadByte) {
            auto message = name + " holds " + badByteName(read->badByte) + "; the game drops it";
            // The consequence holds only when no value survives: after a good `type`, a later one
            // with a semicolon is dropped and the good one still counts.
            if (!kept) {
                message += ", so ";
                message += known.consequence;
            }
            add(out, known.dropped, read->line, read->column, std::move(message));
        }
    }
    // Dropped keys are in `reads` too, so this means the key does not occur in the arena at all.
    if (reads.empty()) {
        if (known.missing) {
            add(out, *known.missing, arena.line, arena.column,
                "this arena has no " + name + "; " + std::string(known.consequence));
        }
        return;
    }
    if (!kept) {
        return; // the findings about the dropped keys say it all
    }
    // Must come before the value check, which would otherwise judge the placeholder the reader put
    // in.
    if (kept->valueMissing) {
        add(out, known.noValue, kept->line, kept->column,
            name + " has no value on its line; the game stores " + shown(kNullValue) +
                (known.numeric ? " and reads 0" : ""));
        return;
    }
    if (known.checkValue) {
        known.checkValue(*kept, source, out);
    }
}

void checkRepeats(const ArenaRead& arena, Findings& out) {
    std::map<std::string, int> firstLine; // by key in lower case
    for (const auto& read : arena.keys) {
        if (read.fate == KeyFate::droppedBadByte) {
            continue; // refused outright, it replaces nothing
        }
        const auto [earlier, first] = firstLine.emplace(toLowerAscii(read.key), read.line);
        if (!first) {
            add(out, rule("AR202"), read.line, read.column,
                displayText(read.key) + " is given again (first on line " +
                    std::to_string(earlier->second) + "); only the last one counts");
        }
    }
}

void checkBudget(const ArenaRead& arena, Findings& out) {
    std::string lost;
    const KeyRead* first = nullptr;
    for (const auto& read : arena.keys) {
        if (read.fate == KeyFate::droppedOverBudget) {
            // Gathers the lost keys into one finding, placed at the first of them. Keys after that
            // one are not necessarily lost, since a shorter one may still fit what is left.
            lost += (lost.empty() ? "" : ", ") + displayText(read.key);
            first = first ? first : &read;
        }
    }
    if (first) {
        add(out, rule("AR201"), first->line, first->column,
            "this arena's keys and values exceed the " + std::to_string(kMaxInfoLength) +
                " characters the game keeps for them; it loses " + lost);
    }
}

} // namespace

std::string shown(std::string_view text) {
    if (text.size() <= kShownLength) {
        return "\"" + displayText(text) + "\"";
    }
    // Cut before a character's continuation bytes, so that no half of one shows as stray bytes.
    auto cut = kShownLength;
    // text[cut] is within bounds because the text is longer than 60 bytes here. A two-byte
    // character at offsets 59 and 60 moves the cut to 59, which leaves the character out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "\"" + displayText(text.substr(0, cut)) + "...\"";
}

void checkArenaKeys(const ArenaRead& arena, const ArenaSource& source, Findings& out) {
    if (!arena.closed) {
        add(out, rule("AR111"), arena.line, arena.column,
            "this arena has no closing \"}\"; the game keeps it all the same");
    }
    checkBudget(arena, out);
    checkRepeats(arena, out);
    for (const auto& known : kKnownKeys) {
        checkKnownKey(arena, known, source, out);
    }
}

} // namespace arena::key_checks
