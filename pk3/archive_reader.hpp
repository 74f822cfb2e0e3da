#pragma once
// An archive as a reader of it lists and unpacks it, whoever made the reader: the pk3 reader of
// each unzip code, or a caller's own (a folder's loose files listed as entries, a test's double).
// Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

/// What kept an archive, its directory or an entry from being read.
enum class ArchiveFault : std::uint8_t {
    systemOpening,    ///< the system could not read the file while it was opened
    systemReading,    ///< the system failed a read of the directory or an entry
    notZip,           ///< no end record of a zip, or one whose fields disagree
    negativeCount,    ///< the retail unzip counts 32768 entries or more as negative (`count`)
    recordCut,        ///< the file ends inside the directory's next record
    entryCut,         ///< the file ends inside the entry's packed bytes
    beyondSeek,       ///< a 32-bit position past 2 GiB, where the retail unzip cannot seek
    damagedDirectory, ///< a directory record without its signature
    localHeader,      ///< the entry's local header is missing or disagrees with its record
    deflateDamaged,   ///< zlib finds the deflated data damaged
    deflateShort,     ///< the deflated data ends before the stated size
    outOfMemory,      ///< zlib had no memory
    zlibFailed,       ///< another error of zlib
    storedNeverEnds,  ///< stored bytes end early and the retail unzip waits for the rest forever
    noSuchEntry,      ///< no entry of the archive has the name asked for
    noSuchArchive,    ///< no archive of those read has the name asked for
    notReopened,      ///< the archive, read before, could not be opened again
};

/// Why an archive, its directory or an entry could not be read: the fault and its detail. The
/// report words it (describe()), once, where it is shown.
struct ArchiveProblem {
    /// Not explicit: a fault alone is a problem.
    ArchiveProblem(ArchiveFault fault = ArchiveFault::notZip, std::uint64_t count = 0,
                   std::string systemReason = {})
        : fault(fault), count(count), systemReason(std::move(systemReason)) {}

    ArchiveFault fault;
    std::uint64_t count;      ///< the entries the end record counts, for negativeCount
    std::string systemReason; ///< the system's own words, where it gave them

    bool operator==(const ArchiveProblem&) const = default;
};

/// The problem in words, as the reports show it ("its deflated data is damaged").
std::string describe(const ArchiveProblem& problem);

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
    std::string bytes;                     // at most the limit asked for
    std::optional<ArchiveProblem> problem; // none when read to its stated size or the limit
};

/// One open archive.
class ArchiveReader {
  public:
    virtual ~ArchiveReader() = default;
    /// Calls `visit` for each record of the directory in its order. Returns why the directory
    /// could not be read further (the game keeps the records before that point), or nothing.
    virtual std::optional<ArchiveProblem>
    forEachEntry(const std::function<void(const ArchiveEntry&)>& visit) = 0;
    /// Unpacks at most `limit` bytes of the entry at `position`, reading no further than its
    /// stated size, as the unzip code does.
    virtual EntryBytes read(std::uint64_t position, std::size_t limit) = 0;
    /// Whether every unzip code opens, lists and reads the archive as this reader did so far (its
    /// listing, if listed, and each entry read), so that one check of it holds for all builds.
    virtual bool readsAlike() { return true; }
};

/// An archive opened for reading, or why it could not be.
struct OpenedArchive {
    std::unique_ptr<ArchiveReader> reader; ///< null when it could not be opened
    std::optional<ArchiveProblem> problem; ///< why not, when there is no reader

    static OpenedArchive refused(ArchiveProblem why) { return {nullptr, std::move(why)}; }
};

} // namespace pk3
