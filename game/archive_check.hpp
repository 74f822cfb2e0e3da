#pragma once
// The game's rules for the pk3 files of one folder, searched as the game searches them: which
// arena files its menu lists and in what order, which copy of a path it reads, the maps it cannot
// start or does not list, and the levelshots its menu shows. The caller lists each archive and
// reads an entry when asked; nothing here opens a file. The check keeps only what the rules
// across entries need (the menu's list of names, the maps and levelshots of the folder) and reads,
// checks and lets go of one entry at a time. Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostic.hpp"
#include "game/game_build.hpp"
#include "pk3/archive_reader.hpp"

namespace game {

class ArenaChecker;

/// The unzip code `build` reads its pk3 files with.
constexpr pk3::Unzip unzipOf(GameBuild build) {
    return build == GameBuild::retail ? pk3::Unzip::retail : pk3::Unzip::minizip;
}

/// One pk3 file of the folder: its name without the folder, and the caller's way to open it.
/// Or the folder's own files outside any pk3 (`looseFiles`), which the game searches too: their
/// reader lists the game folder's scripts/*.arena, maps/*.bsp and levelshots/ files as entries
/// named by their path below the folder, stored as they are. At most one of a folder's.
struct FolderArchive {
    std::string fileName;
    /// Opens the archive as `unzip` reads it, or says why it cannot be read.
    std::function<pk3::OpenedArchive(pk3::Unzip unzip)> open;
    /// Why the game crashes loading the archive with `unzip`, asked only of one `open` refused:
    /// the game then does not start, an error of that build rather than a file that could not be
    /// read. Unset, or nothing: it does not crash.
    std::function<std::optional<pk3::ArchiveProblem>(pk3::Unzip unzip)> crashes;
    bool looseFiles = false;
};

/// Where a finding points.
struct ArchiveFinding {
    std::optional<std::size_t> archive; // into the archives given; none: the folder as a whole
    std::string entry;                  // the entry's name as stored; empty: the archive as a whole
    Diagnostic diagnostic;
    /// The other place a finding names (the copy that replaces this one, the arena that defines
    /// the same map), for tools that link the two.
    struct Related {
        std::optional<std::size_t> archive;
        std::string entry;
        int line = 0;
    };
    std::optional<Related> related = std::nullopt;
};

/// Where the findings go, as they are made.
struct ArchiveReport {
    std::function<void(const ArchiveFinding&)> finding;
    /// An archive or entry the caller could not read: no finding is made of it.
    std::function<void(const ArchiveFinding& where, const pk3::ArchiveProblem& problem)> unreadable;
    /// Called once for every arena file read and checked.
    std::function<void()> arenaFileChecked;
    /// A maps/*.bsp of a pk3 (its entry's name as stored and the reader's handle on it).
    struct ListedMap {
        std::string entry;
        std::uint64_t position = 0;
    };
    /// Called at the end of each pass over a pk3's directory that lists a map, with the archive
    /// still open, so that a caller reads its maps without opening it again: the check is done
    /// with `reader`, which the caller may take and read from later (on a thread of its own).
    /// May be called again for the same archive when the folder is checked once more. May be
    /// empty.
    std::function<void(std::size_t archive, std::unique_ptr<pk3::ArchiveReader>& reader,
                       std::vector<ListedMap>& maps)>
        mapsListed;
};

/// Checks the pk3 files of one folder (or one archive alone), and its loose files, as one game
/// folder: the menu's list of arena files is built over all of them in the game's search order,
/// each listed file is read from the archive whose copy the game uses, and its arenas are
/// checked by `checker`, which keeps counting the game's arena limit across folders and files.
/// The search order is each build's own (FS_AddGameDirectory): its pk3 files sorted by
/// FS_PathCmp, with signed or unsigned char, and the loose files searched after them in the
/// retail build, before them in iortcw. Every finding names the builds of `builds` it holds for.
void checkGameFolder(const std::vector<FolderArchive>& archives, ArenaChecker& checker,
                     const ArchiveReport& report, BuildSet builds = BuildSet::all());

} // namespace game
