#include "cli/root_folder.hpp"

#include <algorithm>

#include "base/utf8_path.hpp"
#include "cli/arena_sources.hpp"
#include "cli/folder_walk.hpp"
#include "cli/retail_opening.hpp"
#include "game/game_paths.hpp"
#include "game/misplaced_files.hpp"
#include "pk3/pk3_reader.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

/// The longest path below the root that the game can open as a loose file: FS_BuildOSPath
/// joins the base folder, the game folder and the path in MAX_OSPATH (256) bytes, so a file
/// further down is never loaded and its folders need not be walked.
constexpr std::size_t kMaxOsPath = 256;

/// The kind of archive other than zip the file at `path` starts as, by its signature; nothing
/// when it is none or cannot be read.
std::optional<std::string> otherArchiveKind(const fs::path& path) {
    // The signatures lie in the first 512 bytes (a tar's at 257).
    constexpr std::size_t kHeadBytes = 512;
    try {
        std::string room;
        const auto head =
            pk3::readAtMost(pk3::openRegularFile(path), kHeadBytes, base::displayPath(path), room);
        if (const auto kind = game::misplaced::otherArchiveKind(head)) {
            return std::string(*kind);
        }
    } catch (const pk3::ReadError&) {
    }
    return std::nullopt;
}

} // namespace

RootFolder::RootFolder(fs::path root, const std::string& map,
                       const std::optional<fs::path>& leftOut, std::vector<std::string>& notes)
    : root_(std::move(root)), handle_(FolderHandle::open(root_)) {
    game::GameFolderFiles::Loose loose;
    walk(leftOut, notes, loose);
    loose.read = [this](const std::string& name, std::size_t limit) -> pk3::EntryBytes {
        try {
            return {readLoose(name, limit), {}};
        } catch (const pk3::ReadError& error) {
            // Its path is named too: the findings of a loose file name it by its entry.
            return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::systemReading, 0, error.what()}};
        }
    };
    files_.emplace(searchedPk3s(), std::move(loose));
    view_ = files_->mapView(map, std::nullopt);
}

void RootFolder::walk(const std::optional<fs::path>& leftOut, std::vector<std::string>& notes,
                      game::GameFolderFiles::Loose& loose) {
    // The same walk as check's: one path, the folders on the way down and nothing more.
    walkFolder(
        root_,
        [&](const WalkedFolder& folder) {
            const auto below = folder.below();
            for (const auto& file : folder.files()) {
                if (below.empty() && isPk3(file)) {
                    std::error_code error;
                    const auto path = folder.pathOf(file);
                    if (!leftOut || !fs::equivalent(path, *leftOut, error)) {
                        pk3Paths_.push_back(path);
                    }
                    continue;
                }
                auto name = below + file;
                if (name.size() >= kMaxOsPath) {
                    continue;
                }
                // Two loose names that differ in letter case only: the first in byte order, so
                // a run takes the same one every time.
                auto [at, added] = loose.files.try_emplace(game::paths::pathKey(name), name);
                if (!added && name < at->second) {
                    at->second = std::move(name);
                }
            }
        },
        [&](const pk3::ReadError& error) {
            if (error.where() == base::displayPath(root_)) {
                throw error;
            }
            notes.push_back(std::string(error.what()) +
                            "; the files below it are taken as not there");
        },
        {.everyFile = true, .longestBelow = kMaxOsPath, .followLinksInside = true});
    std::sort(pk3Paths_.begin(), pk3Paths_.end());
}

std::vector<game::GameFolderFiles::Pk3> RootFolder::searchedPk3s() const {
    std::vector<std::string> names;
    for (const auto& path : pk3Paths_) {
        names.push_back(base::displayPath(path.filename()));
    }
    std::vector<game::GameFolderFiles::Pk3> searched;
    for (const auto index : game::paths::pakSearchOrder(names).searched) {
        const auto path = pk3Paths_[index];
        searched.push_back({names[index], openAsRetail(path), game::isStockPk3Name(names[index])});
    }
    return searched;
}

void RootFolder::noteProblems(std::vector<std::string>& notes, std::vector<OtherArchive>& others) {
    using Kind = game::GameFolderFiles::ListingProblem::Kind;
    for (const auto& problem : files_->takeProblems()) {
        const auto path = root_ / base::pathFromUtf8(problem.pk3);
        if (problem.kind == Kind::cutShort) {
            notes.push_back(base::displayPath(path) + ": " + pk3::describe(problem.detail) +
                            "; the entries after that point are taken as not there");
        } else if (const auto kind = otherArchiveKind(path)) {
            others.push_back({problem.pk3, *kind});
        } else {
            notes.push_back(base::displayPath(path) + ": the game cannot open it either (" +
                            pk3::describe(problem.detail) + "); nothing is taken from it");
        }
    }
}

fs::path RootFolder::pathOf(std::string_view name) const {
    return root_ / base::pathFromUtf8(name);
}

std::string RootFolder::readLoose(std::string_view name, std::size_t limit) const {
    return pk3::readWholeFile(openLoose(name), limit, base::displayPath(pathOf(name)));
}

pk3::OpenedFile RootFolder::openLoose(std::string_view name) const {
    return handle_.openBelow(name, base::displayPath(pathOf(name)));
}

RootFolder::LooseFile RootFolder::inspect(std::string_view name) const {
    try {
        return {openLoose(name).regularSize(), std::nullopt};
    } catch (const pk3::ReadError& error) {
        if (error.fault() == pk3::ReadFault::outsideRoot) {
            return {std::nullopt, error};
        }
    }
    return {};
}

} // namespace cli
