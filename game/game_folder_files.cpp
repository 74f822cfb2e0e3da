/*
 * Finds which copy of a file a map in a game folder gets, among the map's own pk3, the stock pk3s,
 * the loose files and the other pk3s, and gathers shader scripts in tiers. Work is done on first
 * demand and kept: listing() reads a pk3's directory, firstHolding() indexes a whole group from
 * those listings, and each script library is filled once. The map views share one GameFolderFiles,
 * with its single open archive reader and its remaining script budget, so it must outlive them.
 */
#include "game/game_folder_files.hpp"

#include <algorithm>

#include "base/ascii_case.hpp"
#include "game/game_paths.hpp"
#include "game/pak_checksum.hpp"

namespace game {
namespace {

/// Files of these sizes are read whole; no map file of the game comes near them.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 30;

// The search for another slash starts past the folder's own, so "scripts/a.shader" passes and
// "scripts/sub/a.shader" does not. Letter case counts, so `key` must be in the form the listings
// use.
bool isShaderScriptKey(std::string_view key) {
    constexpr std::string_view folder = "scripts/";
    return key.starts_with(folder) && key.ends_with(".shader") &&
           key.find('/', folder.size()) == std::string_view::npos;
}

} // namespace

// Goes by the name alone, in any letter case; listing() recognises a stock pk3 under another name
// by its checksum.
bool isStockPk3Name(std::string_view fileName) {
    static constexpr std::string_view names[] = {
        "pak0.pk3",    "mp_pak0.pk3", "mp_pak1.pk3", "mp_pak2.pk3",
        "mp_pak3.pk3", "mp_pak4.pk3", "mp_pak5.pk3", "mp_bin.pk3",
    };
    return std::any_of(std::begin(names), std::end(names), [&](std::string_view name) {
        return base::equalsIgnoringCase(fileName, name);
    });
}

// A prefix test: for the map "mp_test", both "MP_Test" and "mp_test_b2" count, but "mp_tes" does
// not. The empty map name is ruled out because every name would begin with it.
bool isBuildOfMap(std::string_view held, std::string_view map) {
    return !map.empty() && held.size() >= map.size() &&
           base::equalsIgnoringCase(held.substr(0, map.size()), map);
}

/// One map's view of the folder.
class MapInFolder final : public MapFolder {
  public:
    // `archive` is the index of the pk3 that holds the map, or nothing for a loose map.
    MapInFolder(GameFolderFiles& folder, std::string map, std::optional<std::size_t> archive)
        : folder_(folder), map_(std::move(map)), archive_(archive) {}

    std::optional<FoundFile> own(std::string_view key) const override {
        if (!archive_) {
            return looseFile(key);
        }
        return entryOf(*archive_, key, FileHome::thisArchive);
    }

    // The order of these steps is the precedence: the map's own pk3, stock pk3s, loose files,
    // other pk3s. `archive_` is passed as the exception so that the map's pk3, already searched,
    // is not found again under its group and reported with another home.
    std::optional<FoundFile> find(std::string_view key) const override {
        if (archive_) {
            if (auto found = entryOf(*archive_, key, FileHome::thisArchive)) {
                return found;
            }
        }
        if (const auto stock =
                folder_.firstHolding(key, GameFolderFiles::Pk3Group::stock, archive_)) {
            return entryOf(*stock, key, FileHome::stock);
        }
        if (auto found = looseFile(key)) {
            return found;
        }
        if (const auto other =
                folder_.firstHolding(key, GameFolderFiles::Pk3Group::other, archive_)) {
            return entryOf(*other, key, FileHome::otherPk3);
        }
        return std::nullopt;
    }

