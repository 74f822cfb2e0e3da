/*
 * On Windows a folder is reached through its path rather than an open system handle, so going down
 * a level only joins a name to that path. Listing sorts entries into files, folders and links to
 * folders, with names in UTF-8 that the opening methods turn back into paths. What is opened by a
 * path below the root is checked afterwards by comparing its final path with the root's. Failures
 * leave as pk3::ReadError, which the folder walk catches and reports.
 */
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "base/system_error.hpp"
#include "base/utf8_path.hpp"
#include "cli/arena_sources.hpp"
#include "cli/folder_handle.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/windows_file_handle.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& shown, const std::error_code& error) {
    throw pk3::ReadError::fromSystem(base::displayPath(shown), error);
}

/// Whether `path` is `folder` or lies below it, letter case aside as Windows compares names.
bool liesBelow(const std::wstring& path, const std::wstring& folder) {
    // The size check comes first because the comparison reads folder.size() characters of `path`.
    if (path.size() < folder.size() ||
        CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                             static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    // An equal prefix must end at a separator: `C:\mapsold` starts with `C:\maps`, but the
    // character at index 7 is `o`, so it is outside. A drive root such as `C:\` already ends in
    // its separator, hence the last test.
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.ends_with(L'\\');
}

std::string utf8Name(const fs::path& path) {
    const auto utf8 = path.filename().u8string();
    return {utf8.begin(), utf8.end()};
}

} // namespace

FolderHandle FolderHandle::open(const fs::path& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        // A path that exists but is a file leaves `error` clear, so an error is supplied for it.
        fail(path, error ? error : std::make_error_code(std::errc::not_a_directory));
    }
    return FolderHandle(path);
}

// Nothing is checked on disk here; a folder that is gone shows up as an error when it is listed.
FolderHandle FolderHandle::openChild(std::string_view name, const NativePath&) const {
    return FolderHandle(path_ / nameAsPath(name));
}

FolderListing FolderHandle::list(const NativePath& shown, ListedFiles files) const {
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator entries(path_, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const auto& entry = *entries;
        std::error_code ignored; // an entry that vanished meanwhile is simply not there
        // is_directory follows links, so a link to a folder passes both tests. It must be caught
        // before the plain folder branch, or the walk would descend through it and could loop.
        if (entry.is_directory(ignored) && entry.is_symlink(ignored)) {
            if (files == ListedFiles::every) {
                listing.folderLinks.push_back(utf8Name(entry.path()));
            }
        } else if (entry.is_directory(ignored)) {
            listing.folders.push_back(utf8Name(entry.path()));
        } else if (entry.is_regular_file(ignored) &&
                   (files == ListedFiles::every || isArenaSource(utf8Name(entry.path())))) {
            listing.files.push_back(utf8Name(entry.path()));
        }
    }
    // A failure to start and one midway both end the loop and arrive here, so a partial listing is
    // never returned.
    if (error) {
        fail(fs::path(shown), error);
    }
    return listing;
}

pk3::OpenedFile FolderHandle::openFile(std::string_view name, const std::string& shown) const {
    const auto path = path_ / nameAsPath(name);
    base::clearSystemError();
    return pk3::regularFileFrom(_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT), shown);
}

pk3::OpenedFile FolderHandle::openBelow(std::string_view below, const std::string& shown) const {
    // Windows opens no file relative to a folder handle: the file is opened by its path, then
    // what was opened is held against the folder, so a link swapped in meanwhile is caught too.
    auto file = pk3::regularFileFrom(
        _wopen((path_ / nameAsPath(below)).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT), shown);
    const auto opened =
        pk3::finalPathOf(reinterpret_cast<HANDLE>(_get_osfhandle(file.descriptor())));
    // The root is resolved as well, since `path_` may be relative or itself run through a link.
    const pk3::WindowsFileHandle folder(path_);
    const auto root = pk3::finalPathOf(folder.get());
    if (!opened || !root || !liesBelow(*opened, *root)) {
        throw pk3::ReadError(shown, pk3::ReadFault::outsideRoot,
                             "it leads to " + (opened ? base::displayPath(*opened) : "a file") +
                                 ", out of the root, through a symbolic link");
    }
    return file;
}

FolderHandle FolderHandle::openFolderBelow(std::string_view below, const std::string& shown) const {
    const auto path = path_ / nameAsPath(below);
    const pk3::WindowsFileHandle opened(path);
    const pk3::WindowsFileHandle folder(path_);
    const auto reached = pk3::finalPathOf(opened.get());
    const auto root = pk3::finalPathOf(folder.get());
    if (!reached || !root || !liesBelow(*reached, *root)) {
        throw pk3::ReadError(shown, pk3::ReadFault::outsideRoot,
                             "it leads to " + (reached ? base::displayPath(*reached) : "a folder") +
                                 ", out of the root, through a symbolic link");
    }
    return FolderHandle(path);
}

// The volume serial and file index together tell whether two paths reach the same folder. The walk
// skips a linked folder when this is empty or already seen.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FolderHandle::identity() const {
    const pk3::WindowsFileHandle folder(path_);
    BY_HANDLE_FILE_INFORMATION information{};
    if (folder.get() == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandle(folder.get(), &information)) {
        return std::nullopt;
    }
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined;
    // high 1 and low 2 give 4294967298.
    return std::pair<std::uint64_t, std::uint64_t>{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

fs::path FolderHandle::nameAsPath(std::string_view name) {
    // The char8_t string makes the path read the bytes as UTF-8 instead of the active code page.
    return std::u8string(name.begin(), name.end());
}

// With no handle to give up, the walk never needs to call regainFrom on the way back up.
bool FolderHandle::held() const {
    return true;
}

void FolderHandle::letGo() {}

void FolderHandle::regainFrom(const FolderHandle&, const NativePath&) {}

} // namespace cli
