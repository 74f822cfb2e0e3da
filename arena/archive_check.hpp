#pragma once
// The game's rules for a pk3 as a whole: which of its entries the game reads as arena files,
// which it refuses, and the maps its menus cannot list. The caller lists the archive and reads an
// entry when asked; nothing here opens a file. Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arena/arena_check.hpp"

namespace arena {

/// One entry of an archive's directory, as the archive states it.
struct ArchiveEntry {
    std::string name;                        // exactly as stored in the archive
    std::optional<std::uint64_t> statedSize; // the unpacked size, when the archive states one
    int compressionMethod = 0;               // the zip method number: 0 stored, 8 deflated, ...
};

/// The first bytes of an entry, or why they could not be read.
struct EntryBytes {
    std::string bytes;   // at most the limit asked for
    std::string problem; // empty when the entry was read
};

/// An archive's directory, and the caller's way to read one of its entries.
struct ArchiveListing {
    std::vector<ArchiveEntry> entries;
    /// Reads at most `limit` bytes of `entries[index]`. Asked only for the entries the check
    /// reads, each at most once.
    std::function<EntryBytes(std::size_t index, std::size_t limit)> readEntry;
};

/// What the check made of one entry.
struct EntryFindings {
    std::size_t index = 0;   // into ArchiveListing::entries
    bool arenaFile = false;  // an arena file the game reads (or refuses whole for its size)
    std::string readProblem; // the caller could not read it: no findings then
    std::vector<Diagnostic> diagnostics;
};

/// The findings about one archive.
struct ArchiveFindings {
    /// Only the entries with something to say or that were checked, in the order to report them.
    std::vector<EntryFindings> entries;
    /// Findings about the archive as a whole.
    std::vector<Diagnostic> archive;
};

/// Checks the entries of one archive as the game reads them: every `scripts/*.arena` is checked
/// against the `maps/*.bsp` beside it by `checker`, which keeps counting the game's arena limit
/// across archives and files.
ArchiveFindings checkArchive(const ArchiveListing& listing, ArenaChecker& checker);

} // namespace arena