    pk3::EntryBytes read(const FoundFile& file, std::size_t limit) override {
        if (file.loose()) {
            return folder_.loose_.read(file.name, limit);
        }
        // A FoundFile carries its pk3's file name rather than an index, so the index is looked up
        // here, and the stored entry name is turned back into the key that the listing uses.
        const auto& pk3s = folder_.pk3s_;
        for (std::size_t i = 0; i < pk3s.size(); ++i) {
            if (pk3s[i].fileName == file.pk3) {
                return folder_.read(i, paths::pathKey(file.name), limit);
            }
        }
        return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::noSuchArchive, 0, {}}};
    }

    bool stockKnown() const override { return folder_.stockKnown_; }

    std::vector<std::vector<const ShaderLibrary*>> shaderTiers() override {
        // Of one script in two places the game reads one copy: the stock pk3s' before a loose
        // one, the map's archive's before the stock pk3s' (listed first, it wins a tie).
        if (!archive_) {
            // Braced lists are evaluated from left to right, so on first use the stock scripts
            // draw on the shared byte budget before the loose ones, and the other pk3s' scripts
            // come last.
            return {{&folder_.stockScripts(), &folder_.looseScripts()}, {&folder_.otherScripts()}};
        }
        if (!ownScripts_) {
            ownScripts_.emplace();
            for (auto& key : folder_.scriptKeysOf(*archive_)) {
                auto file = entryOf(*archive_, key, FileHome::thisArchive);
                // The key is copied into the call, not moved, because the lambda still reads it by
                // reference when addScript() calls it.
                folder_.addScript(*ownScripts_, key, std::move(*file), [&](std::size_t limit) {
                    return folder_.read(*archive_, key, limit);
                });
            }
        }
        // The pointers lead into this view and into the folder, so the tiers must not be used
        // after either is gone.
        return {{&*ownScripts_, &folder_.stockScripts()},
                {&folder_.looseScripts(), &folder_.otherScripts()}};
    }

  private:
    std::optional<FoundFile> looseFile(std::string_view key) const {
        const auto found = folder_.loose_.files.find(std::string(key));
        if (found == folder_.loose_.files.end()) {
            return std::nullopt;
        }
        return FoundFile{found->second, {}, FileHome::loose};
    }

    std::optional<FoundFile> entryOf(std::size_t archive, std::string_view key,
                                     FileHome home) const {
        const auto& entries = folder_.listing(archive).entries;
        const auto found = entries.find(std::string(key));
        if (found == entries.end()) {
            return std::nullopt;
        }
        FoundFile file{found->second.name, folder_.pk3s_[archive].fileName, home};
        // Only a copy from another pk3 can be marked: it is when that pk3 also holds a map whose
        // name begins with this map's name.
        if (home == FileHome::otherPk3) {
            const auto& maps = folder_.listing(archive).maps;
            file.earlierBuild = std::any_of(maps.begin(), maps.end(), [&](const std::string& held) {
                return isBuildOfMap(held, map_);
            });
        }
        return file;
    }

    GameFolderFiles& folder_;
    std::string map_;
    std::optional<std::size_t> archive_;
    // Filled by the first shaderTiers() call of a map in a pk3, and kept so that later calls
    // neither read the scripts nor spend budget again.
    std::optional<ShaderLibrary> ownScripts_;
};

// Pack and check read a folder alike; which of them asks matters only to the plan of each map.
GameFolderFiles::GameFolderFiles(std::vector<Pk3> pk3s, Loose loose, bool stockKnown)
    : pk3s_(std::move(pk3s)), loose_(std::move(loose)), stockKnown_(stockKnown),
      listings_(pk3s_.size()) {}

GameFolderFiles::~GameFolderFiles() = default;

std::unique_ptr<MapFolder> GameFolderFiles::mapView(std::string map,
                                                    std::optional<std::size_t> archive) {
    return std::make_unique<MapInFolder>(*this, std::move(map), archive);
}

// Leaves the list empty, so each problem is handed out once. Problems arise as pk3s are listed, so
// a call made before any lookup can miss those that a later lookup brings up.
std::vector<GameFolderFiles::ListingProblem> GameFolderFiles::takeProblems() {
    return std::exchange(problems_, {});
}

