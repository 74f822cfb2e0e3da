#include "game/arena_check.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/ascii_case.hpp"
#include "game/arena_key_checks.hpp"
#include "game/build_names.hpp"
#include "game/file_name_checks.hpp"

namespace game {
namespace {

using Findings = std::vector<Diagnostic>;
using key_checks::shown;

/// The keys the menu takes from an arena (UI_LoadArenas), found in any letter case.
constexpr std::string_view kMenuKeys[] = {"map",       "longname",        "type",
                                          "timelimit", "axisRespawnTime", "alliedRespawnTime"};

bool isMenuKey(std::string_view key) {
    return std::any_of(std::begin(kMenuKeys), std::end(kMenuKeys), [&](std::string_view known) {
        return base::equalsIgnoringCase(known, key);
    });
}

void checkStrayQuote(const ArenaToken& token, Findings& out) {
    if (token.endedAtNul) {
        out.push_back(finding(rule("AR112"), token.line,
                              "a NUL byte inside quoted text ends the value there; the game "
                              "reads on after it and takes the rest for further keys",
                              token.column));
    } else if (token.endLine != token.line) {
        out.push_back(finding(rule("AR105"), token.line,
                              "quoted text runs from here to line " +
                                  std::to_string(token.endLine) +
                                  " and swallows the lines between (a double quote inside a "
                                  "value?)",
                              token.column));
    } else {
        out.push_back(finding(rule("AR106"), token.line,
                              "a double quote inside a value ends it early; the game reads the "
                              "rest of the line as further keys",
                              token.column));
    }
}

/// Quoted text that runs to the end of the file's text, with the game reading on after it.
void checkReadPastTheEnd(const ArenaFileRead& read, Findings& out) {
    // A NUL byte inside a value ends it, and the value's own closing quote then opens the text
    // that is never closed.
    const bool afterNul =
        std::any_of(read.strayQuotes.begin(), read.strayQuotes.end(), [&](const ArenaToken& t) {
            return t.endedAtNul && t.line <= read.pastTheEndLine;
        });
    out.push_back(finding(rule("AR104"), read.pastTheEndLine,
                          std::string(afterNul ? "after a NUL byte ended the quoted text before "
                                                 "it, the double quote here opens quoted text "
                                                 "that is never closed"
                                               : "quoted text opened here is never closed") +
                              ": the game's parser steps past the end of the file's text and "
                              "reads on in whatever memory follows it" +
                              (afterNul ? "" : " (a double quote inside a value?)"),
                          read.pastTheEndColumn));
}

void checkWhereReadingStopped(const ArenaFileRead& read, int arenasBefore, Findings& out) {
    if (read.fatalErrorLine != 0) {
        out.push_back(finding(rule("AR215"), read.fatalErrorLine,
                              "this arena's keys fill all " + std::to_string(kMaxInfoString) +
                                  " characters of its store (MAX_INFO_STRING) and another key "
                                  "follows: the retail build stops with a fatal error here "
                                  "(Info_SetValueForKey), loads no arena file at all and the "
                                  "map list stays empty",
                              read.fatalErrorColumn));
        return;
    }
    if (read.strayToken) {
        const auto& token = *read.strayToken;
        if (read.arenas.empty()) {
            out.push_back(finding(rule("AR107"), token.line,
                                  "the file must start with \"{\", not " + shown(token.text) +
                                      "; the game ignores the whole file",
                                  token.column));
        } else {
            out.push_back(finding(rule("AR108"), token.line,
                                  "expected \"{\" to open the next arena, not " +
                                      shown(token.text) + "; the game reads nothing from here on",
                                  token.column));
        }
    } else if (read.arenas.empty() && read.refusedArenaLine == 0 && read.pastTheEndLine == 0) {
        out.push_back(
            finding(rule("AR109"), 0, "no arena in this file; the game lists no map from it"));
    }
    if (read.refusedArenaLine != 0) {
        out.push_back(finding(
            rule("AR110"), read.refusedArenaLine,
            "the game keeps " + std::to_string(kMaxArenas) + " arenas at most across its files (" +
                std::to_string(arenasBefore + static_cast<int>(read.arenas.size())) +
                " before this one); it reads no more from this file",
            read.refusedArenaColumn));
    }
}

/// A key an arena lacks because quoted text across lines swallowed it follows from that quote:
/// the finding is moved to the quote's place, after its own finding, and says so, so that the
/// fix is read first. `first` is where the arena's own findings start in `out`.
void foldSwallowedKeys(const ArenaFileRead& read, int arenaLine, int nextArenaLine, Findings& out,
                       std::size_t first) {
    const auto swallowing =
        std::find_if(read.strayQuotes.begin(), read.strayQuotes.end(), [&](const ArenaToken& t) {
            return t.quoted && t.endLine != t.line && t.line >= arenaLine && t.line < nextArenaLine;
        });
    if (swallowing == read.strayQuotes.end()) {
        return;
    }
    for (auto i = first; i < out.size(); ++i) {
        auto& d = out[i];
        if (d.code == rule("AR205").code || d.code == rule("AR206").code) {
            d.message += " (the quoted text opened here swallowed its line)";
            d.line = swallowing->line;
            d.column = swallowing->column;
        }
    }
}

/// Marks of a double quote inside a quoted value that leave no stray quote behind: the rest of
/// the line after the early closing quote read as a key the game refuses or one with no value
/// (`"Fort "Omaha";"`), or swallowed by a comment that holds the value's own closing quote
/// (`"Fort"//x"`). Each line already said to hold a misplaced quote is left alone.
void checkValuesClosedEarly(const ArenaFileRead& read, Findings& out) {
    std::set<int> lines;
    for (const auto& found : out) {
        if (found.code == "AR104" || found.code == "AR105" || found.code == "AR106" ||
            found.code == "AR112") {
            lines.insert(found.line);
        }
    }
    for (const auto& arena : read.arenas) {
        for (std::size_t j = 1; j < arena.keys.size(); ++j) {
            const auto& key = arena.keys[j];
            const bool rest =
                key.onLineOfPreviousValue && arena.keys[j - 1].valueQuoted &&
                (key.fate == KeyFate::droppedBadByte || (key.valueMissing && !isMenuKey(key.key)));
            if (rest && lines.insert(key.line).second) {
                out.push_back(finding(rule("AR106"), key.line,
                                      "a double quote inside a value ends it early; the game "
                                      "reads the rest of the line as further keys",
                                      key.column));
            }
        }
        for (const auto& comment : read.commentsWithQuote) {
            const int line = comment.first, column = comment.second;
            const bool afterQuotedValue =
                std::any_of(arena.keys.begin(), arena.keys.end(), [&](const KeyRead& k) {
                    return k.valueQuoted && k.valueEndLine == line &&
                           (k.line < line || k.valueColumn < column);
                });
            if (afterQuotedValue && lines.insert(line).second) {
                out.push_back(finding(rule("AR106"), line,
                                      "a double quote inside a value ends it early, and the "
                                      "comment after it takes the rest of the line, the value's "
                                      "own closing quote with it",
                                      column));
            }
        }
    }
}

/// A double quote inside the value of a key the menu never reads (`author "J "JD" D"`) costs
/// the menu nothing when no word of its line is a key the menu reads: every key it uses is read
/// as meant, and the finding is a warning of its own (AR122).
void downgradeQuotesOutsideMenuKeys(const ArenaFileRead& read, Findings& out) {
    for (auto& found : out) {
        if (found.code != "AR106") {
            continue;
        }
        bool menuWord = false;
        bool any = false;
        std::string key;
        for (const auto& arena : read.arenas) {
            for (const auto& k : arena.keys) {
                if (k.line != found.line && k.valueEndLine != found.line) {
                    continue;
                }
                any = true;
                key = key.empty() ? k.key : key;
                menuWord = menuWord || isMenuKey(k.key) || (!k.valueMissing && isMenuKey(k.value));
            }
        }
        if (any && !menuWord) {
            found = finding(rule("AR122"), found.line,
                            "a double quote inside the value of " + shown(key) +
                                ", a key the menu never reads, ends it early; the game reads the "
                                "rest of the line as further keys, and every key the menu reads "
                                "is kept",
                            found.column);
        }
    }
}

/// Everything one build's reading of the file gives cause to report.
Findings findingsOf(const ArenaFileRead& read, int arenasBefore, const ArenaSource& source) {
    Findings out;
    if (read.nulLine != 0) {
        out.push_back(finding(rule("AR103"), read.nulLine,
                              "a NUL byte ends the text here for the game; nothing after it is "
                              "read",
                              read.nulColumn));
    }
    int lastQuoteLine = 0;
    if (read.pastTheEndLine != 0) {
        checkReadPastTheEnd(read, out);
        lastQuoteLine = read.pastTheEndLine;
    }
    // A word that starts its line as a key and holds a quote is a key the game refuses (AR223),
    // not a value cut short; after a value on its line it is the rest of that value.
    std::set<std::pair<int, int>> keyPlaces;
    for (const auto& arena : read.arenas) {
        for (const auto& key : arena.keys) {
            if (!key.onLineOfPreviousValue) {
                keyPlaces.emplace(key.line, key.column);
            }
        }
    }
    for (const auto& token : read.strayQuotes) {
        // One quote in the wrong place leaves several marks on its line; one finding is enough.
        // Text never closed that the game reads nothing after is said where it stops (AR107,
        // AR108).
        const bool key = !token.quoted && keyPlaces.contains({token.line, token.column});
        if (token.line != lastQuoteLine && !token.unterminated && !key) {
            checkStrayQuote(token, out);
            lastQuoteLine = token.line;
        }
    }
    checkValuesClosedEarly(read, out);
    downgradeQuotesOutsideMenuKeys(read, out);
    checkWhereReadingStopped(read, arenasBefore, out);
    // A map pack holds many arenas in one file, each with its own map: the file's own name only
    // says something about the map of a file that holds a single arena.
    ArenaSource keySource = source;
    if (read.arenas.size() != 1 || read.refusedArenaLine != 0) {
        keySource.fileName.clear();
    }
    for (std::size_t i = 0; i < read.arenas.size(); ++i) {
        const auto first = out.size();
        key_checks::checkArenaKeys(read.arenas[i], keySource, out);
        const int nextArenaLine =
            i + 1 < read.arenas.size() ? read.arenas[i + 1].line : std::numeric_limits<int>::max();
        foldSwallowedKeys(read, read.arenas[i].line, nextArenaLine, out, first);
    }
    return out;
}

/// The keys whose difference makes a build list another map than the file means.
constexpr std::string_view kIdentityKeys[] = {"map", "longname", "type"};

struct MenuDifference {
    std::string text;     // in words; empty when the menu gets the same from both
    bool rejects = false; // no map listed, another number of arenas, or another map, name or type
};

/// What the unsigned-char build makes of the file otherwise than iortcw on x86.
MenuDifference menuDifference(const ArenaFileRead& signedRead, const ArenaFileRead& unsignedRead) {
    const auto& here = signedRead.arenas;
    const auto& there = unsignedRead.arenas;
    const auto described = [](const KeyRead* read) {
        return read ? shown(read->value) : std::string("none");
    };
    // The first difference is told, unless one that rejects the file comes later: a round
    // setting read otherwise does not hide a name read otherwise after it.
    std::string first;
    for (std::size_t i = 0; i < here.size() && i < there.size(); ++i) {
        for (const auto key : kMenuKeys) {
            const auto* mine = here[i].stored(key);
            const auto* theirs = there[i].stored(key);
            if ((mine == nullptr) != (theirs == nullptr) ||
                (mine && mine->value != theirs->value)) {
                auto text = "there the arena on line " + std::to_string(here[i].line) + " has " +
                            std::string(key) + " " + described(theirs) +
                            ", where the others read " + described(mine);
                if (std::find(std::begin(kIdentityKeys), std::end(kIdentityKeys), key) !=
                    std::end(kIdentityKeys)) {
                    return {std::move(text), true};
                }
                if (first.empty()) {
                    first = std::move(text);
                }
            }
        }
    }
    if (here.size() != there.size()) {
        return {there.empty() ? "there it lists no map from this file"
                              : "there it reads " + std::to_string(there.size()) +
                                    " arenas from this file, not " + std::to_string(here.size()),
                true};
    }
    return {first, false};
}

/// Where char is unsigned, bytes of 0x80 or more outside quotes are letters, not blanks: what
/// the menu gets from the file there otherwise than on x86. A build that lists no map from the
/// file, or reads another map, name or type, rejects what the file means: an error for it.
void checkUnsignedChar(const ArenaFileRead& signedRead, const ArenaFileRead& unsignedRead,
                       Findings& out) {
    const auto difference = menuDifference(signedRead, unsignedRead);
    if (difference.text.empty()) {
        return;
    }
    const std::string build(buildName(GameBuild::iortcwUnsignedChar));
    auto found =
        signedRead.byteOrderMark
            ? finding(rule("AR102"), 1,
                      "the file starts with a UTF-8 byte-order mark: the signed-char builds read "
                      "its bytes as blanks, but " +
                          build + " reads them as the start of the first word: " + difference.text +
                          "; save the file without it",
                      1)
            : finding(difference.rejects ? rule("AR116") : rule("AR113"), signedRead.highByteLine,
                      "bytes of 0x80 or more outside double quotes are blanks to the signed-char "
                      "builds but letters to " +
                          build + ": " + difference.text + "; put such text in double quotes",
                      signedRead.highByteColumn);
    found.builds = {GameBuild::iortcwUnsignedChar};
    if (signedRead.byteOrderMark) {
        // The word the mark starts is where that build finds no "{": this finding says why.
        std::erase_if(out, [](const Diagnostic& d) {
            return d.code == "AR107" && d.line == 1 && d.column == 1;
        });
    }
    out.push_back(std::move(found));
}

/// A file saved as UTF-16 (Notepad's "Unicode"): every other byte is NUL, which ends the text
/// for the game after its first character. Told by its byte-order mark, or by "{" and a NUL at
/// its start.
bool isUtf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
           bytes.starts_with(std::string_view("{\0", 2)) ||
           bytes.starts_with(std::string_view("\0{", 2));
}

/// The first curly double quote (Windows-1252 0x93, 0x94 or UTF-8 U+201C, U+201D) outside
/// straight double quotes: a word processor's or web page's quotes, which are no quotes to
/// COM_ParseExt.
std::optional<std::pair<int, int>> curlyQuote(std::string_view bytes) {
    // Nearly no file holds a byte a curly quote starts with: looked for at memchr's pace first.
    if (bytes.find('\x93') == std::string_view::npos &&
        bytes.find('\x94') == std::string_view::npos &&
        bytes.find('\xE2') == std::string_view::npos) {
        return std::nullopt;
    }
    int line = 1;
    std::size_t lineStart = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
            quoted = false; // a quote across lines is reported on its own
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\x93' || c == '\x94' ||
                               (bytes.substr(i, 2) == "\xE2\x80" && i + 2 < bytes.size() &&
                                (bytes[i + 2] == '\x9C' || bytes[i + 2] == '\x9D')))) {
            return std::pair{line, static_cast<int>(i - lineStart) + 1};
        }
    }
    return std::nullopt;
}

