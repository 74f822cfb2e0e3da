/*
 * Turns what the reader recorded about one file into findings: marks of misplaced quotes, the
 * place where reading stopped, then the keys of the arenas it kept. The count of arenas read so
 * far lives in the checker and carries over between calls, so the same file can get different
 * findings depending on what was checked before it. Findings are gathered by kind and sorted by
 * place at the end.
 */
#include "arena/arena_check.hpp"

#include <algorithm>
#include <tuple>

#include "arena/arena_key_checks.hpp"

namespace arena {
namespace {

using key_checks::shown;

void checkStrayQuote(const ArenaToken& token, std::vector<Diagnostic>& out) {
    // Tested first, since text that is never closed may also end on a later line and would then
    // get the finding for closed text.
    if (token.unterminated) {
        out.push_back(finding(rule("AR104"), token.line,
                              "quoted text opened here is never closed; it swallows the rest of "
                              "the file (a double quote inside a value?)",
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

void checkWhereReadingStopped(const ArenaFileRead& read, int arenasBefore,
                              std::vector<Diagnostic>& out) {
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
    } else if (read.arenas.empty() && read.refusedArenaLine == 0) {
        // A file whose first arena was refused does hold an arena, so it gets the finding below
        // instead of this one.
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

} // namespace

Diagnostic finding(const RuleCode& rule, int line, std::string message, int column) {
    return {line, rule.level, std::move(message), std::string(rule.code), column};
}

// Compares the code exactly, letter case included. The result points into the kRuleCodes table and
// is null for an unknown code, so the caller must test it.
const RuleCode* findRule(std::string_view code) {
    for (const auto& known : kRuleCodes) {
        if (known.code == code) {
            return &known;
        }
    }
    return nullptr;
}

std::vector<Diagnostic> ArenaChecker::check(std::string_view bytes, const ArenaSource& source) {
    // With no slot left, the reader refuses the file's first arena and keeps none.
    const auto read = readArenaFile(bytes, kMaxArenas - arenasRead_);
    std::vector<Diagnostic> out;
    if (read.tooLarge) {
        out.push_back(finding(rule("AR101"), 0,
                              "the file is " + std::to_string(kMaxArenaFileBytes) +
                                  " bytes or more; the game refuses it whole"));
        return out;
    }
    if (read.byteOrderMark) {
        out.push_back(finding(rule("AR102"), 1,
                              "the file starts with a UTF-8 byte-order mark; some builds of the "
                              "game then read no arena from it",
                              1));
    }
    if (read.nulLine != 0) {
        out.push_back(finding(rule("AR103"), read.nulLine,
                              "a NUL byte ends the text here for the game; nothing after it is "
                              "read",
                              read.nulColumn));
    }
    // The marks were recorded in reading order, so those of one line are neighbours and
    // remembering the last line is enough.
    int lastQuoteLine = 0;
    for (const auto& token : read.strayQuotes) {
        // One quote in the wrong place leaves several marks on its line; one finding is enough.
        if (token.line != lastQuoteLine) {
            checkStrayQuote(token, out);
            lastQuoteLine = token.line;
        }
    }
    // Must run before the count is raised below: the message adds this file's arenas to the
    // earlier ones itself and would count them twice.
    checkWhereReadingStopped(read, arenasRead_, out);
    for (const auto& arena : read.arenas) {
        key_checks::checkArenaKeys(arena, source, out);
    }
    arenasRead_ += static_cast<int>(read.arenas.size());
    // The sort must be stable so that findings at one place, such as those for several keys an
    // arena lacks, keep the order they were made in.
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    return out;
}

} // namespace arena
