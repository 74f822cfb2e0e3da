/*
 * Sorts an archive's directory by name into maps, arena files and names that lead out, then runs
 * the arena files through the checker. It takes two passes because an arena file may come before
 * its maps in the directory, and the checker needs the full list of map names to compare with. The
 * findings therefore hold the names that lead out first, then the arena files, both in directory
 * order. The checker carries its arena count from file to file, so the order of the calls affects
 * what it reports.
 */
#include "arena/archive_check.hpp"

#include <algorithm>
#include <string_view>

#include "arena/ascii_case.hpp"

namespace arena {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    // The size test must come first: with a shorter text the unsigned subtraction would wrap and
    // substr() would throw.
    return text.size() >= end.size() &&
           equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

/// The file name of an entry directly inside `folder` ending in `extension`, as the game's file
/// system lists them for the menus (FS_GetFileList: letter case ignored, no subfolders); empty for
/// any other entry.
std::string_view fileDirectlyIn(std::string_view name, std::string_view folder,
                                std::string_view extension) {
    if (!startsWithIgnoringCase(name, folder)) {
        return {};
    }
    const auto file = name.substr(folder.size());
    // "scripts/sub/a.arena" fails for its second slash, and "scripts/.arena" because its 6 bytes
    // are no more than the extension's 6. A result thus has at least one character before the
    // extension.
    if (file.find('/') != file.npos || file.size() <= extension.size() ||
        !endsWithIgnoringCase(file, extension)) {
        return {};
    }
    return file;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A name that starts at a root or a drive, or holds a ".." step.
bool climbsOut(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('\\') ||
        (name.size() > 1 && name[1] == ':' && isAsciiLetter(name[0]))) {
        return true;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        // The last step has no separator after it, so it ends at the text's size; start then
        // becomes size + 1 and ends the loop. Whole steps are compared: "a/../b" is caught at
        // start 2, while "a..b" passes.
        const auto end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

ArchiveFindings checkArchive(const ArchiveListing& listing, ArenaChecker& checker) {
    ArchiveFindings found;
    std::vector<std::string> maps;
    std::vector<std::size_t> arenaEntries;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const std::string_view name = listing.entries[i].name;
        // Tested first because fileDirectlyIn() looks for '/' alone: "scripts/..\x.arena" would
        // otherwise count as an arena file.
        if (climbsOut(name)) {
            found.entries.push_back({i,
                                     false,
                                     {},
                                     {finding(rule("AR301"), 0,
                                              "the entry's name leads out of the archive "
                                              "(\"..\" or a root); it is not read")}});
        } else if (const auto map = fileDirectlyIn(name, "maps/", ".bsp"); !map.empty()) {
            maps.emplace_back(map.substr(0, map.size() - 4));
        } else if (!fileDirectlyIn(name, "scripts/", ".arena").empty()) {
            arenaEntries.push_back(i);
        }
    }
    for (const auto i : arenaEntries) {
        const auto& entry = listing.entries[i];
        EntryFindings entryFound{i, true, {}, {}};
        // The game refuses such an entry by the size the archive states, without reading it.
        bool tooLarge = entry.statedSize && *entry.statedSize >= kMaxArenaFileBytes;
        std::string bytes;
        if (!tooLarge) {
            auto read = listing.readEntry(i, kMaxArenaFileBytes);
            if (!read.problem.empty()) {
                // An entry that could not be read does not reach the checker, so it takes nothing
                // from the arena count.
                found.entries.push_back({i, false, std::move(read.problem), {}});
                continue;
            }
            // More data than the archive stated is refused like an entry that states it.
            tooLarge = read.bytes.size() >= kMaxArenaFileBytes;
            bytes = std::move(read.bytes);
        }
        if (tooLarge) {
            entryFound.diagnostics.push_back(finding(
                rule("AR302"), 0,
                "the entry is " + std::to_string(kMaxArenaFileBytes) +
                    " bytes or more (the archive states " +
                    std::to_string(entry.statedSize.value_or(0)) + "); the game refuses it whole"));
        } else {
            const auto fileName = fileDirectlyIn(entry.name, "scripts/", ".arena");
            entryFound.diagnostics = checker.check(bytes, {std::string(fileName), maps});
        }
        found.entries.push_back(std::move(entryFound));
    }
    // Arena files are counted by name, so one that was refused or could not be read still prevents
    // this finding. However many maps there are, one finding is made, and it names the first.
    if (arenaEntries.empty() && !maps.empty()) {
        found.archive.push_back(finding(rule("AR303"), 0,
                                        "maps/" + maps.front() +
                                            ".bsp has no scripts/*.arena beside it; the menus do "
                                            "not list it"));
    }
    return found;
}

} // namespace arena
