#pragma once
// A file opened for reading by its descriptor, so a caller can read it without naming it again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_descriptor.hpp"
#include "pk3/read_error.hpp"

namespace pk3 {

/// An open file descriptor (a C runtime one on Windows), closed when the object goes.
class OpenedFile {
  public:
    /// `regularSize`: the size of the regular file the opener found, so reading can stop there
    /// without a last read that only tells of the end.
    explicit OpenedFile(int descriptor, std::optional<std::uint64_t> regularSize = std::nullopt)
        : descriptor_(descriptor), regularSize_(regularSize) {}

    int descriptor() const { return descriptor_.get(); }
    std::optional<std::uint64_t> regularSize() const { return regularSize_; }
    /// Hands the descriptor over to a caller that closes it.
    int release() { return descriptor_.release(); }

  private:
    base::FileDescriptor descriptor_;
    std::optional<std::uint64_t> regularSize_;
};

/// Opens the file at `path` for reading, without waiting: a FIFO, a socket or a device is refused
/// at once with ReadError, as is a folder, before a byte of it is read.
OpenedFile openRegularFile(const std::filesystem::path& path);

/// Takes over `descriptor` (-1 when opening it failed, errno saying why) and keeps it only when
/// it is a regular file; otherwise throws ReadError naming `shown`. Every reader and the folder
/// walk open their files through here, so a file that is none reads the same everywhere.
OpenedFile regularFileFrom(int descriptor, const std::string& shown);

/// Standard input, to be read as a file whatever it is (a pipe, a terminal).
OpenedFile openStandardInput();

/// At most `limit` bytes from the file's current position, fewer when it ends before, read into
/// `room` (kept from call to call, never cleared) and valid until its next use. Throws ReadError
/// naming `where` with the system's reason.
std::string_view readAtMost(const OpenedFile& file, std::size_t limit, const std::string& where,
                            std::string& room);

/// At most `limit` bytes from the start of the file at `path`; fewer when the file is shorter.
/// Only a regular file is read, or standard input when named /dev/stdin; anything else is
/// refused at once. Throws ReadError.
std::string readFileStart(const std::filesystem::path& path, std::size_t limit);

/// The whole regular file at `path`, read in one room of its own size. A file of more than
/// `limit` bytes is refused with ReadError, before a byte of it is read.
std::string readWholeFile(const std::filesystem::path& path, std::size_t limit);
/// The same of a file opened already; `where` names it in errors.
std::string readWholeFile(const OpenedFile& file, std::size_t limit, const std::string& where);

} // namespace pk3
