#pragma once
// What a pk3 (a zip archive) holds for the arena checks: its `scripts/*.arena` files, read into
// memory only, and the names of its `maps/*.bsp`. Nothing is ever extracted to disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cli {

/// One `scripts/*.arena` entry.
struct Pk3ArenaEntry {
    std::string name;     // the entry's name in the archive, control bytes replaced
    std::string fileName; // the part after "scripts/"
    std::string bytes;    // read only when the stated size is below the game's limit
    std::uint64_t statedSize = 0;
    bool tooLarge = false;   // the game's limit or more: refused without reading a byte
    std::string readProblem; // why the entry could not be read (empty: it was read)
};

struct Pk3Contents {
    std::vector<Pk3ArenaEntry> arenas;
    std::vector<std::string> maps;        // names of `maps/*.bsp`, without folder and extension
    std::vector<std::string> unsafeNames; // entries whose names climb out with ".." or start at /
};

/// Reads the directory of the archive at `path` and the arena entries it lists. Throws
/// ReadError when the archive cannot be opened (missing, not a zip, truncated).
Pk3Contents readPk3(const std::filesystem::path& path);

} // namespace cli
