#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/utf8_path.hpp"
#include "cli/arena_sources.hpp"
#include "cli/folder_handle.hpp"
#include "pk3/opened_file.hpp"

namespace cli {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

[[noreturn]] void fail(const std::filesystem::path& shown, int error) {
    throw pk3::ReadError::fromErrno(base::displayPath(shown), error);
}

[[noreturn]] void fail(const NativePath& shown, int error) {
    fail(std::filesystem::path(shown), error);
}

base::DescriptorStatus statusOf(const pk3::OpenedFile& folder, const NativePath& shown) {
    const auto status = base::statusOf(folder.descriptor());
    if (!status) {
        fail(shown, errno);
    }
    return *status;
}

enum class Kind { folder, folderLink, arenaSource, other };

/// Adds the parts of `path` to `parts` the first part last, so that the next one to open is
/// always at the back.
void pushParts(std::vector<std::string>& parts, std::string_view path) {
    for (std::size_t end = path.size(); end != std::string_view::npos;) {
        const auto slash = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
        const auto start = slash == std::string_view::npos ? 0 : slash + 1;
        parts.emplace_back(path.substr(start, end - start));
        end = slash;
    }
}

/// The error of `below` leading out of the root: through `link` to `target`, the last link
/// followed on the way, or by its name alone when `link` is empty.
pk3::ReadError outsideRoot(const std::string& shown, std::string_view below,
                           const std::string& link, const std::string& target) {
    if (link.empty()) {
        return pk3::ReadError(shown, pk3::ReadFault::outsideRoot, "its name leads out of the root");
    }
    const auto named = link == below ? std::string("it is a symbolic link")
                                     : base::displayPath(link) + " on the way is a symbolic link";
    return pk3::ReadError(shown, pk3::ReadFault::outsideRoot,
                          named + " to " + target + ", which leads out of the root");
}

/// The target of the symbolic link `part` of the folder `at`. When `part` is no link, the
/// error `opened` (why opening it failed) is thrown.
std::string linkTarget(int at, const std::string& part, const std::string& shown, int opened) {
    char to[PATH_MAX];
    const auto length = ::readlinkat(at, part.c_str(), to, sizeof to);
    if (length < 0) {
        throw pk3::ReadError::fromErrno(shown, opened);
    }
    return std::string(to, static_cast<std::size_t>(length));
}

/// An absolute link's `target` as the path below the folder whose real path is `real`;
/// nothing when it names neither that folder nor a path below it.
std::optional<std::string_view> belowRealPath(std::string_view target, std::string_view real) {
    if (real.empty() || !target.starts_with(real) ||
        (target.size() > real.size() && target[real.size()] != '/')) {
        return std::nullopt;
    }
    target.remove_prefix(real.size());
    return target;
}

/// What an entry is for the walk. The listing's own type saves a stat() for most entries;
/// a link to a file counts as the file; a link to a folder is listed apart, and only when every
/// file is asked for (a root, whose walk follows such links only inside it).
Kind kindOf(int folder, const dirent64& entry, ListedFiles files) {
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..") {
        return Kind::other;
    }
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return Kind::other; // gone meanwhile: simply not there
        }
        type = S_ISDIR(status.st_mode)   ? DT_DIR
               : S_ISLNK(status.st_mode) ? DT_LNK
               : S_ISREG(status.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
        return Kind::folder;
    }
    if (type == DT_LNK && files == ListedFiles::every) {
        struct stat status {};
        if (::fstatat(folder, entry.d_name, &status, 0) != 0) {
            return Kind::other;
        }
        return S_ISDIR(status.st_mode)   ? Kind::folderLink
               : S_ISREG(status.st_mode) ? Kind::arenaSource
                                         : Kind::other;
    }
    if (files == ListedFiles::arenaSources && !isArenaSource(name)) {
        return Kind::other;
    }
    if (type == DT_LNK) {
        struct stat status {};
        const bool regular =
            ::fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
        return regular ? Kind::arenaSource : Kind::other;
    }
    return type == DT_REG ? Kind::arenaSource : Kind::other;
}

} // namespace

FolderHandle FolderHandle::open(const std::filesystem::path& path) {
    pk3::OpenedFile folder(::open(path.c_str(), kFolderFlags));
    if (folder.descriptor() < 0) {
        fail(path, errno);
    }
    std::error_code ignored;
    auto real = std::filesystem::canonical(path, ignored).native();
    return FolderHandle(std::move(folder), std::move(real));
}

FolderHandle FolderHandle::openChild(std::string_view name, const NativePath& shown) const {
    const std::string own(name);
    pk3::OpenedFile folder(::openat(folder_.descriptor(), own.c_str(), kFolderFlags | O_NOFOLLOW));
    if (folder.descriptor() < 0) {
        fail(shown, errno);
    }
    return FolderHandle(std::move(folder));
}

