#pragma once
// An open file descriptor and what the system says of the file behind it: shared by the arena
// writer and the command line's readers, each opening its file its own way.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace base {

/// The reason given for a file that is there but is none to read or write as a file.
inline constexpr const char* kNotRegularFile = "not a regular file (a FIFO, a socket or a device)";

/// An open descriptor (a C runtime one on Windows), closed when the object goes unless released.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return descriptor_; }
    /// Hands the descriptor over to a caller that closes it.
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

  private:
    int descriptor_;
};

/// Closes `descriptor` and tells whether that went well (errno says why not): after writing,
/// closing is the last place a write can fail.
bool closeDescriptor(int descriptor);

/// What kind of file the system finds.
enum class FileKind { Regular, Folder, Other };

/// The kind of the file behind an open descriptor, its size, and what tells it from every other
/// file (device and inode; both 0 on Windows, whose C runtime gives none).
struct DescriptorStatus {
    FileKind kind;
    std::uint64_t size;
    std::uint64_t device = 0, inode = 0;
};

/// The status of `descriptor`, or nothing with errno set when the system cannot tell.
std::optional<DescriptorStatus> statusOf(int descriptor);

/// The kind of the file at `path`, or nothing when there is none or the system cannot tell.
std::optional<FileKind> fileKindAt(const std::filesystem::path& path);

} // namespace base
