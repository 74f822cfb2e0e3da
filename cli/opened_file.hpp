#pragma once
// A file opened for reading by its descriptor, so a caller can read it without naming it again.

#include <cstddef>
#include <string>

namespace cli {

/// An open file descriptor (a C runtime one on Windows), closed when the object goes.
class OpenedFile {
  public:
    explicit OpenedFile(int descriptor) : descriptor_(descriptor) {}
    OpenedFile(OpenedFile&& other) noexcept : descriptor_(other.release()) {}
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    int descriptor() const { return descriptor_; }
    /// Hands the descriptor over to a caller that closes it.
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

  private:
    int descriptor_ = -1;
};

/// At most `limit` bytes from the file's current position; fewer when it ends before. Throws
/// ReadError naming `where` with the system's reason.
std::string readAtMost(const OpenedFile& file, std::size_t limit, const std::string& where);

} // namespace cli