FolderListing FolderHandle::list(const NativePath& shown, ListedFiles files) const {
    // Read straight from the folder's own descriptor (getdents64): a folder is listed once,
    // right after it is opened, and a DIR stream would cost a duplicate descriptor, its status
    // and a buffer of its own for every folder of the walk.
    alignas(dirent64) char entries[16384];
    FolderListing listing;
    for (;;) {
        const auto got = ::getdents64(folder_.descriptor(), entries, sizeof entries);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(shown, errno);
        }
        if (got == 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto& entry = *reinterpret_cast<const dirent64*>(entries + at);
            at += entry.d_reclen;
            switch (kindOf(folder_.descriptor(), entry, files)) {
            case Kind::folder:
                listing.folders.emplace_back(entry.d_name);
                break;
            case Kind::folderLink:
                listing.folderLinks.emplace_back(entry.d_name);
                break;
            case Kind::arenaSource:
                listing.files.emplace_back(entry.d_name);
                break;
            case Kind::other:
                break;
            }
        }
    }
    return listing;
}

pk3::OpenedFile FolderHandle::openFile(std::string_view name, const std::string& shown) const {
    const std::string own(name);
    // Not blocking: a file swapped for a FIFO since the listing must not hang the walk.
    return pk3::regularFileFrom(
        ::openat(folder_.descriptor(), own.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), shown);
}

pk3::OpenedFile FolderHandle::openBelow(std::string_view below, const std::string& shown) const {
    return pk3::regularFileFrom(resolveBelow(below, shown, false), shown);
}

FolderHandle FolderHandle::openFolderBelow(std::string_view below, const std::string& shown) const {
    return FolderHandle(pk3::OpenedFile(resolveBelow(below, shown, true)));
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> FolderHandle::identity() const {
    const auto status = base::statusOf(folder_.descriptor());
    if (!status) {
        return std::nullopt;
    }
    return std::pair{status->device, status->inode};
}

int FolderHandle::resolveBelow(std::string_view below, const std::string& shown,
                               bool folder) const {
    // The parts still to open, the next one last; a link's target takes its place.
    std::vector<std::string> parts;
    pushParts(parts, below);
    std::vector<pk3::OpenedFile> folders; // the folders on the way, below this one
    std::string link, target;             // the last link followed, for a message
    std::string walked;                   // the path below this folder as opened so far
    for (int links = 0; !parts.empty();) {
        const auto part = std::move(parts.back());
        parts.pop_back();
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (folders.empty()) {
                throw outsideRoot(shown, below, link, target);
            }
            folders.pop_back();
            walked.resize(walked.rfind('/') == std::string::npos ? 0 : walked.rfind('/'));
            continue;
        }
        const int at = folders.empty() ? folder_.descriptor() : folders.back().descriptor();
        const bool last = parts.empty();
        // Never through a link: one is read and resolved below, as the system would resolve it.
        const int descriptor =
            ::openat(at, part.c_str(),
                     (last ? O_RDONLY | O_CLOEXEC | O_NONBLOCK : kFolderFlags) | O_NOFOLLOW);
        const int error = errno;
        const auto here = walked.empty() ? part : walked + "/" + part;
        if (descriptor >= 0) {
            if (last) {
                return descriptor;
            }
            folders.emplace_back(descriptor);
            walked = here;
            continue;
        }
        target = linkTarget(at, part, shown, error);
        if (++links > 40) { // the system's own limit of links on the way
            throw pk3::ReadError::fromErrno(shown, ELOOP);
        }
        link = here;
        std::string_view rest = target;
        if (rest.starts_with('/')) {
            const auto inside = belowRealPath(rest, realPath_);
            if (!inside) {
                throw outsideRoot(shown, below, link, target);
            }
            rest = *inside;
            folders.clear();
            walked.clear();
        }
        pushParts(parts, rest);
    }
    if (folder) {
        // The path ends in this folder itself, or one on the way.
        return ::fcntl(folders.empty() ? folder_.descriptor() : folders.back().descriptor(),
                       F_DUPFD_CLOEXEC, 0);
    }
    throw pk3::ReadError(shown, pk3::ReadFault::folder);
}

std::filesystem::path FolderHandle::nameAsPath(std::string_view name) {
    return std::string(name);
}

bool FolderHandle::held() const {
    return folder_.descriptor() >= 0;
}

void FolderHandle::letGo() {
    if (const auto status = base::statusOf(folder_.descriptor())) {
        device_ = status->device;
        inode_ = status->inode;
    }
    folder_ = pk3::OpenedFile(-1);
}

void FolderHandle::regainFrom(const FolderHandle& child, const NativePath& shown) {
    pk3::OpenedFile folder(::openat(child.folder_.descriptor(), "..", kFolderFlags));
    if (folder.descriptor() < 0) {
        fail(shown, errno);
    }
    const auto status = statusOf(folder, shown);
    if (status.device != device_ || status.inode != inode_) {
        throw pk3::ReadError(base::displayPath(shown), pk3::ReadFault::folderMoved);
    }
    folder_ = std::move(folder);
}

} // namespace cli
