#pragma once
// An archive as a reader of it lists and unpacks it, whoever made the reader: the pk3 reader of
// each unzip code, or a caller's own (a folder's loose files listed as entries, a test's double).
// Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pk3 {

/// The unzip codes the game is built with, which read some archives otherwise.
enum class Unzip : std::uint8_t {
    /// id's copy of an early minizip in the retail build: 32-bit fields only, no Zip64, 16-bit
    /// lengths read as signed, packed bytes read in blocks of 64 KiB.
    retail,
    /// minizip 1.1 in iortcw, the same on either kind of char: Zip64, packed bytes read in
    /// blocks of 16 KiB, built without bzip2.
    minizip,
};

/// Whether `unzip` reads the entries of zip method `method`: stored and deflated ones, and in
/// iortcw's minizip, built without bzip2, a bzip2 entry too, whose packed bytes it hands over as
/// they are (unzOpenCurrentFile3 takes Z_BZIP2ED and reads it raw).
bool unpacks(Unzip unzip, int method);

/// One record of an archive's directory, as the archive states it.
struct ArchiveEntry {
    std::string_view name;        // exactly as stored, only valid during the visit
    std::uint64_t statedSize = 0; // the unpacked size the directory states
    int compressionMethod = 0;    // the zip method number (zip::method)
    std::uint64_t position = 0;   // the reader's own handle on the entry, for read()
    std::uint32_t statedCrc = 0;  // the CRC-32 the directory states
};

/// The bytes of an entry, or why they could not be unpacked.
struct EntryBytes {
    std::string bytes;   // at most the limit asked for
    std::string problem; // empty when the entry was read to its stated size or the limit
};

/// One open archive.
class ArchiveReader {
  public:
    virtual ~ArchiveReader() = default;
    /// Calls `visit` for each record of the directory in its order. Returns why the directory
    /// could not be read further (the game keeps the records before that point), or nothing.
    virtual std::string forEachEntry(const std::function<void(const ArchiveEntry&)>& visit) = 0;
    /// Unpacks at most `limit` bytes of the entry at `position`, reading no further than its
    /// stated size, as the unzip code does.
    virtual EntryBytes read(std::uint64_t position, std::size_t limit) = 0;
    /// Whether every unzip code opens, lists and reads the archive as this reader did so far (its
    /// listing, if listed, and each entry read), so that one check of it holds for all builds.
    virtual bool readsAlike() { return true; }
};

} // namespace pk3
