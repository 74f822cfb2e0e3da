#include "arena/arena.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "arena/display_text.hpp"
#include "arena/utf8_path.hpp"

namespace arena {
namespace {

constexpr const char* kNotRegular = "not a regular file (a FIFO, a socket or a device)";

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

#ifdef _WIN32
using FileStatus = struct _stat64;
constexpr int kOpenFlags = _O_WRONLY | _O_CREAT | _O_BINARY;
int openFile(const std::filesystem::path& path) {
    return _wopen(path.c_str(), kOpenFlags, _S_IREAD | _S_IWRITE);
}
int statusOf(int file, FileStatus& status) {
    return _fstat64(file, &status);
}
int statusOf(const std::filesystem::path& path, FileStatus& status) {
    return _wstat64(path.c_str(), &status);
}
bool isRegular(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool isFolder(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}
int truncateToEmpty(int file) {
    return _chsize_s(file, 0) == 0 ? 0 : -1;
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return _write(file, bytes, static_cast<unsigned>(size));
}
int closeFile(int file) {
    return _close(file);
}
#else
using FileStatus = struct stat;
int openFile(const std::filesystem::path& path) {
    // No truncation and no waiting yet: a FIFO without a reader fails at once instead of blocking,
    // and a device is turned away below before anything of it is touched.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
}
int statusOf(int file, FileStatus& status) {
    return ::fstat(file, &status);
}
int statusOf(const std::filesystem::path& path, FileStatus& status) {
    return ::stat(path.c_str(), &status);
}
bool isRegular(const FileStatus& status) {
    return S_ISREG(status.st_mode);
}
bool isFolder(const FileStatus& status) {
    return S_ISDIR(status.st_mode);
}
int truncateToEmpty(int file) {
    return ::ftruncate(file, 0);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(file, bytes, size));
}
int closeFile(int file) {
    return ::close(file);
}
#endif

/// The descriptor, closed when it goes unless released.
class OpenFile {
  public:
    explicit OpenFile(int file) : file_(file) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (file_ >= 0) {
            closeFile(file_);
        }
    }
    int get() const { return file_; }
    int release() {
        const int file = file_;
        file_ = -1;
        return file;
    }

  private:
    int file_;
};

/// Why `path` could not be opened: a path that is there but is no regular file says so rather
/// than with the system's word for it (a FIFO without a reader gives "No such device or
/// address").
std::string openProblem(const std::filesystem::path& path, int error) {
    FileStatus status{};
    if (statusOf(path, status) == 0 && !isRegular(status) && !isFolder(status)) {
        return kNotRegular;
    }
    return systemReason(error);
}

} // namespace

WriteError::WriteError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("cannot write " + displayText(displayPath(path)) + ": " + reason),
      path_(path), reason_(reason) {}

std::string arenaFileBytes(std::string_view arenaText) {
    return toAnsiCodePage(arenaText) + "\r\n";
}

void writeArenaFile(const std::filesystem::path& targetPath, std::string_view arenaText) {
    // Binary: the CR LF pairs are already in the text and must not be translated again.
    const std::string bytes = arenaFileBytes(arenaText);

    errno = 0;
    OpenFile file(openFile(targetPath));
    if (file.get() < 0) {
        throw WriteError(targetPath, openProblem(targetPath, errno));
    }
    FileStatus status{};
    if (statusOf(file.get(), status) != 0) {
        throw WriteError(targetPath, systemReason(errno));
    }
    if (!isRegular(status)) {
        throw WriteError(targetPath, kNotRegular);
    }
    // Only now is an existing file cut to nothing: it is replaced in place, no temporary file.
    if (truncateToEmpty(file.get()) != 0) {
        throw WriteError(targetPath, systemReason(errno));
    }
    for (std::size_t written = 0; written < bytes.size();) {
        errno = 0;
        const long got = writeSome(file.get(), bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw WriteError(targetPath, systemReason(errno));
        }
        written += static_cast<std::size_t>(got);
    }
    errno = 0;
    // Closing is the last place a write can fail (on a network drive, say): checked as well.
    if (closeFile(file.release()) != 0) {
        throw WriteError(targetPath, systemReason(errno));
    }
}

} // namespace arena
