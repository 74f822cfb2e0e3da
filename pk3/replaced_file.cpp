#include "pk3/replaced_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "pk3/windows_file_handle.hpp"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/system_error.hpp"
#include "pk3/zip_format.hpp"

namespace pk3 {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int error) {
    return std::strerror(error);
}

/// The system's words for the failure the last call reported (errno and, on Windows, the error
/// behind it, cleared with base::clearSystemError() before the call): on Windows Windows' own.
std::string lastReason() {
    return errno != 0 ? base::systemMessage(base::lastSystemError()) : "unknown error";
}

#ifdef _WIN32
std::string windowsReason(DWORD error) {
    return base::systemMessage(std::error_code(static_cast<int>(error), std::system_category()));
}

int createNew(const fs::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return _write(file, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool flushToDisk(int file) {
    return _commit(file) == 0;
}
/// ReplaceFileW keeps the replaced file's attributes and security; a target not there yet is
/// simply renamed to, which MoveFileEx does over an existing file too (the C runtime's rename
/// does not).
bool renameOver(const fs::path& from, const fs::path& to, std::string& reason) {
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        return true;
    }
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    reason = windowsReason(GetLastError());
    return false;
}
/// Why the user may not replace the existing file at `path`: Windows renames over a read-only
/// file no more than it writes into one.
std::optional<std::string> whyNotWritable(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return windowsReason(ERROR_ACCESS_DENIED);
    }
    return std::nullopt;
}
void takeOverMode(int, const fs::path&) {} // ReplaceFileW carries the attributes over
void flushFolder(const fs::path&) {}       // MOVEFILE_WRITE_THROUGH and ReplaceFileW do it
#else
int createNew(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(file, bytes, size));
}
bool flushToDisk(int file) {
    return ::fsync(file) == 0;
}
bool renameOver(const fs::path& from, const fs::path& to, std::string& reason) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    reason = lastReason();
    return false;
}
/// The rename would replace a file the user may not write as well: refused as writing into it
/// would be.
std::optional<std::string> whyNotWritable(const fs::path& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return lastReason();
    }
    return std::nullopt;
}
/// The new file gets the old one's permissions (less set-user-ID and the like) and, where the
/// user may give it, its owner: replacing a file changes its bytes only.
void takeOverMode(int file, const fs::path& old) {
    struct stat status {};
    if (::stat(old.c_str(), &status) != 0) {
        return;
    }
    if (::fchown(file, status.st_uid, status.st_gid) != 0) {
        // Only root may give a file away; the user's own file stays the user's.
    }
    ::fchmod(file, status.st_mode & 0777);
}
/// Makes the rename itself last: the folder's entry is on the disk once this returns. A file
/// system that cannot flush a folder is left as it is.
void flushFolder(const fs::path& folder) {
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
#endif

/// The new files being written, removed when the run is ended from outside (SIGINT, SIGTERM,
/// SIGHUP; on Windows Ctrl+C, Ctrl+Break and closing the console), so that nothing is left
/// beside the target. Fixed slots of fixed size: a signal handler may not allocate or lock.
class PendingFiles {
  public:
    static PendingFiles& instance() {
        static PendingFiles files;
        return files;
    }

    /// Takes note of `path`, being written through `descriptor`; the slot it took, or -1 when
    /// none was free or the path is too long for one (the file then is only removed on the way
    /// out of an ordinary run).
    int add(const fs::path& path, int descriptor) {
        const auto& native = path.native();
        if (native.size() >= kLongest) {
            return -1;
        }
        for (int slot = 0; slot < kSlots; ++slot) {
            bool expected = false;
            if (slots_[slot].taken.compare_exchange_strong(expected, true)) {
                std::copy(native.begin(), native.end(), slots_[slot].path);
                slots_[slot].path[native.size()] = 0;
                slots_[slot].descriptor = descriptor;
                slots_[slot].ready.store(true);
                return slot;
            }
        }
        return -1;
    }

    /// The file of `slot` is closed from now on: a handler only removes it by its name.
    void markClosed(int slot) {
        if (slot >= 0) {
            slots_[slot].descriptor = -1;
        }
    }

    void remove(int slot) {
        if (slot >= 0) {
            slots_[slot].ready.store(false);
            slots_[slot].taken.store(false);
        }
    }

  private:
    static constexpr int kSlots = 8;
    static constexpr std::size_t kLongest = 4096;
    struct Slot {
        std::atomic<bool> taken{false}, ready{false};
        fs::path::value_type path[kLongest];
        int descriptor = -1;
    };

    PendingFiles() { install(); }

    /// Removes every file noted: only calls a signal handler may make.
    static void removeAll() {
        for (auto& slot : instance().slots_) {
            if (slot.ready.load()) {
#ifdef _WIN32
                // Windows removes no file that is open without sharing its deletion.
                if (slot.descriptor >= 0) {
                    _close(slot.descriptor);
                }
                DeleteFileW(slot.path);
#else
                ::unlink(slot.path);
#endif
            }
        }
    }

#ifdef _WIN32
    static BOOL WINAPI onConsoleEvent(DWORD event) {
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
            event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
            removeAll();
        }
        return FALSE; // and the process ends as it would have
    }
    static void install() {
        SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    }
#else
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static inline struct sigaction before_[std::size(kSignals)];

    static void onSignal(int signal) {
        removeAll();
        // Then the signal does what it did before: restored and raised again, it is delivered
        // as the handler returns.
        for (std::size_t index = 0; index < std::size(kSignals); ++index) {
            if (kSignals[index] == signal) {
                ::sigaction(signal, &before_[index], nullptr);
            }
        }
        ::raise(signal);
    }
    static void install() {
        for (std::size_t index = 0; index < std::size(kSignals); ++index) {
            ::sigaction(kSignals[index], nullptr, &before_[index]);
            // A signal the caller ignores (nohup's SIGHUP) stays ignored.
            if (before_[index].sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(kSignals[index], &action, nullptr);
        }
    }
#endif

    Slot slots_[kSlots];
};

} // namespace

