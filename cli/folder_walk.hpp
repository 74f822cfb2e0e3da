#pragma once
// Walking a folder tree for the arena files and pk3 archives in it, one folder at a time: only
// the folders on the way down are held, never a list of the whole tree, and files are opened
// relative to their folder, so a tree of any depth and size is walked in the same little memory.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_path.hpp"
#include "pk3/opened_file.hpp"

namespace cli {

class FolderHandle;
enum class ListedFiles;

/// One folder reached by the walk, with its own regular `.arena` and `.pk3` files. It lives as
/// long as its visit: its path is the walk's own buffer, which the walk extends and cuts back.
class WalkedFolder {
  public:
    WalkedFolder(const FolderHandle& handle, const std::filesystem::path::string_type& path,
                 std::size_t rootPrefix, std::string_view name, std::vector<std::string> files);

    /// The folder as the walk reached it: the path it was given with the names below it.
    std::filesystem::path path() const { return path_; }
    /// The last part of path() in UTF-8 (as path().filename() gives it), known without making
    /// the path: a walk thousands of levels deep asks it of every folder.
    std::string_view name() const { return name_; }
    /// The folder's path below the walk's root in UTF-8 with `/` between folders, ending in
    /// `/`; empty for the root itself.
    std::string below() const;
    /// The names of the folder's `.arena`, `.pk3` and `.zip` files (letter case of the
    /// extension ignored), or of all its regular files as the walk was asked, sorted byte by
    /// byte; UTF-8 on Windows. Symbolic links to such files count.
    const std::vector<std::string>& files() const { return files_; }
    /// path() with one of files() below it.
    std::filesystem::path pathOf(std::string_view name) const;
    /// pathOf() in UTF-8, for messages.
    std::string shownPathOf(std::string_view name) const {
        return shownPrefix_ + std::string(name);
    }
    /// Opens one of files() for reading relative to the folder, so no path longer than the name
    /// reaches the system. Throws pk3::ReadError when it cannot be opened or is no longer a regular
    /// file.
    pk3::OpenedFile open(std::string_view name) const;

  private:
    const FolderHandle& handle_;
    const std::filesystem::path::string_type& path_;
    std::size_t rootPrefix_; // how much of path_ is the root with a separator after it
    std::string_view name_;
    std::vector<std::string> files_;
    std::string shownPrefix_; // the folder with a separator after it, made when it has files
};

/// Called once for every folder of the walk, before any folder below it.
using FolderVisitor = std::function<void(const WalkedFolder&)>;
/// Called for a folder that cannot be read ("cannot read DIR: Permission denied"); the walk goes
/// on without it.
using WalkProblem = std::function<void(const pk3::ReadError&)>;

/// How much of the tree a walk lists.
struct WalkScope {
    /// Every regular file of each folder, or only its `.arena`, `.pk3` and `.zip` files.
    bool everyFile = false;
    /// Folders whose path below the root (with `/` between folders) is this long or longer are
    /// neither visited nor walked: a caller that can use no longer path is spared them.
    std::size_t longestBelow = static_cast<std::size_t>(-1);
    /// Follow symbolic links to folders that lead to a folder inside the root, as the game's
    /// file system follows them: each such folder once through a link, and no link inside one
    /// reached so, so the walk stays within twice the tree. A link leading out is a problem.
    bool followLinksInside = false;
};

/// Visits `root` and every folder below it, depth first: a folder's files are handed over
/// first, then its subfolders are walked in the byte order of their names, so a run reports in
/// the same order every time. Symbolic links to folders are not followed (unless `scope` says
/// so, and then only inside the root), so a loop of links cannot make the walk endless.
void walkFolder(const std::filesystem::path& root, const FolderVisitor& visit,
                const WalkProblem& problem, WalkScope scope = {});

} // namespace cli
