#include "game/archive_check.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/ascii_case.hpp"
#include "game/arena_key_checks.hpp"
#include "game/entry_name.hpp"
#include "game/game_paths.hpp"
#include "game/misplaced_files.hpp"
#include "pk3/zip_format.hpp"

namespace game {
namespace {

using key_checks::shown;

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A name that starts at a root or a drive, or holds a ".." step.
bool climbsOut(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('\\') ||
        (name.size() > 1 && name[1] == ':' && isAsciiLetter(name[0]))) {
        return true;
    }
    if (name.find("..") == name.npos) {
        return false; // nearly every name: the search runs on the C library's fast scan
    }
    // One pass over the name, a segment at a time (a search for either separator per segment
    // costs a search of the two-byte set per byte, a tenth of a check of many archives).
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (i - segmentStart == 2 && name[segmentStart] == '.' &&
                name[segmentStart + 1] == '.') {
                return true;
            }
            segmentStart = i + 1;
        }
    }
    return false;
}

/// Whether the builds' unzip codes read an entry of `method` otherwise.
bool unzipsReadOtherwise(int method) {
    return pk3::unpacks(pk3::Unzip::retail, method) != pk3::unpacks(pk3::Unzip::minizip, method);
}

std::string notUnpacked(int method, pk3::Unzip unzip) {
    if (method == pk3::zip::method::kBzip2 && unzip == pk3::Unzip::retail) {
        return "the entry is packed with bzip2; the retail build's unzip code reads only stored "
               "and deflated entries, so it cannot read the entry (iortcw reads its packed bytes "
               "as they are, as text)";
    }
    return "the entry is packed with " + pk3::zip::methodName(method) +
           "; the game's unzip code reads only stored and deflated entries, so it cannot read "
           "the entry";
}

/// One copy of a path in one archive.
struct Copy {
    std::size_t archive = 0; // into the archives given
    std::string entry;
    std::uint64_t position = 0;
    std::uint64_t statedSize = 0;
    int method = 0;
};

/// Who holds one path the menu opens: the first copy in the search order, then the ones it hides.
struct Holders {
    std::optional<Copy> used;
    std::vector<Copy> hidden;
    bool inList = false; // a name of the menu's list opens this path
    // Read while the archive of the copy used is open for its directory's pass, so that it
    // need not be found and opened again: for a path beyond the menu's list the maps its copy
    // defines, for one in the list the copy's bytes (at most the list's few names of less than
    // kMaxArenaFileBytes each).
    std::optional<std::vector<std::string>> definedMaps;
    std::optional<pk3::EntryBytes> bytes;

    /// The archive searched first holds the copy the game reads; inside one archive the game's
    /// hash chain (FS_LoadZipFile) puts the later of two entries of one path first.
    void add(Copy copy) {
        if (!used) {
            used = std::move(copy);
        } else if (used->archive == copy.archive) {
            hidden.push_back(std::exchange(*used, std::move(copy)));
        } else {
            hidden.push_back(std::move(copy));
        }
    }
};

/// One name of the menu's list of arena files, in the order the game lists them.
struct ListedName {
    std::string name; // lowered, as the game lists it
    std::size_t origin = 0;
    std::string originEntry; // the entry the name was listed from
    bool inList = false;     // fits the menu's kArenaListBytes
};

struct Place {
    std::size_t archive = 0;
    std::string entry;
    int line = 0;
};

struct BspCopy {
    std::string map;
    Copy first;
    std::optional<std::size_t> nextArchive; // the archive searched next that holds the path
};

/// Tracks whether every file of an archive sits below one top folder that holds game paths.
/// Entries are taken as they stand (up to a NUL byte) and compared in place.
struct TopFolder {
    std::string name; // the first entry's top folder, as a path key
    bool allBelow = true;
    bool gamePathsBelow = false;

    void add(const EntryName& entry) {
        if (!allBelow || entry.isFolderRecord() || misplaced::isMacMetadata(entry)) {
            return; // settled already, a folder's own record, or what macOS adds to a zip
        }
        const auto top = entry.topFolderName();
        if (top.empty()) {
            allBelow = false;
            return;
        }
        if (name.empty()) {
            name = paths::pathKey(top);
        } else if (!paths::PathKeyEqual{}(paths::EntryPath{top}, name)) {
            allBelow = false;
        }
        const auto rest = entry.belowTopFolder();
        gamePathsBelow = gamePathsBelow || paths::isListedArenaName(rest) || paths::isBspPath(rest);
    }
};

/// How a set of builds searches one game folder; the builds alike in it share one check.
struct SearchOrder {
    bool signedChar = true;                // FS_PathCmp's bytes are signed: retail, iortcw on x86
    bool looseFirst = false;               // the loose files before the pk3 files: iortcw
    pk3::Unzip unzip = pk3::Unzip::retail; // the unzip code that reads the archives
    bool operator==(const SearchOrder&) const = default;
};

/// Whether a build of `builds` reads its pk3 files with an unzip code other than `unzip`.
bool readsWithAnotherUnzip(BuildSet builds, pk3::Unzip unzip) {
    bool another = false;
    builds.forEach([&](GameBuild build) { another = another || unzipOf(build) != unzip; });
    return another;
}

/// A folder's archives as one build searches them (FS_AddGameDirectory): the order, the loose
/// files in their place, and the pk3 files it passes over with why.
struct SearchedArchives {
    std::vector<std::size_t> order; // into the archives given
    std::vector<std::pair<std::size_t, std::string>> passedOver;
};

