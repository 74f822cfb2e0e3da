#include "arena/arena.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/display_text.hpp"
#include "base/file_descriptor.hpp"
#include "base/system_error.hpp"
#include "base/utf8_path.hpp"

namespace arena {
namespace {

/// The failure the system just reported for `path`: the system's own code, which on Windows is
/// the Windows error the C runtime got, and its words for it.
base::WriteError systemFailure(const std::filesystem::path& path) {
    const auto code = base::lastSystemError();
    return base::WriteError(path, code.value() != 0 ? base::systemMessage(code) : "unknown error",
                            code);
}

#ifdef _WIN32
constexpr int kOpenFlags = _O_WRONLY | _O_CREAT | _O_BINARY;
int openFile(const std::filesystem::path& path) {
    return _wopen(path.c_str(), kOpenFlags, _S_IREAD | _S_IWRITE);
}
int truncateToEmpty(int file) {
    return _chsize_s(file, 0) == 0 ? 0 : -1;
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return _write(file, bytes, static_cast<unsigned>(size));
}
#else
int openFile(const std::filesystem::path& path) {
    // No truncation and no waiting yet: a FIFO without a reader fails at once instead of blocking,
    // and a device is turned away below before anything of it is touched.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
}
int truncateToEmpty(int file) {
    return ::ftruncate(file, 0);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(file, bytes, size));
}
#endif

/// Why `path` could not be opened: a path that is there but is no regular file says so rather
/// than with the system's word for it (a FIFO without a reader gives "No such device or
/// address").
base::WriteError openProblem(const std::filesystem::path& path) {
    const base::WriteError failure = systemFailure(path);
    const auto kind = base::fileKindAt(path);
    if (kind && *kind == base::FileKind::Other) {
        return base::WriteError(path, base::kNotRegularFile);
    }
    return failure;
}

} // namespace

std::string arenaFileBytes(std::string_view arenaText) {
    return toAnsiCodePage(arenaText) + "\r\n";
}

void writeArenaFile(const std::filesystem::path& targetPath, std::string_view arenaText) {
    // Binary: the CR LF pairs are already in the text and must not be translated again.
    const std::string bytes = arenaFileBytes(arenaText);

    base::clearSystemError();
    base::FileDescriptor file(openFile(targetPath));
    if (file.get() < 0) {
        throw openProblem(targetPath);
    }
    const auto status = base::statusOf(file.get());
    if (!status) {
        throw systemFailure(targetPath);
    }
    if (status->kind != base::FileKind::Regular) {
        throw base::WriteError(targetPath, base::kNotRegularFile);
    }
    // Only now is an existing file cut to nothing: it is replaced in place, no temporary file.
    if (truncateToEmpty(file.get()) != 0) {
        throw systemFailure(targetPath);
    }
    for (std::size_t written = 0; written < bytes.size();) {
        base::clearSystemError();
        const long got = writeSome(file.get(), bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw systemFailure(targetPath);
        }
        written += static_cast<std::size_t>(got);
    }
    base::clearSystemError();
    // Closing is the last place a write can fail (on a network drive, say): checked as well.
    if (!base::closeDescriptor(file.release())) {
        throw systemFailure(targetPath);
    }
}

} // namespace arena