const std::vector<std::string>& GameFolderFiles::mapsOf(std::size_t archive) {
    return listing(archive).maps;
}

const GameFolderFiles::Listing& GameFolderFiles::listing(std::size_t archive) {
    auto& listing = listings_[archive];
    if (listing) {
        return *listing;
    }
    // Filled before the pk3 is opened, so one that cannot be opened keeps an empty listing and its
    // problem is recorded once, not at every lookup.
    listing.emplace();
    auto [reader, problem] = pk3s_[archive].open();
    if (!reader) {
        problems_.push_back({pk3s_[archive].fileName, ListingProblem::Kind::unopened, *problem});
        return *listing;
    }
    listing->opened = true;
    std::vector<std::uint32_t> crcs;
    const auto stopped = reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
        // Taken before the name tests below, so an entry that the listing skips still counts
        // towards the checksum. Entries of stated size 0 add nothing.
        if (entry.statedSize > 0) {
            crcs.push_back(entry.statedCrc);
        }
        const auto name = paths::untilNul(entry.name);
        if (name.empty() || name.ends_with('/')) {
            return;
        }
        auto key = paths::pathKey(name);
        // The key gives the length of the map's name and the stored name its spelling: for
        // "maps/MP_Test.bsp", substr(5, 7) gives "MP_Test".
        if (paths::isBspPath(name)) {
            if (auto map = paths::mapOfBspKey(key)) {
                // As the pk3 names it, so that messages show its own letter case.
                listing->maps.push_back(std::string(name.substr(5, map->size())));
            }
        }
        // The game's hash chain (FS_LoadZipFile) puts the later of two entries of one path
        // first.
        listing->entries.insert_or_assign(std::move(key), Entry{std::string(name), entry.position});
    });
    // One of the game's own under another name is known by its checksum, as iortcw knows it.
    if (!stopped && isStockPakChecksum(pakChecksum(crcs))) {
        // This can move the pk3 from one group to the other, so callers must list a pk3 before
        // they ask inGroup() about it. A listing cut short has only part of the checksums and is
        // not compared.
        pk3s_[archive].stock = true;
    }
    // The entries met before the stop stay in the listing and can still be found.
    if (stopped) {
        problems_.push_back({pk3s_[archive].fileName, ListingProblem::Kind::cutShort, *stopped});
    }
    // Kept open for the reads that tend to follow a listing; the reader and its index must change
    // together, or read() would take bytes from the wrong pk3.
    reader_ = std::move(reader);
    readerArchive_ = archive;
    return *listing;
}

std::optional<std::size_t> GameFolderFiles::firstHolding(std::string_view key, Pk3Group group,
                                                         std::optional<std::size_t> except) {
    // The first request for a group lists every pk3 in the folder, since a pk3's group is settled
    // only by its listing.
    auto& index = group == Pk3Group::stock ? stockIndex_ : otherIndex_;
    if (!index) {
        index.emplace();
        for (std::size_t i = 0; i < pk3s_.size(); ++i) {
            const auto& entries = listing(i).entries; // which may find it one of the game's own
            if (!inGroup(i, group)) {
                continue;
            }
            for (const auto& [entryKey, entry] : entries) {
                auto& holders = (*index)[entryKey];
                // Two holders are enough because `except` rules out one at most. If pk3s 1, 3 and
                // 4 hold a key, the index keeps 1 and 3: the answer is 1, or 3 when 1 is excepted.
                if (holders.size() < 2) {
                    holders.push_back(i);
                }
            }
        }
    }
    const auto found = index->find(std::string(key));
    if (found == index->end()) {
        return std::nullopt;
    }
    for (const auto holder : found->second) {
        if (holder != except) {
            return holder;
        }
    }
    return std::nullopt;
}