SearchedArchives searchedArchives(const std::vector<FolderArchive>& archives,
                                  const SearchOrder& how) {
    std::vector<std::string> names;
    std::vector<std::size_t> indexes; // of the pk3 files among the archives given
    std::optional<std::size_t> loose;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        if (archives[i].looseFiles) {
            loose = i;
        } else {
            names.push_back(archives[i].fileName);
            indexes.push_back(i);
        }
    }
    const auto order = paths::pakSearchOrder(names, how.signedChar);
    SearchedArchives searched;
    for (const auto& skipped : order.skipped) {
        std::string why;
        switch (skipped.why) {
        case paths::PakLeftOut::singlePlayer:
            why = "its name starts with \"sp_\": the multiplayer game never loads it";
            break;
        case paths::PakLeftOut::renamed:
            why = "its name starts with \"zz_\": the game opens \"mp_" +
                  names[skipped.index].substr(3) + "\" in its place";
            break;
        case paths::PakLeftOut::overLimit:
            why = "the game loads " + std::to_string(paths::kMaxPakFiles) +
                  " pk3 files of a folder at most (MAX_PAKFILES)";
            break;
        }
        searched.passedOver.emplace_back(indexes[skipped.index], std::move(why));
    }
    if (loose && how.looseFirst) {
        searched.order.push_back(*loose);
    }
    for (const auto i : order.searched) {
        searched.order.push_back(indexes[i]);
    }
    if (loose && !how.looseFirst) {
        searched.order.push_back(*loose);
    }
    return searched;
}

/// The menu's list of arena files as FS_ListFilteredFiles and FS_GetFileList build it: at most
/// MAX_FOUND_FILES names, each once, in the order they are found; those that fit the menu's
/// kArenaListBytes are the ones it loads (UI_LoadArenas), every later one is beyond it.
class MenuList {
  public:
    enum class Added {
        listed,     // in the list the menu loads
        beyondList, // listed, but past the bytes the menu reads
        again,      // a name listed already
        filesFull,  // the game's list of files has no room for it
    };

    Added add(std::string name, std::size_t origin, std::string originEntry) {
        if (names_.size() >= paths::kMaxListedFiles) {
            return Added::filesFull;
        }
        if (!seen_.insert(name).second) {
            return Added::again;
        }
        const auto cost = name.size() + 1;
        const bool fits = !full_ && bytes_ + cost + 1 < paths::kArenaListBytes;
        full_ = !fits;
        bytes_ += fits ? cost : 0;
        names_.push_back({std::move(name), origin, std::move(originEntry), fits});
        return fits ? Added::listed : Added::beyondList;
    }

    /// The names listed, in order.
    const std::vector<ListedName>& names() const { return names_; }

  private:
    std::vector<ListedName> names_;
    std::unordered_set<std::string> seen_;
    std::size_t bytes_ = 0;
    bool full_ = false;
};

/// The maps and levelshots of a folder's archives as the game finds them: each map's .bsp by
/// the path the server opens (its first copy in the search order, and the next archive that
/// holds one), the levelshots by path key, and the .bsp files and pictures that stand where the
/// game does not look for them.
class FolderMaps {
  public:
    /// The archive searched first holds the copy the game reads; inside one archive the later
    /// of two entries of one path (FS_LoadZipFile's hash chain).
    void addBsp(const std::string& key, std::string map, Copy copy) {
        const auto [known, added] = index_.try_emplace(key, bsps_.size());
        if (added) {
            bsps_.push_back({std::move(map), std::move(copy), std::nullopt});
            return;
        }
        auto& bsp = bsps_[known->second];
        if (bsp.first.archive == copy.archive) {
            bsp.first = std::move(copy);
        } else if (!bsp.nextArchive) {
            bsp.nextArchive = copy.archive;
        }
    }
    void addLevelshot(std::string key) { levelshots_.insert(std::move(key)); }
    void addStrayBsp(std::string entry) { strayBsps_.push_back(std::move(entry)); }
    /// A picture outside levelshots/ that would be the levelshot of `map` (lowered).
    void addStrayLevelshot(std::string map, std::string entry) {
        strayLevelshots_.try_emplace(std::move(map), std::move(entry));
    }

    /// The .bsp the server opens for `map`, or null.
    const BspCopy* find(std::string_view map) const {
        const auto found = index_.find(paths::bspPathKey(map));
        return found == index_.end() ? nullptr : &bsps_[found->second];
    }
    /// Whether any of the levelshot path keys is there.
    bool hasLevelshot(const std::vector<std::string>& keys) const {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& key) { return levelshots_.count(key) > 0; });
    }
    /// The entry of a picture out of place that would be `map`'s levelshot, or null.
    const std::string* strayLevelshot(const std::string& loweredMap) const {
        const auto found = strayLevelshots_.find(loweredMap);
        return found == strayLevelshots_.end() ? nullptr : &found->second;
    }
    /// The .bsp entries outside maps/, as stored.
    const std::vector<std::string>& strayBsps() const { return strayBsps_; }
    /// Every map's .bsp, in the order found.
    const std::vector<BspCopy>& bsps() const { return bsps_; }

  private:
    std::vector<BspCopy> bsps_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_set<std::string> levelshots_;
    std::vector<std::string> strayBsps_;
    std::unordered_map<std::string, std::string> strayLevelshots_; // lowered map -> entry
};

/// How many findings a check of a folder holds back before it reports them as they come.
constexpr std::size_t kHeldFindings = 20000;

class GameFolderCheck {
  public:
    GameFolderCheck(const std::vector<FolderArchive>& archives, ArenaChecker& checker,
                    const ArchiveReport& report, BuildSet builds, SearchOrder order)
        : archives_(archives), checker_(checker), report_(report), builds_(builds), order_(order) {}