/// What follows from how the file was saved, said once in words the map maker knows.
void checkHowSaved(std::string_view bytes, Findings& out) {
    if (isUtf16(bytes)) {
        // Every other finding follows from the NUL bytes: this one says why.
        out = {finding(rule("AR123"), 0,
                       "the file is saved as UTF-16 (\"Unicode\" in Notepad): every other byte "
                       "is NUL, which ends the game's text after its first character, so the "
                       "menu lists no map from it; save it as ANSI (Notepad: Save As, Encoding "
                       "ANSI)")};
        return;
    }
    if (const auto place = curlyQuote(bytes)) {
        out.push_back(finding(rule("AR124"), place->first,
                              "curly quotes (\u201c \u201d, as a word processor or a web page "
                              "writes them) are no quotes to the game: it reads them as blanks "
                              "or letters, so the value in them is read as unquoted words; write "
                              "straight quotes (\") instead",
                              place->second));
    }
}

/// Whether every build reads `bytes` as any other does, as far as the text alone tells: no byte
/// of 0x80 or more (a blank where char is signed, a letter where it is not), and too short for a
/// token or an arena's store to come near the 1,024 bytes where retail and iortcw part (a token
/// kept whole or cut, a pair stored or dropped, retail's fatal error). Nearly every arena file
/// is such a file.
bool textReadsAlike(std::string_view bytes) {
    constexpr std::size_t kWellShortOfTheLimits = kMaxTokenLength / 2;
    return bytes.size() < kWellShortOfTheLimits && base::isAscii(bytes);
}

