#include "cli/check_command.hpp"
#include "cli/jobs.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include <CLI/CLI.hpp>

#include "base/utf8_path.hpp"
#include "cli/arena_sources.hpp"
#include "cli/exit_status.hpp"
#include "cli/folder_walk.hpp"
#include "cli/retail_opening.hpp"
#include "game/archive_check.hpp"
#include "game/bsp_reader.hpp"
#include "game/game_folder_files.hpp"
#include "game/game_paths.hpp"
#include "game/map_pack.hpp"
#include "game/misplaced_files.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/pk3_reader.hpp"
#include "pk3/zip_format.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;
using game::Diagnostic;
using game::DiagnosticLevel;

std::string fileNameOf(const fs::path& path) {
    return base::displayPath(path.filename());
}

/// The name a map's archive takes to be loaded: its own less ".zip" or ".arena", plus ".pk3".
std::string pk3NameFor(std::string name) {
    for (const std::string_view extension : {std::string_view(".zip"), arena::kArenaExtension}) {
        if (base::endsWithIgnoringCase(name, extension) && name.size() > extension.size()) {
            name.resize(name.size() - extension.size());
            break;
        }
    }
    return name + ".pk3";
}

/// A game folder's loose files as the game's file system lists and reads them: stored, as long
/// as they are on disk.
class LooseFilesReader final : public pk3::ArchiveReader {
  public:
    // Holds a reference, not a copy, so the list must outlive the reader.
    explicit LooseFilesReader(const std::vector<CheckRun::LooseFile>& files) : files_(files) {}

    std::optional<pk3::ArchiveProblem>
    forEachEntry(const std::function<void(const pk3::ArchiveEntry&)>& visit) override {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            std::error_code failed;
            const auto size = fs::file_size(files_[i].path, failed);
            visit({files_[i].entry, failed ? 0 : size, 0, i});
        }
        return std::nullopt;
    }
    pk3::EntryBytes read(std::uint64_t position, std::size_t limit) override {
        const auto& file = files_.at(position);
        try {
            return {pk3::readFileStart(file.path, limit), {}};
        } catch (const pk3::ReadError& error) {
            return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::systemReading, 0, error.reason()}};
        }
    }

  private:
    const std::vector<CheckRun::LooseFile>& files_;
};

/// The kind of archive other than zip a pk3 file is, by its first bytes; nothing when it is none
/// or cannot be read.
std::optional<std::string_view> otherArchiveKind(const CheckRun::Pk3InFolder& pk3) {
    try {
        const auto bytes = pk3.open();
        std::array<char, 512> head{};
        const auto got = bytes->readAt(0, head.data(), head.size());
        return got <= 0 ? std::nullopt
                        : game::misplaced::otherArchiveKind(
                              std::string_view(head.data(), static_cast<std::size_t>(got)));
    } catch (const pk3::ReadError&) {
        return std::nullopt;
    }
}