    /// Whether an archive said the other build's unzip code reads it otherwise, where this check
    /// stands for builds of both (one that could not be opened may be read by the other).
    bool unzipsDiffer() const { return unzipsDiffer_; }

    bool anotherUnzip() const { return readsWithAnotherUnzip(builds_, order_.unzip); }

    void run() {
        const auto order = paks();
        for (const auto i : order) {
            readDirectory(i);
        }
        for (const auto& listed : menu_.names()) {
            loadListed(listed);
        }
        reportUnlistedMaps();
    }

  private:
    void finding(std::optional<std::size_t> archive, std::string entry, int line,
                 const RuleCode& rule, std::string message, BuildSet only = BuildSet::all(),
                 std::optional<ArchiveFinding::Related> related = std::nullopt) {
        auto diagnostic = game::finding(rule, line, std::move(message));
        diagnostic.builds = builds_ & only;
        report_.finding({archive, std::move(entry), std::move(diagnostic), std::move(related)});
    }

    const std::string& fileName(std::size_t archive) const { return archives_[archive].fileName; }
    bool isLoose(std::size_t archive) const { return archives_[archive].looseFiles; }

    /// The holder of a copy as a message names it: the pk3 file, or the loose file itself.
    std::string holderName(std::size_t archive, const std::string& entry) const {
        if (!isLoose(archive)) {
            return fileName(archive);
        }
        const auto name = shown(entry);
        return "the loose file " + name.substr(1, name.size() - 2) + " outside the pk3 files";
    }

    std::string placeName(const Place& place) const {
        const auto entry = shown(place.entry); // quoted: the quotes are left out here
        const auto path = entry.substr(1, entry.size() - 2);
        return (isLoose(place.archive) ? path : fileName(place.archive) + ":" + path) + ":" +
               std::to_string(place.line);
    }

    /// The archives in the game's search order, the loose files in their place; the ones it
    /// passes over are reported.
    std::vector<std::size_t> paks() {
        auto searched = searchedArchives(archives_, order_);
        for (auto& [archive, why] : searched.passedOver) {
            finding(archive, {}, 0, rule("AR304"), std::move(why) + "; nothing in it is checked");
        }
        return std::move(searched.order);
    }

    /// Opens an archive once more; null when it cannot be read, reported the first time.
    std::unique_ptr<pk3::ArchiveReader> open(std::size_t archive) {
        auto opened = archives_[archive].open(order_.unzip);
        const auto& problem = opened.problem;
        if (!opened.reader && unreadable_.insert(archive).second) {
            const auto& crashes = archives_[archive].crashes;
            if (auto why = crashes ? crashes(order_.unzip) : std::nullopt) {
                finding(archive, {}, 0, rule("AR332"),
                        pk3::describe(*why) +
                            ": the game does not start while it is in its folder; pack fewer "
                            "than 32768 files into one pk3");
            } else if (opensWithTheOtherUnzip(archive)) {
                // A zip the other build reads: this build's verdict, not a file unreadable.
                const bool retail = order_.unzip == pk3::Unzip::retail;
                finding(archive, {}, 0, rule("AR333"),
                        std::string(retail ? "the retail build's" : "iortcw's") +
                            " unzip code cannot open it (" + pk3::describe(*problem) + "), so " +
                            (retail ? "that build" : "iortcw") + " lists none of its maps; " +
                            (retail ? "iortcw's, which reads Zip64 too, opens it"
                                    : "the retail build's opens it"));
            } else {
                report_.unreadable({archive, {}, {}}, *problem);
            }
        }
        return std::move(opened.reader);
    }

    /// Whether the other unzip code opens the archive and lists an entry of it: a zip this
    /// build cannot read, not one no build makes anything of.
    bool opensWithTheOtherUnzip(std::size_t archive) {
        const auto other =
            order_.unzip == pk3::Unzip::retail ? pk3::Unzip::minizip : pk3::Unzip::retail;
        const auto reader = archives_[archive].open(other).reader;
        bool listsAny = false;
        if (reader) {
            reader->forEachEntry([&](const pk3::ArchiveEntry&) { listsAny = true; });
        }
        return listsAny;
    }

    /// One pass over an archive's directory, in the game's search order: the names the game
    /// lists, the copy of each listed path it reads and the ones it hides, the maps, the
    /// levelshots and the archive as a whole. Every copy of a listed path is itself listed (or
    /// beyond the list), so its path is known by the time the copy is met.
    void readDirectory(std::size_t archive) {
        auto reader = open(archive);
        if (anotherUnzip() && !reader) {
            unzipsDiffer_ = true; // another build's unzip code may open it
        }
        if (!reader) {
            return;
        }
        // The loose files are the game folder's own: no archive's layout to find fault with.
        DirectoryPass pass;
        pass.archive = archive;
        pass.loose = isLoose(archive);
        const auto problem =
            reader->forEachEntry([&](const pk3::ArchiveEntry& entry) { passEntry(pass, entry); });
        if (problem) {
            const auto why = pk3::describe(*problem);
            finding(archive, {}, 0, rule("AR306"),
                    pass.records == 0
                        ? "the archive's directory cannot be read (" + why +
                              "): the game lists none of its entries, so none of its maps"
                        : "the archive's directory cannot be read past its first " +
                              std::to_string(pass.records) + " entries (" + why +
                              "); the game reads only those");
        }
        reportLayout(pass);
        readUsedCopies(pass, *reader);
        // After every read through this reader: it compares each entry read as the other unzip
        // code would read it.
        if (anotherUnzip() && !reader->readsAlike()) {
            unzipsDiffer_ = true;
        }
        if (report_.mapsListed && !pass.mapsHere.empty()) {
            report_.mapsListed(archive, reader, pass.mapsHere); // the last use of `reader`
        }
    }

