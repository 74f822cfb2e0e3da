#include "cli/folder_walk.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "base/ascii_case.hpp"
#include "cli/folder_handle.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

/// Folders held open at once on the way down; the ones above are let go and taken back on the
/// way up, so a tree of thousands of levels stays within the process's open files.
constexpr std::size_t kHeldFolders = 64;

/// A folder on the way down, with the subfolders still to walk.
struct Frame {
    FolderHandle folder;
    std::vector<std::string> subfolders; // then the links to folders that are followed
    std::size_t next = 0;
    NativePath::size_type pathLength = 0; // of the walk's path while in this folder
    std::size_t firstLink = 0;            // where the links start in `subfolders`
    bool throughLink = false;             // reached through a link to a folder
};

/// The walk keeps one path, which it extends by a name on the way down and cuts back on the way
/// up: a path of thousands of levels is never copied or taken apart per level, so the walk's
/// time grows with the number of folders, not with their depth squared.
class Walk {
  public:
    Walk(const fs::path& root, const FolderVisitor& visit, const WalkProblem& problem,
         WalkScope scope)
        : root_(root), path_(root.native()), visit_(visit), problem_(problem), scope_(scope) {
        // The root joined to a name as `/` joins them (a separator unless the root ends in one,
        // or is a drive alone); below it every path ends in a name, so a separator always goes.
        const fs::path::string_type probe(1, 'x');
        rootPrefix_ = (root / probe).native();
        rootPrefix_.pop_back();
    }

    void run() {
        try {
            if (scope_.followLinksInside) {
                rootHandle_.emplace(FolderHandle::open(root_));
            }
            enter(FolderHandle::open(root_), base::displayPath(root_.filename()), false);
        } catch (const pk3::ReadError& error) {
            problem_(error);
            return;
        }
        while (!frames_.empty()) {
            auto& top = frames_.back();
            if (top.next == top.subfolders.size()) {
                leave();
                continue;
            }
            const bool link = top.next >= top.firstLink;
            const bool throughLink = top.throughLink || link;
            const auto& name = top.subfolders[top.next++];
            extend(name);
            if (path_.size() - rootPrefix_.size() >= scope_.longestBelow) {
                path_.resize(top.pathLength);
                continue;
            }
            try {
                auto folder = link ? linkedFolder() : top.folder.openChild(name, path_);
                if (folder) {
                    enter(std::move(*folder), name, throughLink);
                } else {
                    path_.resize(frames_.back().pathLength);
                }
            } catch (const pk3::ReadError& error) {
                problem_(error);
                path_.resize(frames_.back().pathLength);
            }
        }
    }

  private:
    /// The folder the link at the walk's path leads to, opened from the root so that it never
    /// leads out of it; nothing for a folder walked through a link already, so that links
    /// cannot make the walk loop or grow past twice the tree. Throws pk3::ReadError.
    std::optional<FolderHandle> linkedFolder() {
        const auto generic = fs::path(path_.substr(rootPrefix_.size())).generic_u8string();
        auto folder = rootHandle_->openFolderBelow(std::string(generic.begin(), generic.end()),
                                                   base::displayPath(fs::path(path_)));
        const auto identity = folder.identity();
        if (!identity || !linked_.insert(*identity).second) {
            return std::nullopt;
        }
        return folder;
    }

    void extend(std::string_view name) {
        if (path_.size() == root_.native().size()) {
            path_ = rootPrefix_;
        } else {
            path_ += fs::path::preferred_separator;
        }
        path_ += FolderHandle::nameAsPath(name).native();
    }

    /// `throughLink`: the folder is reached through a link to a folder, whose links are not
    /// followed in turn.
    void enter(FolderHandle folder, std::string_view name, bool throughLink) {
        auto listing =
            folder.list(path_, scope_.everyFile ? ListedFiles::every : ListedFiles::arenaSources);
        std::sort(listing.files.begin(), listing.files.end());
        visit_(WalkedFolder(folder, path_, frames_.empty() ? path_.size() : rootPrefix_.size(),
                            name, std::move(listing.files)));
        if (!scope_.followLinksInside || throughLink) {
            listing.folderLinks.clear();
        }
        if (listing.folders.empty() && listing.folderLinks.empty()) {
            path_.resize(frames_.empty() ? 0 : frames_.back().pathLength);
            return;
        }
        std::sort(listing.folders.begin(), listing.folders.end());
        std::sort(listing.folderLinks.begin(), listing.folderLinks.end());
        const auto firstLink = listing.folders.size();
        listing.folders.insert(listing.folders.end(), listing.folderLinks.begin(),
                               listing.folderLinks.end());
        if (frames_.size() >= kHeldFolders) {
            frames_[frames_.size() - kHeldFolders].folder.letGo();
        }
        frames_.push_back({std::move(folder), std::move(listing.folders), 0, path_.size(),
                           firstLink, throughLink});
    }

    /// Back up to the parent of the folder just walked, taking the parent's handle back if it
    /// was let go.
    void leave() {
        const auto done = std::move(frames_.back());
        frames_.pop_back();
        if (frames_.empty()) {
            return;
        }
        path_.resize(frames_.back().pathLength);
        if (frames_.back().folder.held()) {
            return;
        }
        try {
            frames_.back().folder.regainFrom(done.folder, path_);
        } catch (const pk3::ReadError& error) {
            // Without this folder the ones above it that were let go cannot be reached either;
            // the walk goes on from the nearest one still held.
            problem_(error);
            while (!frames_.empty() && !frames_.back().folder.held()) {
                frames_.pop_back();
            }
            if (!frames_.empty()) {
                path_.resize(frames_.back().pathLength);
            }
        }
    }

    const fs::path& root_;
    NativePath path_;
    NativePath rootPrefix_;
    const FolderVisitor& visit_;
    const WalkProblem& problem_;
    WalkScope scope_;
    std::vector<Frame> frames_;
    std::optional<FolderHandle> rootHandle_; // the root held apart, to open links from
    std::set<std::pair<std::uint64_t, std::uint64_t>> linked_; // folders entered through links
};

} // namespace

WalkedFolder::WalkedFolder(const FolderHandle& handle, const NativePath& path,
                           std::size_t rootPrefix, std::string_view name,
                           std::vector<std::string> files)
    : handle_(handle), path_(path), rootPrefix_(rootPrefix), name_(name), files_(std::move(files)),
      shownPrefix_(files_.empty() ? std::string() : base::displayPath(fs::path(path_) / "")) {}

std::string WalkedFolder::below() const {
    if (rootPrefix_ >= path_.size()) {
        return {};
    }
    const auto generic = fs::path(path_.substr(rootPrefix_)).generic_u8string();
    return std::string(generic.begin(), generic.end()) + "/";
}

fs::path WalkedFolder::pathOf(std::string_view name) const {
    return fs::path(path_) / FolderHandle::nameAsPath(name);
}

pk3::OpenedFile WalkedFolder::open(std::string_view name) const {
    return handle_.openFile(name, shownPathOf(name));
}

void walkFolder(const fs::path& root, const FolderVisitor& visit, const WalkProblem& problem,
                WalkScope scope) {
    Walk(root, visit, problem, scope).run();
}

} // namespace cli