template <typename Read>
void GameFolderFiles::addScript(ShaderLibrary& library, std::string key, FoundFile file,
                                Read read) {
    // All libraries draw on one budget. With 1000 bytes left, a script of 600 is read under a
    // limit of 1000 and leaves 400 as the next one's limit. The inner min keeps the unsigned count
    // from wrapping below zero. The library is told of the budget only when that, not the fixed
    // cap on one file, set the limit.
    const auto limit = std::min(kMaxScriptBytes, scriptBytesLeft_);
    auto bytes = read(limit);
    scriptBytesLeft_ -= std::min(scriptBytesLeft_, bytes.bytes.size());
    library.add(std::move(key), std::move(file), std::move(bytes),
                limit < kMaxScriptBytes
                    ? std::optional<ShaderLibrary::Budget>({limit, kShaderScriptBudget})
                    : std::nullopt);
}

pk3::EntryBytes GameFolderFiles::read(std::size_t archive, const std::string& key,
                                      std::size_t limit) {
    // Listing comes first because it may itself replace the open reader, which the test below then
    // finds ready for this pk3.
    const auto& entries = listing(archive).entries;
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::noSuchEntry, 0, {}}};
    }
    if (!reader_ || readerArchive_ != archive) {
        auto [reader, problem] = pk3s_[archive].open();
        // A failed opening leaves no reader, so the next read tries again instead of using the
        // previous pk3's.
        reader_ = std::move(reader);
        readerArchive_ = archive;
        if (!reader_) {
            return {{}, std::move(problem)};
        }
    }
    return reader_->read(found->second.position, limit);
}

std::vector<std::string> GameFolderFiles::scriptKeysOf(std::size_t archive) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : listing(archive).entries) {
        if (isShaderScriptKey(key)) {
            keys.push_back(key);
        }
    }
    // A fixed order matters because scripts added earlier spend the shared budget first.
    std::sort(keys.begin(), keys.end());
    return keys;
}

ShaderLibrary GameFolderFiles::pk3Scripts(Pk3Group group) {
    ShaderLibrary library;
    std::set<std::string> keys;
    for (std::size_t i = 0; i < pk3s_.size(); ++i) {
        auto own = scriptKeysOf(i); // listed first: which may find it one of the game's own
        if (inGroup(i, group)) {
            keys.insert(own.begin(), own.end());
        }
    }
    // The set has merged equal keys, so a script held by several pk3s of the group is read once,
    // from the first of them. Each key came from a pk3 in the group, so firstHolding() has an
    // answer to dereference.
    for (const auto& key : keys) {
        const auto archive = *firstHolding(key, group, std::nullopt);
        FoundFile file{listing(archive).entries.at(key).name, pk3s_[archive].fileName,
                       group == Pk3Group::stock ? FileHome::stock : FileHome::otherPk3};
        addScript(library, key, std::move(file),
                  [&](std::size_t limit) { return read(archive, key, limit); });
    }
    return library;
}

// Built once and then kept, so the reference, and the pointers shaderTiers() takes from it, stay
// good for the folder's life.
const ShaderLibrary& GameFolderFiles::stockScripts() {
    if (!stockScripts_) {
        stockScripts_ = pk3Scripts(Pk3Group::stock);
    }
    return *stockScripts_;
}

const ShaderLibrary& GameFolderFiles::looseScripts() {
    if (!looseScripts_) {
        looseScripts_.emplace();
        for (const auto& [key, found] : loose_.files) {
            if (isShaderScriptKey(key)) {
                const auto& name = found; // a lambda takes no structured binding in clang 14
                addScript(*looseScripts_, key, FoundFile{name, {}, FileHome::loose},
                          [&](std::size_t limit) { return loose_.read(name, limit); });
            }
        }
    }
    return *looseScripts_;
}

const ShaderLibrary& GameFolderFiles::otherScripts() {
    if (!otherScripts_) {
        otherScripts_ = pk3Scripts(Pk3Group::other);
    }
    return *otherScripts_;
}

} // namespace game