    /// What one pass over an archive's directory gathers for the findings made once it is over.
    struct DirectoryPass {
        std::size_t archive = 0;
        bool loose = false;
        TopFolder top{};
        std::size_t records = 0;
        std::vector<std::pair<std::string, std::string>> misplacedArenas{}; // entry, fix
        std::size_t macMetadata = 0;
        std::vector<std::string> nestedPk3s{};
        std::vector<Holders*> usedHere{}; // the paths whose copy the game reads is in this archive
        std::vector<ArchiveReport::ListedMap> mapsHere{};
    };

    /// One record of the directory: a name the game refuses, or what the rules across entries
    /// keep of it.
    void passEntry(DirectoryPass& pass, const pk3::ArchiveEntry& entry) {
        ++pass.records;
        if (climbsOut(entry.name)) {
            finding(pass.archive, std::string(entry.name), 0, rule("AR301"),
                    "the entry's name leads out of the archive (\"..\" or a root); it is not "
                    "read");
            return;
        }
        if (entry.name.size() >= paths::kMaxEntryNameBytes) {
            finding(pass.archive, std::string(entry.name), 0, rule("AR317"),
                    "the name is " + std::to_string(entry.name.size()) +
                        " bytes long; the game reads entry names into " +
                        std::to_string(paths::kMaxEntryNameBytes) +
                        " bytes (MAX_ZPATH), and this one fills them with no end: the game "
                        "misreads it and what follows it in memory");
            return;
        }
        // Most entries (textures, sounds) are none of what follows: their name is taken apart
        // once, in place, and every rule reads that; only the entries kept get a key of their
        // own.
        const EntryName kind(entry.name);
        if (!pass.loose) {
            pass.top.add(kind);
            // Files only: a zip also holds a record for each folder of __MACOSX/.
            pass.macMetadata +=
                misplaced::isMacMetadata(kind) && !kind.name().ends_with('/') ? 1 : 0;
            if (kind.extension() == EntryExtension::pk3) {
                pass.nestedPk3s.emplace_back(entry.name);
            }
        }
        if (auto listed = paths::listedArenaName(kind.name())) {
            listName(pass.archive, entry, std::move(*listed));
        } else if (auto fix = misplaced::arenaFileFix(kind)) {
            pass.misplacedArenas.emplace_back(entry.name, std::move(*fix));
        }
        keepGamePath(pass, entry, kind);
        if (misplaced::strayBspMap(kind)) {
            maps_.addStrayBsp(std::string(entry.name));
        } else if (auto map = misplaced::strayLevelshotMap(kind)) {
            maps_.addStrayLevelshot(std::move(*map), std::string(entry.name));
        }
    }

    /// A copy of a path the menu opens, a map or a levelshot: kept for the rules across
    /// archives.
    void keepGamePath(DirectoryPass& pass, const pk3::ArchiveEntry& entry, const EntryName& kind) {
        const auto name = kind.name();
        const auto copy = [&] {
            return Copy{pass.archive, std::string(entry.name), entry.position, entry.statedSize,
                        entry.compressionMethod};
        };
        // The menu opens only paths below scripts/ (arenaPathKey): no other is looked up.
        if (kind.top() == EntryFolder::scripts) {
            if (const auto holders = holders_.find(paths::EntryPath{name});
                holders != holders_.end()) {
                holders->second.add(copy());
                if (holders->second.used->archive == pass.archive) {
                    pass.usedHere.push_back(&holders->second);
                }
            }
        } else if (paths::isBspPath(kind)) {
            auto key = paths::pathKey(name);
            auto map = paths::mapOfBspKey(key);
            maps_.addBsp(key, std::move(*map), copy());
            if (!pass.loose) {
                pass.mapsHere.push_back({std::string(entry.name), entry.position});
            }
        } else if (kind.top() == EntryFolder::levelshots) {
            maps_.addLevelshot(paths::pathKey(name));
        }
    }

    /// The findings of the archive's layout, once its directory is read: a folder zipped with
    /// its files, arena files out of place, pk3s inside it, macOS metadata.
    void reportLayout(DirectoryPass& pass) {
        const auto archive = pass.archive;
        if (pass.records > 0 && pass.top.allBelow && pass.top.gamePathsBelow) {
            finding(archive, {}, 0, rule("AR307"),
                    "every file sits below the folder " + shown(pass.top.name + "/") +
                        "; the game looks for scripts/ and maps/ at the top of the archive and "
                        "finds none of them (was the folder zipped along with its files?)" +
                        (pass.macMetadata > 0 ? " (macOS metadata left aside)" : ""));
        } else {
            // Below a top folder every file is out of place; the finding above says it once.
            for (auto& [entry, fix] : pass.misplacedArenas) {
                // Its map's .bsp is then no map of its own to report (AR303): the fix is here.
                misplacedMaps_.insert(misplaced::arenaFileMap(entry));
                finding(archive, std::move(entry), 0, rule("AR318"),
                        "an arena file the menu does not list: " + fix);
            }
        }
        for (auto& nested : pass.nestedPk3s) {
            finding(archive, std::move(nested), 0, rule("AR331"),
                    "a pk3 inside a pk3: the game opens only the pk3 files of its game folder, "
                    "never one inside another, so it reads nothing of this one; put it in the "
                    "game folder (main/) beside the others instead");
        }
        if (pass.macMetadata > 0) {
            finding(archive, {}, 0, rule("AR319"),
                    std::to_string(pass.macMetadata) +
                        " of its entries are macOS metadata (__MACOSX/, .DS_Store, ._ files), "
                        "which the game has no use for and the checks leave aside; zip the files "
                        "again without them (Finder's Compress adds them), in the folder that "
                        "holds scripts/ and maps/: " +
                        misplaced::zipWithoutMacMetadata(fileName(archive)));
        }
    }

