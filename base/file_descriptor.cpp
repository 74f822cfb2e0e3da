/*
 * Puts the stat and close calls of Windows and POSIX behind common names, so that statusOf() and
 * fileKindAt() differ by platform only in the device and inode. Both turn the mode into a FileKind
 * through kindOf(). A descriptor below 0 means none is held. The destructor and move assignment
 * drop closeDescriptor()'s result, so a caller that must know whether closing worked takes the
 * descriptor with release() and closes it itself.
 */
#include "base/file_descriptor.hpp"

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace base {
namespace {

#ifdef _WIN32
using FileStatus = struct _stat64;
int systemStatus(int descriptor, FileStatus& status) {
    return _fstat64(descriptor, &status);
}
int systemStatus(const std::filesystem::path& path, FileStatus& status) {
    return _wstat64(path.c_str(), &status);
}
FileKind kindOf(const FileStatus& status) {
    // The mode holds permission bits too, so they are masked off before the type is compared.
    switch (status.st_mode & _S_IFMT) {
    case _S_IFREG:
        return FileKind::Regular;
    case _S_IFDIR:
        return FileKind::Folder;
    default:
        return FileKind::Other;
    }
}
#else
using FileStatus = struct stat;
int systemStatus(int descriptor, FileStatus& status) {
    return ::fstat(descriptor, &status);
}
int systemStatus(const std::filesystem::path& path, FileStatus& status) {
    // stat follows symbolic links: a link to a folder counts as Folder, and a dangling link fails.
    return ::stat(path.c_str(), &status);
}
FileKind kindOf(const FileStatus& status) {
    if (S_ISREG(status.st_mode)) {
        return FileKind::Regular;
    }
    return S_ISDIR(status.st_mode) ? FileKind::Folder : FileKind::Other;
}
#endif

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check, moving an object holding 5 into itself would close 5 and then store 5
    // again.
    if (this != &other) {
        if (descriptor_ >= 0) {
            closeDescriptor(descriptor_);
        }
        descriptor_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) {
        closeDescriptor(descriptor_);
    }
}

bool closeDescriptor(int descriptor) {
#ifdef _WIN32
    return _close(descriptor) == 0;
#else
    return ::close(descriptor) == 0;
#endif
}

std::optional<DescriptorStatus> statusOf(int descriptor) {
    FileStatus status{};
    if (systemStatus(descriptor, status) != 0) {
        return std::nullopt;
    }
#ifdef _WIN32
    return DescriptorStatus{kindOf(status), static_cast<std::uint64_t>(status.st_size)};
#else
    return DescriptorStatus{kindOf(status), static_cast<std::uint64_t>(status.st_size),
                            static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino)};
#endif
}

std::optional<FileKind> fileKindAt(const std::filesystem::path& path) {
    FileStatus status{};
    if (systemStatus(path, status) != 0) {
        return std::nullopt;
    }
    return kindOf(status);
}

} // namespace base
