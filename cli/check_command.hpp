#pragma once
// `rtcw-arena check`: arena files, pk3 archives, folders and standard input held against the way
// the game reads arena files, each finding reported with its rule's code.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_context.hpp"
#include "cli/map_reads.hpp"
#include "cli/reporter.hpp"
#include "game/arena_check.hpp"
#include "game/game_folder_files.hpp"
#include "game/map_pack.hpp"
#include "pk3/pk3_reader.hpp"

namespace CLI {
class App;
}

namespace cli {

/// The name standard input goes by in findings.
inline constexpr std::string_view kStandardInputName = "<stdin>";

/// One run of checks: the arena limit of the game and the counts for the summary run across
/// every path it is given.
class CheckRun {
  public:
    /// One file of a game folder outside its pk3 files: its path below the folder as the game
    /// names it ("scripts/beach.arena"), and where it is.
    struct LooseFile {
        std::string entry;
        std::filesystem::path path;
    };

    /// Findings go to `reporter`, except those of the rules whose codes are in `ignored` and
    /// those that hold for none of the builds `checked`.
    explicit CheckRun(Reporter& reporter, std::set<std::string> ignored = {},
                      game::BuildSet checked = game::BuildSet::all())
        : reporter_(reporter), ignored_(std::move(ignored)) {
        totals_.builds = checked;
    }

    /// Checks an arena file, a pk3 or a zip (by its extension) or every one of those below a
    /// folder; "-" is standard input, read as one arena file. A zip, and a folder named like a
    /// pk3, get a finding that the game loads neither.
    void checkPath(const std::filesystem::path& path);
    /// Checks one file as arena text, whatever its name; one that is a zip archive (a pk3 under
    /// another name) is named so and checked as a pk3.
    void checkArenaFile(const std::filesystem::path& path);
    /// Checks a pk3 as the game reads it, as if it were the only one of its folder.
    void checkPk3(const std::filesystem::path& path);
    /// Checks every arena file and pk3 below a folder, folder by folder; an unreadable folder
    /// or file is reported and the rest is still checked.
    void checkFolder(const std::filesystem::path& folder);
    /// Checks one arena file from standard input, named kStandardInputName.
    void checkStandardInput();
    /// Checks arena text that is named `where` in findings; `fileName` (empty: none) is the
    /// file name a `map` is held against.
    void checkArenaBytes(const std::string& where, const std::string& fileName,
                         std::string_view bytes);

    /// Reports findings about `file` (or its archive entry `entry`) as the checks report theirs,
    /// counted and left out alike: for findings made outside the checks, such as write's.
    void report(std::string_view file, std::string_view entry,
                const std::vector<game::Diagnostic>& found, const RelatedPlace* related = nullptr);

    /// Where the files a map uses are looked for besides its own pk3: `folders` are the game
    /// folders to find the game's own pk3s in when a pk3's folder holds none, in turn (--game,
    /// then the usual places); `stock` names further pk3s that count as the game's own (a
    /// mod's, --stock).
    void setGameFolders(std::vector<std::filesystem::path> folders, std::vector<std::string> stock);

    /// How many threads read the maps of a folder's pk3s at most (1: the run's own alone).
    void setJobs(unsigned jobs) { jobs_ = jobs; }

    /// Whether the files each map uses are followed, or were followed before the check (pack's
    /// check of its own archive, whose plan found them for the files it packed).
    enum class MapFiles { followed, alreadyFollowed };
    void setMapFiles(MapFiles mapFiles) { mapFiles_ = mapFiles; }

    /// Hands the totals to the reporter: the summary line, or the end of the JSON document.
    void finish();
    /// kExitUnreadable when a path could not be read, else kExitFailure on errors (on warnings
    /// too when `strict`), else success.
    int exitStatus(bool strict = false) const;

    /// One pk3 of a folder: its name, how messages name it, and how to open it.
    struct Pk3InFolder {
        std::string fileName;
        std::string where;
        std::function<std::unique_ptr<pk3::ArchiveBytes>()> open; // throws pk3::ReadError
    };
    /// Checks the pk3 files of one folder, and its loose files, as the game searches them;
    /// `folder` names it.
    void checkPk3s(const std::string& folder, const std::vector<Pk3InFolder>& pk3s,
                   const std::vector<LooseFile>& loose = {});

  private:
    /// Follows what every map of the pk3s uses, as pack does, and reports what the game finds
    /// nowhere (or only where players may not have it). `folder` holds them.
    void checkMapFiles(const std::filesystem::path& folder, const std::vector<Pk3InFolder>& pk3s);
    /// The pk3s a folder's maps are followed through, as the game searches them: the inputs the
    /// game loads, then the game's own pk3s of the first folder that holds them.
    struct MapSearch {
        std::vector<std::string> names; // of the inputs, in their order
        std::vector<game::GameFolderFiles::Pk3> searched;
        std::vector<std::size_t> archiveOf; // input -> `searched`; names.size(): not searched
        std::vector<std::filesystem::path> stockFolders; // where the game's own were looked for
        bool stockHere = false;                          // whether any was found
    };
    MapSearch inputsSearched(const std::vector<Pk3InFolder>& pk3s) const;
    void addStockPk3s(const std::filesystem::path& folder, MapSearch& search);
    /// Reports, for each pk3 of `folder`, that the game never loads a pk3 from there.
    void reportWhereNeverLoaded(const std::string& folder, const std::vector<Pk3InFolder>& pk3s);
    /// Where the check of the game folder `folder` sends its findings.
    game::ArchiveReport folderReport(const std::string& folder,
                                     const std::vector<Pk3InFolder>& pk3s);
    bool isStock(const std::string& pk3FileName) const;
    /// A game folder: one named main (letter case aside), or one that holds the game's own pk3s.
    bool isGameFolder(const std::filesystem::path& folder);
    /// The finding for the pk3s of `folder` when the game never loads a pk3 from there, and
    /// the game folder they were plainly meant for.
    struct Misplaced {
        game::Diagnostic finding;
        std::filesystem::path gameFolder;
    };
    std::optional<Misplaced> whereGameNeverLooks(const std::filesystem::path& folder);
    void unreadable(const pk3::ReadError& error);
    void unreadable(const std::string& where, const std::string& reason);
    /// The loose files the game searches in the game folder `folder` (one that holds pk3
    /// files): scripts/*.arena, maps/*.bsp and levelshots/; their scripts/ folder is then left
    /// out of the walk's own checks of arena files.
    std::vector<LooseFile> looseFilesOf(const std::filesystem::path& folder);

    Reporter& reporter_;
    std::set<std::string> ignored_;
    game::ArenaChecker checker_;
    std::string buffer_; // an arena file's bytes, its room reused from file to file
    Totals totals_;
    std::set<std::filesystem::path> looseScripts_; // scripts/ folders checked with their folder
    std::vector<std::filesystem::path> gameFolders_;
    std::vector<std::string> stock_;
    bool saidNoGameFolder_ = false;
    MapFiles mapFiles_ = MapFiles::followed;
    /// The maps of the folder being checked, handed over in its directory's pass.
    unsigned jobs_ = 1;
    std::unique_ptr<MapReads> mapReads_;
    std::vector<MapRead> mapsRead_;
    std::map<std::filesystem::path, bool> gameFolderKnown_;
};

/// The finding of an input, or of the archive pack makes, that holds no arena file the menu
/// lists.
game::Diagnostic noListedArena();

/// Declares `check` and its options on `app`; when it is the command given, parsing sets
/// `context.run` to it.
void addCheckCommand(CLI::App& app, CommandContext& context);

} // namespace cli