    /// The arena files whose copy the game reads is in this archive, read while it is open:
    /// the copy found last in it is the one read, now that the directory's pass is over.
    void readUsedCopies(const DirectoryPass& pass, pk3::ArchiveReader& reader) {
        for (auto* holders : pass.usedHere) {
            const auto& used = *holders->used;
            if (!holders->inList) {
                if (!holders->definedMaps) {
                    holders->definedMaps = mapsDefinedBy(used, &reader);
                }
            } else if (!holders->bytes && pk3::unpacks(order_.unzip, used.method) &&
                       used.statedSize < kMaxArenaFileBytes) {
                holders->bytes =
                    reader.read(used.position, static_cast<std::size_t>(used.statedSize));
            }
        }
    }

    /// Adds a name to the menu's list, and marks the path it opens as listed where it fits.
    void listName(std::size_t archive, const pk3::ArchiveEntry& entry, std::string name) {
        auto key = paths::arenaPathKey(name);
        switch (menu_.add(std::move(name), archive, std::string(entry.name))) {
        case MenuList::Added::filesFull:
            finding(archive, std::string(entry.name), 0, rule("AR305"),
                    "the game's list of files is full (" + std::to_string(paths::kMaxListedFiles) +
                        " names, MAX_FOUND_FILES) before this one; the menu never loads it");
            break;
        case MenuList::Added::again:
            break;
        case MenuList::Added::listed:
        case MenuList::Added::beyondList:
            holders_[std::move(key)].inList |= menu_.names().back().inList;
            break;
        }
    }

