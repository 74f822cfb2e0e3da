#include "pk3/opened_file.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/system_error.hpp"
#include "base/utf8_path.hpp"

namespace pk3 {
namespace {

long readSome(int descriptor, char* into, std::size_t size) {
#ifdef _WIN32
    return _read(descriptor, into, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(descriptor, into, size));
#endif
}

#ifdef _WIN32
int openForReading(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
#else
int openForReading(const std::filesystem::path& path) {
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}
#endif

} // namespace

OpenedFile openRegularFile(const std::filesystem::path& path) {
    base::clearSystemError();
    const int descriptor = openForReading(path);
    if (descriptor < 0) {
        // Taken first: the look at the path below is a call of its own.
        const auto failure = base::lastSystemError();
        std::error_code ignored;
        // Windows does not open a folder as a file at all; say what it is, as elsewhere.
        if (std::filesystem::is_directory(path, ignored)) {
            throw ReadError(base::displayPath(path), ReadFault::folder);
        }
        throw ReadError::fromSystem(base::displayPath(path), failure);
    }
    return regularFileFrom(descriptor, base::displayPath(path));
}

OpenedFile regularFileFrom(int descriptor, const std::string& shown) {
    if (descriptor < 0) {
        throw ReadError::fromSystem(shown, base::lastSystemError());
    }
    OpenedFile file(descriptor);
    base::clearSystemError();
    const auto status = base::statusOf(file.descriptor());
    if (!status) {
        throw ReadError::fromSystem(shown, base::lastSystemError());
    }
    if (status->kind == base::FileKind::Folder) {
        throw ReadError(shown, ReadFault::folder);
    }
    if (status->kind != base::FileKind::Regular) {
        throw ReadError(shown, ReadFault::notRegularFile);
    }
    return OpenedFile(file.release(), status->size);
}

// Works on a duplicate of descriptor 0, because OpenedFile closes what it holds and the process's
// own standard input stays open. No size is given, so readAtMost goes on to the limit or a read of
// zero bytes.
OpenedFile openStandardInput() {
#ifdef _WIN32
    const int descriptor = _dup(0);
    if (descriptor >= 0) {
        _setmode(descriptor, _O_BINARY); // the bytes as they come, CR LF untouched
    }
#else
    const int descriptor = ::dup(0);
#endif
    if (descriptor < 0) {
        throw ReadError::fromErrno("standard input", errno);
    }
    return OpenedFile(descriptor);
}

std::string_view readAtMost(const OpenedFile& file, std::size_t limit, const std::string& where,
                            std::string& room) {
    // No more room than the file takes: zeroing and touching 64 KiB of memory to read an arena
    // file of 200 bytes was a tenth of the page faults of a run of `write`. A size of 0 may be
    // no size at all (a file in /proc), so it is read as far as the limit.
    if (const auto size = file.regularSize(); size && *size > 0 && *size < limit) {
        limit = static_cast<std::size_t>(*size);
    }
    if (room.size() < limit) {
        room.resize(limit);
    }
    std::size_t total = 0;
    while (total < limit) {
        base::clearSystemError();
        const long got = readSome(file.descriptor(), room.data() + total, limit - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReadError::fromSystem(where, base::lastSystemError());
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        if (file.regularSize() && total >= *file.regularSize()) {
            break; // the whole file is read: spare the read that would only say so
        }
    }
    return {room.data(), total};
}

std::string readFileStart(const std::filesystem::path& path, std::size_t limit) {
    // The one path that names standard input, which may well be a pipe, is taken as asked.
    const bool standardInput = path == "/dev/stdin";
    std::string room;
    return std::string(readAtMost(standardInput ? openStandardInput() : openRegularFile(path),
                                  limit, base::displayPath(path), room));
}

std::string readWholeFile(const std::filesystem::path& path, std::size_t limit) {
    return readWholeFile(openRegularFile(path), limit, base::displayPath(path));
}

std::string readWholeFile(const OpenedFile& file, std::size_t limit, const std::string& where) {
    const auto size = file.regularSize().value_or(limit);
    if (size > limit) {
        throw ReadError(where, ReadFault::system,
                        "larger than the " + std::to_string(limit) + " bytes it may hold");
    }
    std::string room;
    const auto read = readAtMost(file, static_cast<std::size_t>(size), where, room).size();
    room.resize(read);
    return room;
}

} // namespace pk3