fs::path replacedTarget(const fs::path& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    const WindowsFileHandle file(path);
    if (file.get() == INVALID_HANDLE_VALUE) {
        return path; // a link that leads nowhere: replaced itself
    }
    auto resolved = finalPathOf(file.get());
    if (!resolved) {
        return path;
    }
    const auto& final = *resolved;
    // The system's long-path form, \\?\C:\... or \\?\UNC\server\..., back into the usual one.
    if (final.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + final.substr(8);
    }
    if (final.starts_with(L"\\\\?\\")) {
        return final.substr(4);
    }
    return final;
#else
    // As the system resolves a name: at most 40 links on the way (its own limit).
    fs::path at = path;
    for (int link = 0; link < 40; ++link) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) {
            return at;
        }
        const auto to = fs::read_symlink(at, error);
        if (error) {
            return at;
        }
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    throw base::WriteError(path, systemReason(ELOOP));
#endif
}

std::optional<std::uint64_t> hardLinkCount(const fs::path& path) {
#ifdef _WIN32
    const WindowsFileHandle file(path);
    BY_HANDLE_FILE_INFORMATION information{};
    if (file.get() == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return information.nNumberOfLinks;
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_nlink);
#endif
}

ReplacedFile::ReplacedFile(fs::path target)
    : shown_(std::move(target)), target_(replacedTarget(shown_)) {
    if (const auto kind = base::fileKindAt(target_)) {
        if (*kind == base::FileKind::Folder) {
            throw base::WriteError(shown_, systemReason(EISDIR));
        }
        if (*kind != base::FileKind::Regular) {
            throw base::WriteError(shown_, base::kNotRegularFile);
        }
        if (const auto reason = whyNotWritable(target_)) {
            throw base::WriteError(shown_, *reason);
        }
    }
    std::random_device random;
    // A name of its own beside the target, so the rename stays on one file system; a name taken
    // already is tried again with other digits.
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto name = target_.filename();
        name += "." + std::to_string(random() % 1000000000u) + ".part";
        temporary_ = target_.parent_path() / name;
        base::clearSystemError();
        file_ = base::FileDescriptor(createNew(temporary_));
        if (file_.get() >= 0) {
            pending_ = PendingFiles::instance().add(temporary_, file_.get());
            takeOverMode(file_.get(), target_);
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw base::WriteError(shown_, lastReason());
}

ReplacedFile::~ReplacedFile() {
    if (!committed_) {
        PendingFiles::instance().remove(pending_);
        file_ = base::FileDescriptor();
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

void ReplacedFile::write(std::string_view bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        base::clearSystemError();
        const long got = writeSome(file_.get(), bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw base::WriteError(shown_, lastReason());
        }
        written += static_cast<std::size_t>(got);
    }
}

void ReplacedFile::commit() {
    base::clearSystemError();
    // On the disk before the rename, or a crash of the system could leave the target empty.
    if (!flushToDisk(file_.get())) {
        throw base::WriteError(shown_, lastReason());
    }
    // Closing is the last place a write can fail (a full disk on a network drive). Until the
    // rename a signal still removes the file, by its name alone.
    PendingFiles::instance().markClosed(pending_);
    if (!base::closeDescriptor(file_.release())) {
        throw base::WriteError(shown_, lastReason());
    }
    std::string reason;
    if (!renameOver(temporary_, target_, reason)) {
        throw base::WriteError(shown_, reason);
    }
    committed_ = true;
    PendingFiles::instance().remove(pending_);
    flushFolder(target_.parent_path());
}

bool endsWithZipComment(const fs::path& path, std::string_view comment) {
    std::ifstream file(path, std::ios::binary);
    const std::size_t tail = zip::end::kLength + comment.size(); // the end record and its comment
    if (!file.seekg(0, std::ios::end)) {
        return false;
    }
    const auto size = static_cast<std::size_t>(file.tellg());
    if (size < tail || !file.seekg(static_cast<std::streamoff>(size - tail))) {
        return false;
    }
    std::string bytes(tail, '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(tail))) {
        return false;
    }
    const auto byte = [&bytes](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
    };
    const auto length = byte(zip::end::kCommentLength) | byte(zip::end::kCommentLength + 1) << 8;
    return bytes.starts_with(zip::kEndBytes) && length == comment.size() &&
           bytes.substr(zip::end::kLength) == comment;
}

} // namespace pk3