    pk3::EntryBytes readCopy(const Copy& copy) {
        if (!reader_ || readerArchive_ != copy.archive) {
            reader_ = open(copy.archive);
            readerArchive_ = copy.archive;
        }
        if (!reader_) {
            return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::notReopened}};
        }
        auto read = reader_->read(copy.position, static_cast<std::size_t>(copy.statedSize));
        if (anotherUnzip() && !reader_->readsAlike()) {
            unzipsDiffer_ = true;
        }
        return read;
    }

    /// A name the menu's list has no room for: the file and the maps it defines go unlisted,
    /// said here once, not once more for each of their .bsp files.
    void reportBeyondList(const ListedName& listed, const Holders& holders) {
        const auto& where = holders.used ? *holders.used : Copy{listed.origin, listed.originEntry};
        std::string maps;
        const auto defined = holders.definedMaps ? *holders.definedMaps
                             : holders.used      ? mapsDefinedBy(*holders.used)
                                                 : std::vector<std::string>();
        for (const auto& map : defined) {
            maps += (maps.empty() ? "" : ", ") + shown(map);
            pushedOut_.insert(base::toLowerAscii(map));
        }
        finding(where.archive, where.entry, 0, rule("AR305"),
                "the menu's list of arena files is full before this one: the names listed "
                "before it in the game's search order fill its " +
                    std::to_string(paths::kArenaListBytes) +
                    " bytes (UI_LoadArenas), so the menu never loads it" +
                    (maps.empty() ? ""
                                  : ", and the menu does not list the " +
                                        std::string(defined.size() == 1 ? "map" : "maps") +
                                        " it defines (" + maps + ")"));
        reportHidden(holders, Hidden::replaced);
    }

    void loadListed(const ListedName& listed) {
        const auto path = paths::arenaPathKey(listed.name);
        auto& holders = holders_.at(path);
        if (!listed.inList) {
            reportBeyondList(listed, holders);
            return;
        }
        if (!holders.used || paths::pathIsRefused(path)) {
            finding(listed.origin, listed.originEntry, 0, rule("AR308"),
                    "the menu lists it as " + shown("scripts/" + listed.name) +
                        " but the game cannot open that path, so nothing is loaded from it");
            return;
        }
        const auto& used = *holders.used;
        if (unzipsReadOtherwise(used.method) && anotherUnzip()) {
            unzipsDiffer_ = true; // checked again, as each build's unzip code reads it
        }
        if (!pk3::unpacks(order_.unzip, used.method)) {
            finding(used.archive, used.entry, 0, rule("AR309"),
                    notUnpacked(used.method, order_.unzip));
            reportHidden(holders, Hidden::replaced);
            return;
        }
        if (used.statedSize >= kMaxArenaFileBytes) {
            report_.arenaFileChecked();
            finding(used.archive, used.entry, 0, rule("AR302"),
                    "the entry is " + std::to_string(kMaxArenaFileBytes) +
                        " bytes or more (the archive states " + std::to_string(used.statedSize) +
                        "); the game refuses it whole (MAX_ARENAS_TEXT)");
            reportHidden(holders, Hidden::replaced);
            return;
        }
        auto read = holders.bytes ? std::move(*holders.bytes) : readCopy(used);
        if (read.problem) {
            finding(used.archive, used.entry, 0, rule("AR310"),
                    "the entry cannot be unpacked (" + pk3::describe(*read.problem) +
                        "); the game reads no arena from it");
            reportHidden(holders, Hidden::replaced);
            return;
        }
        report_.arenaFileChecked();
        checkText(used, std::move(read.bytes), holders);
    }

    void checkText(const Copy& used, std::string bytes, const Holders& holders) {
        if (misplaced::isMacMetadata(used.entry) && misplaced::isAppleDouble(bytes)) {
            // The menu lists and reads Finder's "._" file, which holds no arena: no text to
            // check, and AR319 names it with the rest of the metadata.
            reportHidden(holders, Hidden::replaced);
            return;
        }
        if (bytes.size() < used.statedSize) {
            finding(used.archive, used.entry, 0, rule("AR311"),
                    "the entry unpacks to " + std::to_string(bytes.size()) +
                        " bytes, fewer than the " + std::to_string(used.statedSize) +
                        " its archive states; the game reads that many all the same and takes "
                        "whatever its buffer held after them as text");
        }
        // Counted by a build asked for: iortcw's count stays at 0 under --builds retail, which
        // read and followed every map of every file past the game's 64 arenas.
        const auto counted =
            builds_.contains(GameBuild::iortcw) || builds_.empty()
                ? GameBuild::iortcw
                : *std::find_if(kGameBuilds.begin(), kGameBuilds.end(),
                                [this](GameBuild b) { return builds_.contains(b); });
        const auto slots = kMaxArenas - checker_.arenasRead(counted);
        // The maps the menu can list: iortcw keeps at least those the retail build keeps.
        const auto read = readArenaFile(bytes, std::max(slots, 0), GameBuild::iortcw);
        const bool removes =
            !holders.hidden.empty() && read.arenas.empty() && !read.strayToken && !read.tooLarge;
        if (removes) {
            reportHidden(holders, Hidden::removed);
            return;
        }
        const auto slash = used.entry.find_last_of("/\\");
        const auto ownName = used.entry.substr(slash == std::string::npos ? 0 : slash + 1);
        for (auto& diagnostic : checker_.check(
                 bytes,
                 {ownName, [this](std::string_view map) { return maps_.find(map) != nullptr; },
                  &maps_.strayBsps()},
                 builds_)) {
            report_.finding({used.archive, used.entry, std::move(diagnostic)});
        }
        for (const auto& arena : read.arenas) {
            if (const auto* map = arena.stored("map"); map && !map->valueMissing) {
                checkMap(map->value, {used.archive, used.entry, map->line});
            }
        }
        reportHidden(holders, Hidden::replaced);
    }

    /// How the copy the game reads hides the others: in their place, or with none of their maps
    /// listed.
    enum class Hidden { replaced, removed };

    void reportHidden(const Holders& holders, Hidden how) {
        const bool removed = how == Hidden::removed;
        for (const auto& copy : holders.hidden) {
            const auto by = holderName(holders.used->archive, holders.used->entry);
            finding(copy.archive, copy.entry, 0, rule("AR312"),
                    removed ? "removed by " + by +
                                  ", whose copy holds no arena: the menu lists no map from "
                                  "either copy"
                            : "replaced by " + by + ", whose copy the game reads instead",
                    BuildSet::all(),
                    ArchiveFinding::Related{holders.used->archive, holders.used->entry, 0});
        }
    }

    void checkMap(const std::string& map, const Place& place) {
        const auto lowered = base::toLowerAscii(map);
        const auto [earlier, first] = defined_.try_emplace(lowered, place);
        if (!first) {
            const auto& other = earlier->second;
            finding(place.archive, place.entry, place.line, rule("AR313"),
                    "map " + shown(map) + " is also defined at " + placeName(other) +
                        "; the menu lists it twice",
                    BuildSet::all(),
                    ArchiveFinding::Related{other.archive, other.entry, other.line});
            return;
        }
        if (const auto* bsp = maps_.find(map)) {
            checkBsp(map, *bsp, place);
        }
        checkLevelshot(map, place);
    }

    void checkBsp(const std::string& map, const BspCopy& bsp, const Place& place) {
        const auto& holder = fileName(bsp.first.archive);
        if (!isLoose(bsp.first.archive) && paths::refusesMapsOf(holder)) {
            // iortcw passes over the refused copy to the next one; the retail build stops.
            finding(place.archive, place.entry, place.line, rule("AR314"),
                    "map " + shown(map) + " is found first in " + holder +
                        ", and the game refuses to load a map from pak0.pk3" +
                        (bsp.nextArchive
                             ? "; iortcw goes on to the copy in " +
                                   holderName(*bsp.nextArchive, "maps/" + map + ".bsp") +
                                   ", the retail build stops there"
                             : ""),
                    bsp.nextArchive ? BuildSet{GameBuild::retail} : BuildSet::all());
        } else if (!pk3::unpacks(pk3::Unzip::retail, bsp.first.method)) {
            // iortcw takes a bzip2 map's packed bytes for the map, which they are not.
            finding(bsp.first.archive, bsp.first.entry, 0, rule("AR309"),
                    notUnpacked(bsp.first.method, pk3::Unzip::minizip) + ": the map " + shown(map) +
                        " cannot start");
        }
    }

    void checkLevelshot(const std::string& map, const Place& place) {
        const bool retailFinds = maps_.hasLevelshot(paths::retailLevelshotKeys(map));
        const bool iortcwFinds = maps_.hasLevelshot(paths::iortcwLevelshotKeys(map));
        BuildSet missing = BuildSet::all();
        if (retailFinds) {
            missing.erase(GameBuild::retail);
        }
        if (iortcwFinds) {
            missing.erase(GameBuild::iortcw);
            missing.erase(GameBuild::iortcwUnsignedChar);
        }
        if ((missing & builds_).empty()) {
            return;
        }
        const auto base = std::string(paths::kLevelshotFolder) + map;
        const auto* stray = maps_.strayLevelshot(base::toLowerAscii(map));
        const auto strayHint = !stray
                                   ? std::string()
                                   : "; the archive has " + shown(*stray) +
                                         ", but the menu looks in levelshots/ only: move it there";
        finding(place.archive, place.entry, place.line, rule("AR315"),
                iortcwFinds
                    ? "map " + shown(map) + ": the retail build finds no " + shown(base + ".tga") +
                          " or .jpg and shows its placeholder picture; only iortcw reads the "
                          "levelshot's other format"
                    : "map " + shown(map) + " has no " + shown(base + ".tga") +
                          " or .jpg; the menu shows its placeholder picture" + strayHint,
                missing);
    }

    /// The maps an arena file defines as iortcw reads it; none when it cannot be read. Read
    /// through `open`, the copy's archive still open, when given.
    std::vector<std::string> mapsDefinedBy(const Copy& copy, pk3::ArchiveReader* open = nullptr) {
        if (!pk3::unpacks(order_.unzip, copy.method) || copy.statedSize >= kMaxArenaFileBytes) {
            return {};
        }
        const auto bytes =
            open ? open->read(copy.position, static_cast<std::size_t>(copy.statedSize))
                 : readCopy(copy);
        std::vector<std::string> maps;
        if (!bytes.problem) {
            for (const auto& arena :
                 readArenaFile(bytes.bytes, kMaxArenas, GameBuild::iortcw).arenas) {
                if (const auto* map = arena.stored("map"); map && !map->valueMissing) {
                    maps.push_back(map->value);
                }
            }
        }
        return maps;
    }

    void reportUnlistedMaps() {
        for (const auto& bsp : maps_.bsps()) {
            // The maps of pak0.pk3 are the single-player game's, which the game never starts;
            // a map whose arena file is beyond the menu's list is named with it (AR305).
            const auto lowered = base::toLowerAscii(bsp.map);
            if (!defined_.count(lowered) && !pushedOut_.count(lowered) &&
                !misplacedMaps_.count(lowered) &&
                (isLoose(bsp.first.archive) ||
                 !paths::refusesMapsOf(fileName(bsp.first.archive)))) {
                finding(bsp.first.archive, bsp.first.entry, 0, rule("AR303"),
                        "no arena file the menu loads names the map " + shown(bsp.map) +
                            "; the menu does not list it");
            }
        }
    }

    const std::vector<FolderArchive>& archives_;
    ArenaChecker& checker_;
    const ArchiveReport& report_;
    BuildSet builds_;
    bool unzipsDiffer_ = false;
    SearchOrder order_;

    std::unordered_set<std::size_t> unreadable_;
    MenuList menu_;
    // by the path the menu opens, searched with entry names as they stand
    std::unordered_map<std::string, Holders, paths::PathKeyHash, paths::PathKeyEqual> holders_;
    FolderMaps maps_;
    std::unordered_map<std::string, Place> defined_; // maps of the arenas loaded, lowered
    std::unordered_set<std::string> pushedOut_;      // maps of arena files beyond the list, lowered
    std::unordered_set<std::string> misplacedMaps_;  // maps named by misplaced arena files
    std::unique_ptr<pk3::ArchiveReader> reader_;     // the last one opened again
    std::size_t readerArchive_ = 0;
};

} // namespace

