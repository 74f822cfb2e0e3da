#pragma once
// A pk3 (a zip archive) read as the game's unzip code reads it, on zlib: the end of the
// directory found from the end of the file backwards, the directory read in one go and listed
// record by record, and an entry unpacked into memory when the check asks, never past the size
// the directory states. Nothing is extracted to disk, and nothing of the archive is held but one
// window of its bytes and the entry being read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/archive_check.hpp"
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

/// Opens `bytes` as a zip archive; null with `problem` set when it is none the game could open.
std::unique_ptr<game::ArchiveReader> openPk3(std::unique_ptr<ArchiveBytes> bytes,
                                             std::string& problem);

} // namespace pk3
