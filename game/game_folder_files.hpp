#pragma once
// The files of one game folder as a map's files are looked up in it: its pk3 files, each the
// game's own (stock) or another, and its loose files. One model for pack (the map's files are
// loose below the folder) and check (the map's files are its archive's entries): each map sees the
// folder through a MapFolder of its own, in which the game's own pk3s are stock and every other
// pk3 is another map's (or an earlier build of the same map). The archives are listed when first
// needed and their listings kept; nothing here opens a file itself. Standard C++ only.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/archive_check.hpp"
#include "game/map_pack.hpp"

namespace game {

/// Whether `fileName` (without its folder) names one of the game's own pk3s: pak0.pk3, mp_pak0.pk3
/// to mp_pak5.pk3 and mp_bin.pk3, letter case aside, as retail 1.41 and iortcw ship them.
bool isStockPk3Name(std::string_view fileName);

/// Whether a pk3 holding the map `held` (its maps/<held>.bsp) holds a build of `map`: the same
/// name, or one that starts with it (mp_forest_b1 for mp_forest), letter case aside.
bool isBuildOfMap(std::string_view held, std::string_view map);

/// The bytes pack and check read of all shader scripts together, every tier and copy: the game
/// joins the scripts it loads into one buffer on its hunk (ScanAndLoadShaderFiles; com_hunkMegs,
/// 56 MB by default), so a set of scripts that works comes nowhere near it, and a hostile one
/// cannot take the memory of the machine.
inline constexpr std::size_t kShaderScriptBudget = std::size_t{128} << 20;

class GameFolderFiles {
  public:
    /// One pk3 of the folder.
    struct Pk3 {
        std::string fileName; // without the folder
        /// Opens it as the game's unzip code reads it, or says why it cannot.
        std::function<pk3::OpenedArchive()> open;
        bool stock = false; // one of the game's own (isStockPk3Name, or named so by the user)
    };
    /// The folder's loose files: path key -> path below the folder with `/`, and how to read one.
    struct Loose {
        std::map<std::string, std::string> files;
        std::function<pk3::EntryBytes(const std::string& name, std::size_t limit)> read;
    };

    /// `pk3s` in the game's search order (the first searched first). `stockKnown`: whether the
    /// game's own pk3s are there to look in.
    GameFolderFiles(std::vector<Pk3> pk3s, Loose loose, bool stockKnown = true);
    ~GameFolderFiles();
    GameFolderFiles(const GameFolderFiles&) = delete;
    GameFolderFiles& operator=(const GameFolderFiles&) = delete;

    const std::vector<Pk3>& pk3s() const { return pk3s_; }
    bool stockKnown() const { return stockKnown_; }

    /// The map's view of the folder, whose own files are the loose ones (pack) or the entries
    /// of the pk3 `archive` (check); the other pk3s that hold a build of the map are its
    /// earlier builds. Lives no longer than this.
    std::unique_ptr<MapFolder> mapView(std::string map, std::optional<std::size_t> archive);

    /// What listing a pk3 found wrong, for the caller to word: it could not be opened (nothing
    /// is taken from it), or its directory stops early (the entries after that point are not
    /// there).
    struct ListingProblem {
        enum class Kind { unopened, cutShort };
        std::string pk3; // its file name
        Kind kind = Kind::unopened;
        pk3::ArchiveProblem detail; // the archive reader's reason
    };
    /// The problems found since the last call, each once.
    std::vector<ListingProblem> takeProblems();

    /// The maps (from maps/<map>.bsp) the pk3 `archive` holds, as they are named there.
    const std::vector<std::string>& mapsOf(std::size_t archive);

  private:
    friend class MapInFolder;
    struct Entry {
        std::string name;
        std::uint64_t position = 0;
    };
    struct Listing {
        std::unordered_map<std::string, Entry> entries; // path key -> the copy the game reads
        std::vector<std::string> maps;
        bool opened = false;
    };
    const Listing& listing(std::size_t archive);
    /// The game's own pk3s, or the others.
    enum class Pk3Group { stock, other };
    bool inGroup(std::size_t archive, Pk3Group group) const {
        return pk3s_[archive].stock == (group == Pk3Group::stock);
    }
    /// The first pk3 of `group` in the search order that holds `key`, other than `except`.
    std::optional<std::size_t> firstHolding(std::string_view key, Pk3Group group,
                                            std::optional<std::size_t> except);
    pk3::EntryBytes read(std::size_t archive, const std::string& key, std::size_t limit);
    /// The shader scripts of the stock pk3s, the loose files or the other pk3s, each read once
    /// for every map of the folder; their copy of a script is the one searched first.
    const ShaderLibrary& stockScripts();
    const ShaderLibrary& looseScripts();
    const ShaderLibrary& otherScripts();
    std::vector<std::string> scriptKeysOf(std::size_t archive);
    ShaderLibrary pk3Scripts(Pk3Group group);

    std::vector<Pk3> pk3s_;
    Loose loose_;
    bool stockKnown_;
    std::optional<ShaderLibrary> stockScripts_, looseScripts_, otherScripts_;
    /// What is left of the bytes all shader scripts together may hold (kShaderScriptBudget).
    std::size_t scriptBytesLeft_ = kShaderScriptBudget;
    /// Reads one shader script by `read(limit)` within what is left of the budget, takes what it
    /// read from it, and adds it to `library`.
    template <typename Read>
    void addScript(ShaderLibrary& library, std::string key, FoundFile file, Read read);
    std::vector<std::optional<Listing>> listings_;
    // Path key -> the pk3s that hold it, in the search order, the first two of each kind: enough
    // to find one other than the map's own. Made when first needed.
    std::optional<std::unordered_map<std::string, std::vector<std::size_t>>> stockIndex_,
        otherIndex_;
    std::unique_ptr<pk3::ArchiveReader> reader_; // the archive read last, kept open
    std::optional<std::size_t> readerArchive_;
    std::vector<ListingProblem> problems_;
};

} // namespace game
