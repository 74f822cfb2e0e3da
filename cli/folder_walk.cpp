#include "cli/folder_walk.hpp"

#include <algorithm>

#include "arena/ascii_case.hpp"
#include "cli/folder_handle.hpp"
#include "game/arena_reader.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

/// Folders held open at once on the way down; the ones above are let go and taken back on the
/// way up, so a tree of thousands of levels stays within the process's open files.
constexpr std::size_t kHeldFolders = 64;

/// A folder on the way down, with the subfolders still to walk.
struct Frame {
    FolderHandle folder;
    std::vector<std::string> subfolders;
    std::size_t next = 0;
    fs::path::string_type::size_type pathLength = 0; // of the walk's path while in this folder
};

class Walk {
  public:
    Walk(const fs::path& root, const FolderVisitor& visit, const WalkProblem& problem)
        : path_(root), visit_(visit), problem_(problem) {}

    void run() {
        try {
            enter(FolderHandle::open(path_));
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
            const auto& name = top.subfolders[top.next++];
            path_ /= FolderHandle::nameAsPath(name);
            try {
                enter(top.folder.openChild(name, path_));
            } catch (const pk3::ReadError& error) {
                problem_(error);
                path_ = truncated(frames_.back().pathLength);
            }
        }
    }

  private:
    void enter(FolderHandle folder) {
        auto listing = folder.list(path_);
        std::sort(listing.files.begin(), listing.files.end());
        visit_(WalkedFolder(folder, path_, std::move(listing.files)));
        if (listing.folders.empty()) {
            path_ = truncated(frames_.empty() ? 0 : frames_.back().pathLength);
            return;
        }
        std::sort(listing.folders.begin(), listing.folders.end());
        if (frames_.size() >= kHeldFolders) {
            frames_[frames_.size() - kHeldFolders].folder.letGo();
        }
        frames_.push_back(
            {std::move(folder), std::move(listing.folders), 0, path_.native().size()});
    }

    /// Back up to the parent of the folder just walked, taking the parent's handle back if it
    /// was let go.
    void leave() {
        const auto done = std::move(frames_.back());
        frames_.pop_back();
        if (frames_.empty()) {
            return;
        }
        path_ = truncated(frames_.back().pathLength);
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
                path_ = truncated(frames_.back().pathLength);
            }
        }
    }

    fs::path truncated(fs::path::string_type::size_type length) const {
        return fs::path(path_.native().substr(0, length));
    }

    fs::path path_;
    const FolderVisitor& visit_;
    const WalkProblem& problem_;
    std::vector<Frame> frames_;
};

} // namespace

fs::path WalkedFolder::pathOf(std::string_view name) const {
    return path_ / FolderHandle::nameAsPath(name);
}

pk3::OpenedFile WalkedFolder::open(std::string_view name) const {
    return handle_.openFile(name, shownPathOf(name));
}

void walkFolder(const fs::path& root, const FolderVisitor& visit, const WalkProblem& problem) {
    Walk(root, visit, problem).run();
}

bool isPk3(std::string_view name) {
    return arena::endsWithIgnoringCase(name, ".pk3");
}

bool isArenaSource(std::string_view name) {
    return arena::endsWithIgnoringCase(name, ".arena") || arena::endsWithIgnoringCase(name, ".pk3");
}

} // namespace cli