namespace {

/// How a check of the folder in groups of builds ended.
enum class GroupsChecked {
    done,
    unzipsDiffer, // a group stood for builds whose unzip code an archive says reads it otherwise
    tooMany,      // more findings than a check that might be made again holds back
};

/// What a check of the folder knows of how the two builds' unzip codes read its archives.
enum class Unzips {
    unknown, // not yet: a check that finds they differ is made again
    differ,  // an archive says they read it otherwise: each build's own reads the archives
    alike,   // every archive reads alike in both
};

/// The groups of builds that search a folder alike, each with how it searches.
using BuildGroups = std::vector<std::pair<SearchOrder, BuildSet>>;

BuildGroups groupsOf(const std::vector<FolderArchive>& archives, BuildSet builds, Unzips unzips) {
    // Most folders (no loose files, no pk3 name with a byte of 0x80 or more, every archive read
    // alike by both unzip codes) have one group.
    const bool highByteName = std::any_of(archives.begin(), archives.end(), [](const auto& a) {
        return !a.looseFiles && !base::isAscii(a.fileName);
    });
    const bool looseBesidePaks =
        std::any_of(archives.begin(), archives.end(), [](const auto& a) { return a.looseFiles; }) &&
        std::any_of(archives.begin(), archives.end(), [](const auto& a) { return !a.looseFiles; });
    BuildGroups groups;
    builds.forEach([&](GameBuild build) {
        const SearchOrder order{!highByteName || hasSignedChar(build),
                                looseBesidePaks && build != GameBuild::retail,
                                unzips == Unzips::differ             ? unzipOf(build)
                                : builds.contains(GameBuild::retail) ? pk3::Unzip::retail
                                                                     : pk3::Unzip::minizip};
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return g.first == order; });
        if (group == groups.end()) {
            groups.emplace_back(order, BuildSet{build});
        } else {
            group->second.insert(build);
        }
    });
    return groups;
}