/// The game's own pk3s directly in `folder`, by name; none when it is no folder.
std::vector<fs::path> stockPk3sIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code failed;
    for (fs::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (game::isStockPk3Name(base::displayPath(it->path().filename())) &&
            it->is_regular_file(failed)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

/// The game folder `main` (letter case aside) that `folder` holds: the game's install folder.
std::optional<fs::path> mainFolderIn(const fs::path& folder) {
    std::error_code failed;
    for (fs::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (base::equalsIgnoringCase(base::displayPath(it->path().filename()), "main") &&
            it->is_directory(failed)) {
            return it->path();
        }
    }
    return std::nullopt;
}

game::Diagnostic zipNotNamedPk3(const std::string& fileName) {
    return game::finding(game::rule("AR320"), 0,
                         "a zip archive, but its name does not end in .pk3: the game loads only "
                         ".pk3 files and reads nothing from it; rename it to " +
                             pk3NameFor(fileName) + " (what it holds is checked as if it were)");
}

game::Diagnostic folderNamedPk3(const std::string& folderName) {
    return game::finding(game::rule("AR321"), 0,
                         "a folder, not an archive: the game loads .pk3 zip archives only and "
                         "reads nothing from a folder; zip what is in it (scripts/ and maps/ at "
                         "the top, not the folder itself) into " +
                             folderName);
}

/// The values of one `check`.
struct CheckOptions {
    std::vector<std::string> paths;
    std::string game;               // --game: the game folder of a pk3 checked outside one
    std::vector<std::string> stock; // --stock: more pk3s that count as the game's own
    unsigned jobs = 0;              // --jobs: 0, one for each core the run may use
    ReportOptions report;
};

int runCheck(const CheckOptions& options, CommandContext& context) {
    const auto& environment = context.environment;
    const auto reporter = makeReporter(
        options.report, context.out, context.err,
        coloringFor(options.report.color, environment.outIsTerminal, environment.colorRefused()));
    CheckRun run(*reporter, {options.report.ignored.begin(), options.report.ignored.end()},
                 options.report.builds);
    std::vector<fs::path> folders;
    if (!options.game.empty()) {
        folders.push_back(base::pathFromUtf8(options.game));
    }
    for (const auto& folder : environment.gameFolders) {
        folders.push_back(base::pathFromUtf8(folder));
    }
    std::vector<std::string> stock;
    for (const auto& given : options.stock) {
        stock.push_back(base::displayPath(base::pathFromUtf8(given).filename()));
    }
    run.setGameFolders(std::move(folders), std::move(stock));
    run.setJobs(jobsOrCores(options.jobs));
    for (const auto& path : options.paths) {
        run.checkPath(base::pathFromUtf8(path));
    }
    run.finish();
    return run.exitStatus(options.report.strict);
}

} // namespace

game::Diagnostic noListedArena() {
    return game::finding(game::rule("AR316"), 0,
                         "holds no arena file the game lists (scripts/*.arena in a pk3, or a "
                         ".arena file); the menu shows no map from it");
}

void CheckRun::report(std::string_view file, std::string_view entry,
                      const std::vector<Diagnostic>& found, const RelatedPlace* related) {
    for (const auto& diagnostic : found) {
        // Dropped findings are not counted either, so they cannot change the exit status. An
        // ignored AR318 or AR307 is also unseen by checkPath, which may then report AR316 for the
        // same input.
        if (ignored_.contains(diagnostic.code) || (diagnostic.builds & totals_.builds).empty()) {
            continue;
        }
        reporter_.finding(file, entry, diagnostic, related);
        // The conditional picks the counter to raise; every level other than error counts as a
        // warning.
        ++(diagnostic.level == DiagnosticLevel::error ? totals_.errors : totals_.warnings);
        ++totals_.byCode[diagnostic.code];
    }
}

void CheckRun::unreadable(const pk3::ReadError& error) {
    unreadable(error.where(), error.reason());
}

void CheckRun::unreadable(const std::string& where, const std::string& reason) {
    reporter_.unreadable(where, reason);
    // Kept apart from the errors: exitStatus gives it precedence, and checkPath takes it as the
    // reason why an input yielded no arena file.
    ++totals_.unreadable;
}

void CheckRun::checkStandardInput() {
    std::string_view bytes;
    try {
        // The result is only a view, and checkFolder hands the same buffer_ to its reads, so the
        // bytes are checked before anything else is read.
        bytes = pk3::readAtMost(pk3::openStandardInput(), game::kMaxArenaFileBytes,
                                std::string(kStandardInputName), buffer_);
    } catch (const pk3::ReadError& error) {
        unreadable(error);
        return;
    }
    // No file name to hold the map against.
    checkArenaBytes(std::string(kStandardInputName), {}, bytes);
}

void CheckRun::checkPath(const fs::path& path) {
    const int filesBefore = totals_.files, unreadableBefore = totals_.unreadable;
    // The errors that say why an input lists no arena file, each with its fix: an arena file
    // where the menu does not look (AR318), an archive zipped with its folder (AR307), an
    // archive of another kind (AR330).
    const auto causesFound = [this] {
        int count = 0;
        for (const auto code :
             {game::rule("AR318").code, game::rule("AR307").code, game::rule("AR330").code}) {
            const auto found = totals_.byCode.find(std::string(code));
            count += found == totals_.byCode.end() ? 0 : found->second;
        }
        return count;
    };
    const int causesBefore = causesFound();
    std::error_code ignored;
    if (path == "-") {
        checkStandardInput();
    } else if (fs::is_directory(path, ignored)) {
        checkFolder(path);
    } else if (isPk3(base::displayPath(path))) {
        checkPk3(path);
    } else if (isZip(base::displayPath(path))) {
        report(base::displayPath(path), {}, {zipNotNamedPk3(fileNameOf(path))});
        checkPk3(path);
    } else {
        checkArenaFile(path);
    }
    // A quiet "0 arena files checked" would pass an input the menu shows nothing from; a cause
    // reported above is that error already.
    if (totals_.files == filesBefore && totals_.unreadable == unreadableBefore &&
        causesFound() == causesBefore) {
        report(base::displayPath(path), {}, {noListedArena()});
    }
}

void CheckRun::checkFolder(const fs::path& folder) {
    walkFolder(
        folder,
        [this](const WalkedFolder& found) {
            if (const auto name = std::string(found.name()); isPk3(name)) {
                report(base::displayPath(found.path()), {}, {folderNamedPk3(name)});
            }
            // The folder's pk3 files are one game folder, searched in the game's order; the
            // arena files of its scripts/ folder are searched with them, not on their own.
            // (Asked only of a folder with files: making the path of each folder of a walk
            // thousands deep would take time growing with the square of its depth.)
            const bool looseOfGameFolder = !found.files().empty() && !looseScripts_.empty() &&
                                           looseScripts_.contains(found.path());
            std::vector<Pk3InFolder> pk3s;
            for (const auto& name : found.files()) {
                const auto where = found.shownPathOf(name);
                const auto open = [&found, name, where] {
                    return pk3::archiveFile(found.open(name), where);
                };
                if (isPk3(name)) {
                    pk3s.push_back({name, where, open});
                    continue;
                }
                if (isZip(name)) {
                    // The game does not load it, so it is no part of the folder's search order.
                    report(where, {}, {zipNotNamedPk3(name)});
                    checkPk3s(base::displayPath(found.path()), {{name, where, open}});
                    continue;
                }
                if (looseOfGameFolder) {
                    continue; // read, if the menu lists it, with its game folder
                }
                try {
                    const auto bytes =
                        pk3::readAtMost(found.open(name), game::kMaxArenaFileBytes, where, buffer_);
                    if (pk3::zip::startsAsZip(bytes)) {
                        report(where, {}, {zipNotNamedPk3(name)});
                        checkPk3s(base::displayPath(found.path()), {{name, where, open}});
                    } else if (game::misplaced::isArenaSavedAsText(name)) {
                        // Named with its fix (AR114), but no arena file the menu lists: a folder
                        // of nothing else lists no map (AR316).
                        report(where, {}, game::ArenaChecker().check(bytes, {name, {}}));
                    } else {
                        checkArenaBytes(where, name, bytes);
                    }
                } catch (const pk3::ReadError& error) {
                    unreadable(error);
                }
            }
            if (!pk3s.empty()) {
                checkPk3s(base::displayPath(found.path()), pk3s, looseFilesOf(found.path()));
            }
        },
        [this](const pk3::ReadError& error) { unreadable(error); });
}

void CheckRun::checkArenaFile(const fs::path& path) {
    std::string bytes;
    try {
        bytes = pk3::readFileStart(path, game::kMaxArenaFileBytes);
    } catch (const pk3::ReadError& error) {
        unreadable(error);
        return;
    }
    if (pk3::zip::startsAsZip(bytes)) {
        // A pk3 under another name (x.arena, or none): its bytes are no arena text.
        report(base::displayPath(path), {}, {zipNotNamedPk3(fileNameOf(path))});
        checkPk3(path);
        return;
    }
    checkArenaBytes(base::displayPath(path), fileNameOf(path), bytes);
}

void CheckRun::checkArenaBytes(const std::string& where, const std::string& fileName,
                               std::string_view bytes) {
    // Counted whatever the check finds, so a faulty arena file still keeps checkPath from
    // reporting AR316.
    ++totals_.files;
    report(where, {}, checker_.check(bytes, {fileName, {}}));
}

void CheckRun::checkPk3(const fs::path& path) {
    checkPk3s(base::displayPath(path.parent_path()),
              {{base::displayPath(path.filename()), base::displayPath(path), [path] {
                    return pk3::archiveFile(pk3::openRegularFile(path), base::displayPath(path));
                }}});
}

std::vector<CheckRun::LooseFile> CheckRun::looseFilesOf(const fs::path& folder) {
    std::vector<LooseFile> files;
    // Sys_ListFiles lists the files of the folder itself, none below it; the game names the
    // folders in lower case, which is how they are found on a system that tells case apart.
    const auto add = [&](std::string_view sub, auto&& wanted) {
        std::error_code failed;
        const auto path = folder / std::string(sub);
        if (!fs::is_directory(path, failed)) {
            return false;
        }
        std::vector<LooseFile> found;
        for (const auto& item : fs::directory_iterator(path, failed)) {
            const auto name = base::displayPath(item.path().filename());
            if (item.is_regular_file(failed) && wanted(name)) {
                found.push_back({std::string(sub) + "/" + name, item.path()});
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const LooseFile& a, const LooseFile& b) { return a.entry < b.entry; });
        files.insert(files.end(), found.begin(), found.end());
        return true;
    };
    // An arena file saved as text is listed too, for the check to name it with its right name.
    if (add("scripts", [](std::string_view name) {
            return base::endsWithIgnoringCase(name, arena::kArenaExtension) ||
                   game::misplaced::isArenaSavedAsText(name);
        })) {
        looseScripts_.insert(folder / "scripts");
    }
    add("maps", [](std::string_view name) { return base::endsWithIgnoringCase(name, ".bsp"); });
    add("levelshots", [](std::string_view) { return true; });
    return files;
}

bool CheckRun::isGameFolder(const fs::path& folder) {
    const auto known = gameFolderKnown_.find(folder);
    if (known != gameFolderKnown_.end()) {
        return known->second;
    }
    const bool game = base::equalsIgnoringCase(base::displayPath(folder.filename()), "main") ||
                      !stockPk3sIn(folder).empty();
    gameFolderKnown_.emplace(folder, game);
    return game;
}

std::optional<CheckRun::Misplaced> CheckRun::whereGameNeverLooks(const fs::path& folder) {
    std::error_code failed;
    auto at = fs::absolute(folder.empty() ? fs::path(".") : folder, failed).lexically_normal();
    if (failed || isGameFolder(at)) {
        return std::nullopt;
    }
    // FS_AddGameDirectory loads the pk3s directly in the game folder: none below it, none in
    // the install folder that holds it.
    for (auto above = at.parent_path(); !above.empty() && above != above.parent_path();
         above = above.parent_path()) {
        if (isGameFolder(above)) {
            return Misplaced{game::finding(game::rule("AR413"), 0,
                                           "the game loads only the pk3s directly in its game "
                                           "folder " +
                                               base::displayPath(above) +
                                               ", none below it: it never loads this one; move "
                                               "it there to play it"),
                             above};
        }
    }
    if (auto main = mainFolderIn(at)) {
        return Misplaced{game::finding(game::rule("AR413"), 0,
                                       "this is the game's install folder, whose pk3s the game "
                                       "never loads: it loads them from its game folder " +
                                           base::displayPath(*main) + "; move it there to play it"),
                         *main};
    }
    return std::nullopt;
}

namespace {

/// How the findings of one folder's check name their places: a pk3 by its path, a loose file of
/// the folder by its own path (as any file outside an archive), the folder by its name.
struct FolderPlaces {
    std::string folder;
    const std::vector<CheckRun::Pk3InFolder>* pk3s;

    bool isLoose(const game::ArchiveFinding& finding) const {
        return finding.archive && *finding.archive == pk3s->size();
    }
    bool isPk3(const game::ArchiveFinding& finding) const {
        return finding.archive && *finding.archive < pk3s->size();
    }
    // The entry's '/' becomes the system's separator, as in every other path the check names.
    std::string looseWhere(const std::string& entry) const {
        return base::displayPath(
            (base::pathFromUtf8(folder) / base::pathFromUtf8(entry)).make_preferred());
    }
    std::string fileOf(const game::ArchiveFinding& finding) const {
        if (isLoose(finding)) {
            return finding.entry.empty() ? folder : looseWhere(finding.entry);
        }
        return finding.archive ? (*pk3s)[*finding.archive].where : folder;
    }
    std::string entryOf(const game::ArchiveFinding& finding) const {
        return isPk3(finding) ? finding.entry : std::string();
    }
    std::string where(const game::ArchiveFinding& finding) const {
        return finding.entry.empty() ? fileOf(finding) : fileOf(finding) + ":" + finding.entry;
    }
};

/// The pk3s of a folder and its loose files (last, as one archive of their own), as the check
/// of a game folder opens them.
std::vector<game::FolderArchive> folderArchives(const std::vector<CheckRun::Pk3InFolder>& pk3s,
                                                const std::vector<CheckRun::LooseFile>& loose) {
    std::vector<game::FolderArchive> archives;
    for (const auto& pk3 : pk3s) {
        game::FolderArchive archive;
        archive.fileName = pk3.fileName;
        archive.open = [&pk3](pk3::Unzip unzip) { return pk3::openPk3From(pk3.open, unzip); };
        archive.crashes = [&pk3](pk3::Unzip unzip) -> std::optional<pk3::ArchiveProblem> {
            try {
                return pk3::Pk3Archive(pk3.open()).crashesLoading(unzip);
            } catch (const pk3::ReadError&) {
                return std::nullopt;
            }
        };
        archives.push_back(std::move(archive));
    }
    if (!loose.empty()) {
        game::FolderArchive files;
        files.looseFiles = true;
        files.open = [&loose](pk3::Unzip) {
            return pk3::OpenedArchive{std::make_unique<LooseFilesReader>(loose), std::nullopt};
        };
        archives.push_back(std::move(files));
    }
    return archives;
}

/// The finding of a map whose files are not all in its pk3 when no game folder was found to
/// look for the rest in; `looked` lists where the check looked.
game::Diagnostic noGameFolder(const std::vector<fs::path>& looked) {
    std::string places;
    for (const auto& place : looked) {
        places += (places.empty() ? "" : ", ") + base::displayPath(place);
    }
    return game::finding(game::rule("AR412"), 0,
                         "no game folder holds the game's own pk3s (pak0.pk3, mp_pak0.pk3, ...) "
                         "where check looked (" +
                             places +
                             "): the files the map uses that this pk3 does not hold are not "
                             "verified; name the game's main folder with --game DIR");
}

} // namespace

void CheckRun::checkPk3s(const std::string& folder, const std::vector<Pk3InFolder>& pk3s,
                         const std::vector<LooseFile>& loose) {
    if (mapFiles_ == MapFiles::followed && !pk3s.empty()) {
        reportWhereNeverLoaded(folder, pk3s);
    }
    const auto archives = folderArchives(pk3s, loose);
    auto sink = folderReport(folder, pk3s);
    // Each map's .bsp is read once, through the reader of its archive's directory pass, on
    // threads beside the passes that follow; what it names is followed once every archive of
    // the folder is known.
    mapsRead_.clear();
    std::set<std::size_t> mapsSeen;
    if (mapFiles_ == MapFiles::followed) {
        if (!mapReads_) {
            mapReads_ = std::make_unique<MapReads>(jobs_);
        }
        sink.mapsListed = [&](std::size_t archive, std::unique_ptr<pk3::ArchiveReader>& reader,
                              std::vector<game::ArchiveReport::ListedMap>& maps) {
            if (archive >= pk3s.size() || isStock(pk3s[archive].fileName) ||
                !mapsSeen.insert(archive).second) {
                return;
            }
            mapReads_->add(archive, std::move(reader), std::move(maps));
        };
    }
    game::checkGameFolder(archives, checker_, sink, totals_.builds);
    if (mapReads_) {
        mapsRead_ = mapReads_->take();
    }
    if (mapFiles_ == MapFiles::followed && !mapsRead_.empty()) {
        checkMapFiles(base::pathFromUtf8(folder), pk3s);
    }
    mapsRead_.clear();
}

void CheckRun::reportWhereNeverLoaded(const std::string& folder,
                                      const std::vector<Pk3InFolder>& pk3s) {
    if (const auto never = whereGameNeverLooks(base::pathFromUtf8(folder))) {
        for (const auto& pk3 : pk3s) {
            report(pk3.where, {}, {never->finding});
        }
    }
}

game::ArchiveReport CheckRun::folderReport(const std::string& folder,
                                           const std::vector<Pk3InFolder>& pk3s) {
    const FolderPlaces places{folder, &pk3s};
    game::ArchiveReport sink;
    sink.finding = [this, places](const game::ArchiveFinding& finding) {
        if (!finding.related) {
            report(places.fileOf(finding), places.entryOf(finding), {finding.diagnostic});
            return;
        }
        const game::ArchiveFinding other{finding.related->archive, finding.related->entry, {}};
        const RelatedPlace related{places.fileOf(other), places.entryOf(other),
                                   finding.related->line};
        report(places.fileOf(finding), places.entryOf(finding), {finding.diagnostic}, &related);
    };
    sink.unreadable = [this, places](const game::ArchiveFinding& finding,
                                     const pk3::ArchiveProblem& problem) {
        // An archive of another kind renamed to .pk3 is a mistake with a fix, not a file that
        // could not be read.
        if (places.isPk3(finding) && finding.entry.empty()) {
            if (const auto kind = otherArchiveKind((*places.pk3s)[*finding.archive])) {
                report(places.fileOf(finding), {}, {game::misplaced::otherArchiveFinding(*kind)});
                return;
            }
        }
        unreadable(places.where(finding), pk3::describe(problem));
    };
    sink.arenaFileChecked = [this] { ++totals_.files; };
    return sink;
}

bool CheckRun::isStock(const std::string& name) const {
    return game::isStockPk3Name(name) ||
           std::any_of(stock_.begin(), stock_.end(), [&](const std::string& given) {
               return base::equalsIgnoringCase(given, name);
           });
}

void CheckRun::setGameFolders(std::vector<fs::path> folders, std::vector<std::string> stock) {
    gameFolders_ = std::move(folders);
    stock_ = std::move(stock);
}

CheckRun::MapSearch CheckRun::inputsSearched(const std::vector<Pk3InFolder>& pk3s) const {
    MapSearch search;
    for (const auto& pk3 : pk3s) {
        search.names.push_back(pk3.fileName);
    }
    search.archiveOf.assign(pk3s.size(), pk3s.size());
    for (const auto index : game::paths::pakSearchOrder(search.names).searched) {
        const bool stock = isStock(search.names[index]);
        search.stockHere = search.stockHere || stock;
        search.archiveOf[index] = search.searched.size();
        search.searched.push_back({search.names[index], openAsRetail(pk3s[index].open), stock});
    }
    return search;
}

void CheckRun::addStockPk3s(const fs::path& folder, MapSearch& search) {
    // A pk3 checked alone, or among others outside a game folder: the game's own pk3s of its
    // folder, or of the first game folder that holds them.
    search.stockFolders = {folder.empty() ? fs::path(".") : folder};
    // A pk3 where the game never looks (a release kept beside main/, one in main/maps/): the
    // game folder it was meant for.
    if (auto misplaced = whereGameNeverLooks(search.stockFolders[0])) {
        search.stockFolders.push_back(std::move(misplaced->gameFolder));
    }
    search.stockFolders.insert(search.stockFolders.end(), gameFolders_.begin(), gameFolders_.end());
    for (std::size_t at = 0; !search.stockHere && at < search.stockFolders.size(); ++at) {
        auto paths = stockPk3sIn(search.stockFolders[at]);
        std::vector<std::string> stockNames;
        for (const auto& path : paths) {
            stockNames.push_back(base::displayPath(path.filename()));
        }
        for (const auto index : game::paths::pakSearchOrder(stockNames).searched) {
            const auto path = paths[index];
            if (std::find(search.names.begin(), search.names.end(), stockNames[index]) !=
                search.names.end()) {
                continue; // one of the inputs, checked as such
            }
            search.searched.push_back({stockNames[index], openAsRetail(path), true});
            search.stockHere = true;
        }
    }
}

void CheckRun::checkMapFiles(const fs::path& folder, const std::vector<Pk3InFolder>& pk3s) {
    auto search = inputsSearched(pk3s);
    addStockPk3s(folder, search);
    game::GameFolderFiles files(std::move(search.searched), {}, search.stockHere);
    for (const auto& read : mapsRead_) {
        const auto archive = search.archiveOf[read.pk3];
        if (archive == pk3s.size()) {
            continue; // a pk3 the game does not load (AR304)
        }
        const auto& where = pk3s[read.pk3].where;
        const auto entry = game::paths::untilNul(read.entry);
        const auto map = std::string(entry.substr(5, entry.size() - 9)); // maps/<map>.bsp
        const auto view = files.mapView(map, archive);
        const game::FoundFile bsp{std::string(entry), search.names[read.pk3],
                                  game::FileHome::thisArchive};
        const auto plan = game::planMapFiles(map, bsp, read.uses, *view, game::MapUse::check);
        if (!search.stockHere && !saidNoGameFolder_ && !plan.missing.empty()) {
            saidNoGameFolder_ = true;
            report(where, {}, {noGameFolder(search.stockFolders)});
        }
        for (const auto& found : plan.findings) {
            report(where, found.file, {found.diagnostic});
        }
    }
    files.takeProblems(); // the check of the archives says what cannot be read
}

void CheckRun::finish() {
    reporter_.finish(totals_);
}

int CheckRun::exitStatus(bool strict) const {
    if (totals_.unreadable > 0) {
        return kExitUnreadable;
    }
    return findingsExitStatus(totals_.errors, totals_.warnings, strict);
}

void addCheckCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<CheckOptions>();
    auto* command = app.add_subcommand(
        "check", "Check arena files, pk3 archives and folders the way the game reads them");
    command
        ->add_option("PATH", options->paths,
                     "An .arena file, a .pk3, a folder (every .arena and .pk3 below it), or - "
                     "for one arena file on standard input")
        ->type_name("")
        ->required();
    command
        ->add_option("--game", options->game,
                     "The game's main folder, whose pk3s (pak0.pk3, mp_pak0.pk3, ...) hold what "
                     "a map uses besides its own pk3, for a pk3 checked outside it")
        ->type_name("DIR");
    command
        ->add_option("--stock", options->stock,
                     "A pk3 that counts as the game's own, as a mod's own pk3s do (by its file "
                     "name; may be repeated)")
        ->allow_extra_args(false)
        ->type_name("PK3");
    addJobsOption(*command, options->jobs,
                  "Read maps on N threads (default: one for each core); the report is the same "
                  "for any N");
    addReportOptions(*command, options->report, SummaryLine::printed);
    command->callback([options, &context] {
        context.run = [options, &context] { return runCheck(*options, context); };
    });
}

} // namespace cli
