#pragma once
// The map maker's game folder (the root) as `pack` reads it: its loose files and its pk3 files,
// seen as the game's file system sees them, with the loose files read only from inside it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/folder_handle.hpp"
#include "game/game_folder_files.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/read_error.hpp"

namespace cli {

/// The root as the game's file system sees it: the loose files below it and the entries of its
/// pk3 files, each pk3 searched in the game's order (FS_AddGameDirectory), the game's own pk3s
/// stock and every other one another map's. Loose files are read relative to the root's own
/// handle and never through a link that leads out of it.
class RootFolder {
  public:
    /// Walks `root` for `map`'s view of it. `leftOut`: the archive being made, when it sits in
    /// the root. A folder below that cannot be read is said in `notes`; the root itself unread
    /// throws pk3::ReadError.
    RootFolder(std::filesystem::path root, const std::string& map,
               const std::optional<std::filesystem::path>& leftOut,
               std::vector<std::string>& notes);

    game::MapFolder& view() { return *view_; }

    /// A pk3 of the root that is an archive of another kind (RAR, 7-Zip, ...) renamed.
    struct OtherArchive {
        std::string pk3; // its file name
        std::string kind;
    };
    /// Says what listing the pk3s found wrong, once each: a note, or for an archive of another
    /// kind the entry in `others` that its finding is made of.
    void noteProblems(std::vector<std::string>& notes, std::vector<OtherArchive>& others);

    std::filesystem::path pathOf(std::string_view name) const;
    /// The loose file `name` (its path below the root), at most `limit` bytes of it. Throws
    /// pk3::ReadError; ReadFault::outsideRoot for a link that leads out of the root.
    std::string readLoose(std::string_view name, std::size_t limit) const;
    /// The loose file `name` opened for reading, as readLoose() opens it.
    pk3::OpenedFile openLoose(std::string_view name) const;

    /// What opening the loose file `name` tells before it is read: its size, or the link on
    /// its way that leads out of the root. Nothing of either when it cannot be opened at all
    /// (reading it for the archive says why).
    struct LooseFile {
        std::optional<std::uint64_t> size;
        std::optional<pk3::ReadError> outside;
    };
    LooseFile inspect(std::string_view name) const;

    /// The root's pk3 files, in the byte order of their names.
    const std::vector<std::filesystem::path>& pk3Paths() const { return pk3Paths_; }

  private:
    /// Takes the loose files of the walk into `loose` and the root's pk3s (but `leftOut`) into
    /// pk3Paths_, sorted.
    void walk(const std::optional<std::filesystem::path>& leftOut, std::vector<std::string>& notes,
              game::GameFolderFiles::Loose& loose);
    /// The root's pk3s in the game's search order, each opened as the game opens it.
    std::vector<game::GameFolderFiles::Pk3> searchedPk3s() const;

    std::filesystem::path root_;
    FolderHandle handle_;
    std::optional<game::GameFolderFiles> files_;
    std::unique_ptr<game::MapFolder> view_;
    std::vector<std::filesystem::path> pk3Paths_;
};

} // namespace cli