/// Whether the builds' stores give the same answer for every key of `read`: no arena holds two
/// keys that differ in letter case only, which retail finds in the file's order and iortcw in
/// the reverse order.
bool storesAnswerAlike(const ArenaFileRead& read) {
    for (const auto& arena : read.arenas) {
        for (std::size_t i = 0; i < arena.keys.size(); ++i) {
            for (std::size_t j = i + 1; j < arena.keys.size(); ++j) {
                const auto &a = arena.keys[i].key, &b = arena.keys[j].key;
                if (a != b && base::equalsIgnoringCase(a, b)) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

std::vector<Diagnostic>
mergeBuilds(const std::array<std::vector<Diagnostic>, kGameBuilds.size()>& perBuild) {
    // A rule's findings at one place, the n-th of them in each build, are one finding; a build
    // that reads the place otherwise (another level, another key kept) gets a finding of its own.
    using Key = std::tuple<std::string_view, int, int, int>;
    std::map<Key, std::vector<std::size_t>> byKey; // into `merged`, one per reading
    std::map<std::tuple<std::string_view, int, int>, int> seen;
    Findings merged;
    for (std::size_t b = 0; b < kGameBuilds.size(); ++b) {
        seen.clear();
        for (const auto& found : perBuild[b]) {
            const int nth = seen[{found.code, found.line, found.column}]++;
            auto& same = byKey[{found.code, found.line, found.column, nth}];
            const auto reading = std::find_if(same.begin(), same.end(), [&](std::size_t i) {
                return merged[i].level == found.level && merged[i].message == found.message;
            });
            if (reading != same.end()) {
                merged[*reading].builds.insert(kGameBuilds[b]);
                continue;
            }
            same.push_back(merged.size());
            merged.push_back(found);
            merged.back().builds = {kGameBuilds[b]};
        }
    }
    return merged;
}

bool ArenaChecker::checkAlike(std::string_view bytes, const ArenaSource& source, BuildSet builds,
                              std::vector<Diagnostic>& out) {
    // One reading stands for every build asked for when each would read the same: the same
    // text, the same room left for arenas, the same answers from the stores. What every build
    // finds then holds for all of them, as merging their findings would have said.
    int before = -1;
    for (const auto build : kGameBuilds) {
        const int read = arenasRead_[static_cast<std::size_t>(build)];
        if (builds.contains(build) && before != -1 && read != before) {
            return false;
        }
        before = builds.contains(build) ? read : before;
    }
    if (before == -1 || !textReadsAlike(bytes)) {
        return false;
    }
    const auto read = readArenaFile(bytes, kMaxArenas - before, GameBuild::iortcw);
    if (!storesAnswerAlike(read)) {
        return false;
    }
    out = findingsOf(read, before, source);
    for (auto& found : out) {
        found.builds = builds;
    }
    for (const auto build : kGameBuilds) {
        if (builds.contains(build)) {
            arenasRead_[static_cast<std::size_t>(build)] += static_cast<int>(read.arenas.size());
        }
    }
    checkHowSaved(bytes, out);
    return true;
}

std::vector<Diagnostic> ArenaChecker::check(std::string_view bytes, const ArenaSource& source,
                                            BuildSet builds) {
    std::vector<Diagnostic> out;
    if (bytes.size() >= kMaxArenaFileBytes) {
        out.push_back(finding(rule("AR101"), 0,
                              "the file is " + std::to_string(kMaxArenaFileBytes) +
                                  " bytes or more (MAX_ARENAS_TEXT); the game refuses it whole"));
    } else if (!checkAlike(bytes, source, builds, out)) {
        std::array<ArenaFileRead, kGameBuilds.size()> reads;
        std::array<Findings, kGameBuilds.size()> perBuild;
        for (std::size_t b = 0; b < kGameBuilds.size(); ++b) {
            // The builds asked for are read, and iortcw on x86 for the unsigned-char build to be
            // held against; only the builds asked for are checked and count the arenas they keep.
            const bool againstUnsigned = kGameBuilds[b] == GameBuild::iortcw &&
                                         builds.contains(GameBuild::iortcwUnsignedChar);
            if (!builds.contains(kGameBuilds[b]) && !againstUnsigned) {
                continue;
            }
            reads[b] = readArenaFile(bytes, kMaxArenas - arenasRead_[b], kGameBuilds[b]);
            if (builds.contains(kGameBuilds[b])) {
                perBuild[b] = findingsOf(reads[b], arenasRead_[b], source);
                arenasRead_[b] += static_cast<int>(reads[b].arenas.size());
            }
        }
        const auto unsignedChar = static_cast<std::size_t>(GameBuild::iortcwUnsignedChar);
        if (builds.contains(GameBuild::iortcwUnsignedChar)) {
            checkUnsignedChar(reads[static_cast<std::size_t>(GameBuild::iortcw)],
                              reads[unsignedChar], perBuild[unsignedChar]);
        }
        out = mergeBuilds(perBuild);
        checkHowSaved(bytes, out);
    }
    checkFileName(source, out);
    for (auto& found : out) {
        found.builds &= builds;
    }
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    return out;
}

} // namespace game
