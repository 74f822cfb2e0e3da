/*
 * Opens regular files or standard input as descriptors owned by an OpenedFile, and reads a bounded
 * number of bytes from them. A regular file carries the size found at opening, which lets
 * readAtMost() stop without a final empty read; standard input carries none and is read until its
 * end or the limit. System differences are kept in the small helpers at the top.
 */
#include "cli/opened_file.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/file_bytes.hpp"

namespace cli {
namespace {

// A failed open leaves a negative descriptor in its OpenedFile, whose destructor still comes
// through here.
void closeDescriptor(int descriptor) {
    if (descriptor < 0) {
        return;
    }
#ifdef _WIN32
    _close(descriptor);
#else
    ::close(descriptor);
#endif
}

long readSome(int descriptor, char* into, std::size_t size) {
#ifdef _WIN32
    return _read(descriptor, into, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(descriptor, into, size));
#endif
}

constexpr const char* kNotRegular = "not a regular file (a FIFO, a socket or a device)";

#ifdef _WIN32
using FileStatus = struct _stat64;
int openForReading(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int statusOf(int descriptor, FileStatus& status) {
    return _fstat64(descriptor, &status);
}
bool isRegular(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool isFolder(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}
#else
using FileStatus = struct stat;
int openForReading(const std::filesystem::path& path) {
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}
int statusOf(int descriptor, FileStatus& status) {
    return ::fstat(descriptor, &status);
}
bool isRegular(const FileStatus& status) {
    return S_ISREG(status.st_mode);
}
bool isFolder(const FileStatus& status) {
    return S_ISDIR(status.st_mode);
}
#endif

} // namespace

// `file` owns the descriptor from the start, so every throw below closes it on the way out.
OpenedFile openRegularFile(const std::filesystem::path& path) {
    OpenedFile file(openForReading(path));
    if (file.descriptor() < 0) {
        std::error_code ignored;
        // Windows does not open a folder as a file at all; say what it is, as elsewhere.
        const int error = std::filesystem::is_directory(path, ignored) ? EISDIR : errno;
        throw ReadError(displayPath(path), std::strerror(error));
    }
    FileStatus status{};
    // The status is taken from the open descriptor, not the path, so it describes the very file
    // that will be read even if the path is replaced meanwhile.
    if (statusOf(file.descriptor(), status) != 0) {
        throw ReadError(displayPath(path), std::strerror(errno));
    }
    if (isFolder(status)) {
        throw ReadError(displayPath(path), std::strerror(EISDIR));
    }
    if (!isRegular(status)) {
        throw ReadError(displayPath(path), kNotRegular);
    }
    // release() hands the descriptor to the new object, so the destructor of `file` does not close
    // it.
    return OpenedFile(file.release(), static_cast<std::uint64_t>(status.st_size));
}

OpenedFile openStandardInput() {
#ifdef _WIN32
    const int descriptor = _dup(0);
    if (descriptor >= 0) {
        _setmode(descriptor, _O_BINARY); // the bytes as they come, CR LF untouched
    }
#else
    // A duplicate, so that closing the returned OpenedFile leaves the process's own standard input
    // open.
    const int descriptor = ::dup(0);
#endif
    if (descriptor < 0) {
        throw ReadError("standard input", std::strerror(errno));
    }
    return OpenedFile(descriptor);
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        closeDescriptor(descriptor_);
        regularSize_ = other.regularSize_;
        descriptor_ = other.release();
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    closeDescriptor(descriptor_);
}

// The view returned points into `room`, so it holds only until the caller changes or reuses that
// buffer.
std::string_view readAtMost(const OpenedFile& file, std::size_t limit, const std::string& where,
                            std::string& room) {
    // The buffer only grows, so one `room` can serve many files without a new allocation each
    // time. Bytes past `total` may be left from an earlier read and are not part of the result.
    if (room.size() < limit) {
        room.resize(limit);
    }
    std::size_t total = 0;
    // One read may return less than asked for, as pipes often do, so reading goes on where the
    // last piece ended.
    while (total < limit) {
        const long got = readSome(file.descriptor(), room.data() + total, limit - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReadError(where, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        // For a file of 100 bytes and a limit of 4096, a first read of 100 ends the loop here;
        // without a known size a second read would have to return 0.
        if (file.regularSize() && total >= *file.regularSize()) {
            break; // the whole file is read: spare the read that would only say so
        }
    }
    return {room.data(), total};
}

} // namespace cli
