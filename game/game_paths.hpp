#pragma once
// How the game's file system names, lists and orders the files of its search path: pk3 entry
// names as it compares them, the arena files its menu lists, the order it searches the pk3 files
// of a folder in, and where its map and levelshot lookups go. Standard C++ only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/entry_name.hpp"

namespace game::paths {

/// The menu asks for the names of every arena file of the search path in a buffer of this many
/// bytes (`dirlist` in UI_LoadArenas); each name takes its length plus one, and one byte stays
/// free (FS_GetFileList). The names that do not fit are never loaded.
inline constexpr std::size_t kArenaListBytes = 1024;
/// The file system's list holds one name fewer than MAX_FOUND_FILES (0x1000).
inline constexpr std::size_t kMaxListedFiles = 0x1000 - 1;
/// FS_LoadZipFile reads each entry's name into a buffer of this many bytes (MAX_ZPATH); the unzip
/// code ends a shorter name there and leaves a longer one without its end.
inline constexpr std::size_t kMaxEntryNameBytes = 256;
/// FS_AddGameDirectory loads this many pk3 files of a folder at most (MAX_PAKFILES).
inline constexpr std::size_t kMaxPakFiles = 1024;

/// A pk3 entry's name the way the game compares it with a path it looks for: the game lowers
/// every entry name as it loads the archive (FS_LoadZipFile), FS_FilenameCompare takes `\` for
/// `/`, and the name ends at its first NUL byte, as a C string does.
std::string pathKey(std::string_view entryName);

/// The part of an entry's name the game sees: up to its first NUL byte, as a C string ends.
std::string_view untilNul(std::string_view entryName);

/// One byte of an entry's name as pathKey() has it: A to Z lowered, `\` as `/`.
inline char pathKeyChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '\\' ? '/' : c;
}

/// An entry's name as the archive stores it, to be looked up in a table of pathKey()s without
/// making its key: PathKeyHash and PathKeyEqual fold its letters and separators as they go, so a
/// directory of thousands of entries is searched with no copy of any name.
struct EntryPath {
    std::string_view name;
};

/// The hash of a pathKey(), the same for the key and for every EntryPath whose key it is.
struct PathKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept;
    std::size_t operator()(EntryPath entry) const noexcept;
};

/// Keys compared as they are, an EntryPath with a key as pathKey() of its name.
struct PathKeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
    bool operator()(EntryPath entry, std::string_view key) const noexcept;
    bool operator()(std::string_view key, EntryPath entry) const noexcept {
        return (*this)(entry, key);
    }
};

/// Whether pathKey(entryName) starts with `start`, which is itself a key (lowered, `/` only).
bool pathKeyStartsWith(std::string_view entryName, std::string_view start);

/// The name FS_ListFilteredFiles("scripts", ".arena") lists for a pk3 entry, lowered as the game
/// loads it: the part after "scripts" and one more character, for a name that starts with
/// "scripts" (any case), ends in ".arena", has its last folder separator at or after that point
/// and at most two separators (`/` or `\`) in all. "scripts/custom/x.arena" lists as
/// "custom/x.arena"; "scripts/a/b/x.arena" is not listed. Nothing for any other entry.
std::optional<std::string> listedArenaName(std::string_view entryName);
/// Whether listedArenaName() gives a name for the entry, found without making the name.
bool isListedArenaName(std::string_view entryName);

/// The path the menu opens for a listed name ("scripts/" and the name, UI_LoadArenas), as a
/// pathKey().
std::string arenaPathKey(std::string_view listedName);

/// The path the server looks for when it starts `map` ("maps/<map>.bsp", SV_Map_f), as a
/// pathKey().
std::string bspPathKey(std::string_view map);

/// The map of a `maps/<map>.bsp` path key, or nothing for any other key.
std::optional<std::string> mapOfBspKey(std::string_view key);
/// Whether mapOfBspKey(pathKey(entryName)) gives a map, found without making the key.
bool isBspPath(const EntryName& entry);
bool isBspPath(std::string_view entryName);

/// Whether the game opens such a path at all: FS_FOpenFileRead refuses one that holds ".." or
/// "::".
bool pathIsRefused(std::string_view path);

/// The retail build refuses every `.bsp` found in an archive named pak0.pk3 (any letter case),
/// whatever folder it sits in (FS_FOpenFileRead).
bool refusesMapsOf(std::string_view pk3FileName);

/// Why FS_AddGameDirectory passes over a pk3 file of the folder.
enum class PakLeftOut {
    singlePlayer, // its name starts with "sp_": the multiplayer game never loads it
    renamed,      // its name starts with "zz_": the game opens "mp_" and the rest instead
    overLimit,    // past the first kMaxPakFiles files of the folder
};

struct PakSkipped {
    std::size_t index = 0; // into the names given
    PakLeftOut why = PakLeftOut::singlePlayer;
};

/// The pk3 files of one folder in the order the game searches them: the first one is searched
/// first and its copy of a path wins.
struct PakOrder {
    std::vector<std::size_t> searched; // indexes into the names given
    std::vector<PakSkipped> skipped;
};

/// Orders the pk3 files of one folder (`fileNames`, without their folder) as FS_AddGameDirectory
/// does: sorted by FS_PathCmp (letter case ignored), names starting with "mp_" (exact case) sorted
/// as if they started with "zz", and the last of that order searched first; "sp_" names left out.
/// FS_PathCmp reads each byte through a plain char: where char is signed (`signedChar`: retail,
/// iortcw on x86) a byte of 0x80 or more sorts before ASCII, elsewhere after it.
PakOrder pakSearchOrder(const std::vector<std::string>& fileNames, bool signedChar = true);

/// The extension of the archives FS_AddGameDirectory loads from a game folder (any letter case).
inline constexpr std::string_view kPk3Extension = ".pk3";

/// The folder of the menu's map previews, "levelshots/<map>" and an image extension.
inline constexpr std::string_view kLevelshotFolder = "levelshots/";

/// The image file names the menu's map preview looks for, as path keys, in the order it tries
/// them: R_FindShader adds ".tga" to "levelshots/<map>" only when the map name has no extension
/// of its own, and the retail R_LoadImage then tries that ".tga" and the same name with ".jpg".
std::vector<std::string> retailLevelshotKeys(std::string_view map);

/// The same for iortcw, whose image loader tries every format it knows for the name: ".tga",
/// ".jpg", ".jpeg", ".png", ".pcx" and ".bmp".
std::vector<std::string> iortcwLevelshotKeys(std::string_view map);

} // namespace game::paths
