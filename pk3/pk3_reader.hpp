#pragma once
// A pk3 (a zip archive) read as each build's unzip code reads it, on zlib: the retail build's
// (id's copy of an early minizip, 32-bit fields, no Zip64) and iortcw's (minizip 1.1, Zip64).
// The end of the directory is found from the end of the file backwards, the directory is read in
// one go, its records are listed as the build's loader lists them (FS_LoadZipFile), and an entry
// is unpacked into memory as the build's FS_FOpenFileRead and FS_Read would, never past the size
// the directory states. Nothing is extracted to disk, and nothing of the archive is held but its
// directory, one window of its other bytes and the entry being read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pk3/archive_reader.hpp"
#include "pk3/opened_file.hpp"

namespace pk3 {

/// The bytes of an archive, read at any offset.
class ArchiveBytes {
  public:
    virtual ~ArchiveBytes() = default;
    virtual std::uint64_t size() const = 0;
    /// Reads up to `count` bytes at `offset` into `into`; returns how many, or -1 on an error of
    /// the system.
    virtual long long readAt(std::uint64_t offset, char* into, std::size_t count) = 0;
};

/// The archive open as `file`; `where` names it in errors. Throws ReadError.
std::unique_ptr<ArchiveBytes> archiveFile(OpenedFile file, const std::string& where);
/// An archive held in memory, which must outlive the reader.
std::unique_ptr<ArchiveBytes> archiveInMemory(std::string_view bytes);

class ArchiveSource;

/// One archive, read as any build reads it: its bytes are read once and shared by the readers of
/// every build, which may be used one after another but not at the same time from two threads.
class Pk3Archive {
  public:
    explicit Pk3Archive(std::unique_ptr<ArchiveBytes> bytes);
    ~Pk3Archive();
    Pk3Archive(const Pk3Archive&) = delete;
    Pk3Archive& operator=(const Pk3Archive&) = delete;

    /// The archive as `unzip` lists and reads it, or why it cannot open it as a pk3 (or, for
    /// the retail unzip, the game crashes loading it).
    OpenedArchive reader(Unzip unzip);

    /// Why the game crashes loading the archive read with `unzip` (the retail unzip, an entry
    /// count of 32768 or more), or nothing where it does not.
    std::optional<ArchiveProblem> crashesLoading(Unzip unzip);

    /// Whether both unzip codes open, list and read the archive alike, so that one check of it
    /// holds for both: the same directory found, the same records listed the same way, and the
    /// local header and packed bytes of every entry whose name `compared` takes read alike.
    bool readsAlike(const std::function<bool(std::string_view name)>& compared);

  private:
    std::shared_ptr<ArchiveSource> source_;
};

/// Opens `bytes` as `unzip` opens a pk3, or says why it cannot.
OpenedArchive openPk3(std::unique_ptr<ArchiveBytes> bytes, Unzip unzip);
/// The same of the bytes `open` gives; a file it cannot read (ReadError) is refused, in the
/// system's words.
OpenedArchive openPk3From(const std::function<std::unique_ptr<ArchiveBytes>()>& open, Unzip unzip);

} // namespace pk3