/// The findings of the groups' checks of one folder as one list: a finding each group makes
/// alike names all their builds. Held back until every group is done; past kHeldFindings they
/// are reported as they come, each with its own group's builds, unless the check may be made
/// again, which then stops holding them (overflowed()).
class MergedFindings {
  public:
    MergedFindings(const ArchiveReport& report, bool mayRedo, bool oneGroup)
        : report_(report), mayRedo_(mayRedo), oneGroup_(oneGroup) {}

    /// Where one group's findings go; `checked` counts the arena files it checks.
    ArchiveReport collector(std::size_t& checked) {
        ArchiveReport collect;
        collect.mapsListed = report_.mapsListed;
        collect.finding = [this](const ArchiveFinding& found) { add(found); };
        collect.unreadable = [this](const ArchiveFinding& where,
                                    const pk3::ArchiveProblem& problem) {
            // Each archive or entry unreadable for one reason is told once, however many
            // groups met it.
            if (unreadableSeen_
                    .emplace(where.archive, where.entry, problem.fault, problem.count,
                             problem.systemReason)
                    .second) {
                unreadable_.emplace_back(where, problem);
            }
        };
        collect.arenaFileChecked = [&checked] { ++checked; };
        return collect;
    }

    bool overflowed() const { return overflow_; }

    /// Reports what is held, and `arenaFiles` arena files checked.
    void flush(std::size_t arenaFiles) const {
        for (const auto& [where, problem] : unreadable_) {
            report_.unreadable(where, problem);
        }
        for (std::size_t i = 0; i < arenaFiles; ++i) {
            report_.arenaFileChecked();
        }
        for (const auto& found : merged_) {
            report_.finding(found);
        }
    }

  private:
    void add(const ArchiveFinding& found) {
        if (!streaming_ && merged_.size() >= kHeldFindings) {
            if (mayRedo_) {
                overflow_ = true; // the rest of the check only finds out whether they differ
                return;
            }
            for (const auto& held : merged_) {
                report_.finding(held);
            }
            merged_.clear();
            index_.clear();
            streaming_ = true;
        }
        if (streaming_) {
            report_.finding(found);
            return;
        }
        if (oneGroup_) {
            merged_.push_back(found); // nothing to merge
            return;
        }
        const auto& d = found.diagnostic;
        const auto [known, added] = index_.try_emplace(
            {found.archive, found.entry, d.code, d.line, d.column, d.level, d.message},
            merged_.size());
        if (added) {
            merged_.push_back(found);
        } else {
            merged_[known->second].diagnostic.builds |= d.builds;
        }
    }

    const ArchiveReport& report_;
    bool mayRedo_;
    bool oneGroup_;
    std::vector<ArchiveFinding> merged_;
    std::map<std::tuple<std::optional<std::size_t>, std::string, std::string, int, int,
                        DiagnosticLevel, std::string>,
             std::size_t>
        index_;
    std::vector<std::pair<ArchiveFinding, pk3::ArchiveProblem>> unreadable_;
    std::set<std::tuple<std::optional<std::size_t>, std::string, pk3::ArchiveFault, std::uint64_t,
                        std::string>>
        unreadableSeen_;
    bool streaming_ = false;
    bool overflow_ = false;
};

/// One check of the folder for each group of builds that search it alike, their findings as one
/// list; nothing is reported unless it is done.
GroupsChecked checkInGroups(const std::vector<FolderArchive>& archives, ArenaChecker& checker,
                            const ArchiveReport& report, BuildSet builds, Unzips unzips) {
    const auto groups = groupsOf(archives, builds, unzips);
    // A check that may have to be made again with the unzip codes apart holds its findings back
    // until it is done; past kHeldFindings it is made again at once.
    const bool mayRedo =
        unzips == Unzips::unknown && std::any_of(groups.begin(), groups.end(), [](auto& g) {
            return readsWithAnotherUnzip(g.second, g.first.unzip);
        });
    if (groups.size() == 1 && !mayRedo) {
        GameFolderCheck(archives, checker, report, groups[0].second, groups[0].first).run();
        return GroupsChecked::done;
    }
    MergedFindings merged(report, mayRedo, groups.size() == 1);
    std::size_t arenaFilesChecked = 0; // by the group that read the most
    for (const auto& [order, groupBuilds] : groups) {
        // Each file the game reads counts once, however many groups read it: a group that
        // cannot open an archive another reads counts fewer.
        std::size_t checkedHere = 0;
        const auto collect = merged.collector(checkedHere);
        GameFolderCheck check(archives, checker, collect, groupBuilds, order);
        check.run();
        if (check.unzipsDiffer()) {
            return GroupsChecked::unzipsDiffer;
        }
        if (merged.overflowed()) {
            return GroupsChecked::tooMany;
        }
        arenaFilesChecked = std::max(arenaFilesChecked, checkedHere);
    }
    merged.flush(arenaFilesChecked);
    return GroupsChecked::done;
}

} // namespace

void checkGameFolder(const std::vector<FolderArchive>& archives, ArenaChecker& checker,
                     const ArchiveReport& report, BuildSet builds) {
    // Both unzip codes read most archives alike: the folder is checked as the retail build's
    // reads it for every build, unless an archive says otherwise; then again, with each build's
    // own, from where the checker stood. A first check with too many findings to hold back is
    // made again once it is known which way to check.
    const auto before = checker;
    const auto first = checkInGroups(archives, checker, report, builds, Unzips::unknown);
    if (first != GroupsChecked::done) {
        checker = before;
        // Too many findings come only from a check that found the unzip codes alike.
        checkInGroups(archives, checker, report, builds,
                      first == GroupsChecked::unzipsDiffer ? Unzips::differ : Unzips::alike);
    }
}

} // namespace game
