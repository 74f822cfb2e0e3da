/*
 * Writes a file under a temporary name and renames it into place, and recognises a zip archive by
 * the comment at its end. The constructor creates the temporary file, write() fills it, and
 * commit() closes it and then renames it; the destructor removes it unless committed_ is set. The
 * two platform branches supply the same three helpers, so the class itself has no platform code.
 * Failures are reported against the target, not the temporary name.
 */
#include "pk3/replaced_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pk3 {
namespace {

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

#ifdef _WIN32
// _O_EXCL makes a taken name fail with EEXIST, which the constructor's retry relies on. _O_BINARY
// keeps the C runtime from turning LF into CR LF.
int createNew(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    // _write takes an unsigned count and returns an int, so one call is held to 1 GiB; write()
    // loops over the rest.
    return _write(file, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
/// MoveFileEx replaces an existing target, which the C runtime's rename does not.
bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string& reason) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    reason = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
    return false;
}
#else
int createNew(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(file, bytes, size));
}
bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string& reason) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    reason = systemReason(errno);
    return false;
}
#endif

} // namespace

ReplacedFile::ReplacedFile(std::filesystem::path target) : target_(std::move(target)) {
    std::random_device random;
    // A name of its own beside the target, so the rename stays on one file system; a name taken
    // already is tried again with other digits.
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto name = target_.filename();
        name += "." + std::to_string(random() % 1000000000u) + ".part";
        temporary_ = target_.parent_path() / name;
        // Cleared so that a failure which sets no errno is reported as "unknown error", not with a
        // stale reason.
        errno = 0;
        file_ = arena::FileDescriptor(createNew(temporary_));
        if (file_.get() >= 0) {
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw arena::WriteError(target_, systemReason(errno));
}

ReplacedFile::~ReplacedFile() {
    if (!committed_) {
        // Closed before the removal, since Windows does not delete a file the C runtime still
        // holds open.
        file_ = arena::FileDescriptor();
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void ReplacedFile::write(std::string_view bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        errno = 0;
        const long got = writeSome(file_.get(), bytes.data() + written, bytes.size() - written);
        // A signal came before any byte was written; the same piece is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, or the loop would run forever without progress.
        if (got <= 0) {
            throw arena::WriteError(target_, systemReason(errno));
        }
        written += static_cast<std::size_t>(got);
    }
}

void ReplacedFile::commit() {
    // release() gives the descriptor up, so the destructor cannot close it a second time. If
    // closing or renaming throws, committed_ is still false and the temporary file is removed.
    errno = 0;
    // Closing is the last place a write can fail (a full disk on a network drive).
    if (!arena::closeDescriptor(file_.release())) {
        throw arena::WriteError(target_, systemReason(errno));
    }
    std::string reason;
    if (!renameOver(temporary_, target_, reason)) {
        throw arena::WriteError(target_, reason);
    }
    committed_ = true;
}

bool endsWithZipComment(const std::filesystem::path& path, std::string_view comment) {
    std::ifstream file(path, std::ios::binary);
    const std::size_t tail = 22 + comment.size(); // the end record and its comment
    if (!file.seekg(0, std::ios::end)) {
        return false;
    }
    const auto size = static_cast<std::size_t>(file.tellg());
    // The size test comes first because size - tail is unsigned and would wrap for a short file.
    if (size < tail || !file.seekg(static_cast<std::streamoff>(size - tail))) {
        return false;
    }
    std::string bytes(tail, '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(tail))) {
        return false;
    }
    // The comment length is the record's last two fixed bytes, low byte first: 23 characters are
    // stored as 0x17 0x00, and tail is then 45.
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[20])) |
                        static_cast<std::size_t>(static_cast<unsigned char>(bytes[21])) << 8;
    return bytes.starts_with("PK\x05\x06") && length == comment.size() &&
           bytes.substr(22) == comment;
}

} // namespace pk3
