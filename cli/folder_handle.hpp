#pragma once
// The system's side of the folder walk: one folder held open, listed, and its files and
// subfolders opened by their names. One implementation per system.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pk3/opened_file.hpp"

namespace cli {

/// A path in the system's own characters, as the walk extends and cuts back its one buffer.
using NativePath = std::filesystem::path::string_type;

/// What one folder holds for the walk, in the order the system lists it.
struct FolderListing {
    std::vector<std::string> files;   // regular `.arena` and `.pk3` files, or every regular file
    std::vector<std::string> folders; // subfolders, symbolic links not included
    std::vector<std::string> folderLinks; // symbolic links to folders, listed with every file
};

/// Which files a listing names: a folder's own symbolic links to regular files count as files.
enum class ListedFiles { arenaSources, every };

class FolderHandle {
  public:
    /// Opens the folder at `path` as the user gave it. Throws pk3::ReadError.
    static FolderHandle open(const std::filesystem::path& path);
    /// Opens the subfolder `name` of this folder; `shown` names it in errors (the walk's own path
    /// buffer, made a path only when one is reported). Throws pk3::ReadError.
    FolderHandle openChild(std::string_view name, const NativePath& shown) const;
    /// Lists the folder; `shown` names it in errors. Throws pk3::ReadError.
    FolderListing list(const NativePath& shown,
                       ListedFiles files = ListedFiles::arenaSources) const;
    /// Opens the regular file `name` of this folder for reading; `shown` names it in errors.
    /// Throws pk3::ReadError.
    pk3::OpenedFile openFile(std::string_view name, const std::string& shown) const;
    /// Opens the regular file at `below` (its path below this folder, `/` between its parts) as
    /// the game's file system opens a path, following symbolic links, but never out of this
    /// folder: every part is opened relative to the one before without following a link, and a
    /// link is resolved here, so a link that leads out of the folder, or one swapped in while the
    /// run goes on, cannot make it read a file outside. `shown` names the file in errors. Throws
    /// pk3::ReadError; ReadFault::outsideRoot for a link leading out, naming it.
    pk3::OpenedFile openBelow(std::string_view below, const std::string& shown) const;
    /// The same for the folder at `below`. Throws pk3::ReadError.
    FolderHandle openFolderBelow(std::string_view below, const std::string& shown) const;
    /// What tells the folder from every other (device and inode, or volume and file index);
    /// nothing when the system cannot tell.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> identity() const;
    /// The name as a path below this folder.
    static std::filesystem::path nameAsPath(std::string_view name);

    /// Whether the system's handle of the folder is held.
    bool held() const;
    /// Lets go of the system's handle while folders far below are walked, so a deep tree does
    /// not use up the process's open files.
    void letGo();
    /// Takes the handle back through `child`, one of this folder's subfolders, and makes sure
    /// it is still the same folder. Throws pk3::ReadError when it is not.
    void regainFrom(const FolderHandle& child, const NativePath& shown);

  private:
#ifdef _WIN32
    explicit FolderHandle(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_; // Windows opens by path: its own handles cannot open by name
#else
    /// The descriptor of `below` opened as openBelow() opens it, a folder when `folder`.
    int resolveBelow(std::string_view below, const std::string& shown, bool folder) const;
    explicit FolderHandle(pk3::OpenedFile folder, std::string realPath = {})
        : folder_(std::move(folder)), realPath_(std::move(realPath)) {}
    pk3::OpenedFile folder_;
    std::string realPath_; // of a folder opened by its path: what an absolute link is held to
    // Taken when the handle is let go, to know the folder again: most folders never are.
    unsigned long long device_ = 0, inode_ = 0;
#endif
};

} // namespace cli
