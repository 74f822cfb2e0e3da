#pragma once
// What a map's release pk3 must hold: every file the game loads for the map, followed from the
// map's .bsp through its entities, the shader scripts, the images, the models and the files the
// game loads by the map's name, each found where the game finds it in the map maker's game folder
// (the root). Files a root pk3 holds stay out (the game takes them from there); loose ones go in.
// The root is reached through MapFolder, so the rules need no real folder. Standard C++ only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/archive_check.hpp"
#include "game/bsp_uses.hpp"
#include "game/diagnostic.hpp"
#include "game/map_entities.hpp"
#include "game/shader_script.hpp"

namespace game {

/// Where the game finds a file a map uses, from the best place for the map's players to the
/// worst: the map's own archive and the game's own pk3s are on every player's machine; a loose
/// file of the game folder and another pk3 only on the map maker's (or the server's).
enum class FileHome {
    thisArchive, // an entry of the map's own pk3 (check)
    stock,       // an entry of one of the game's own pk3s
    loose,       // a loose file below the game folder: what pack puts in
    otherPk3,    // an entry of another pk3 of the game folder: another map's, or an earlier build
};

/// One file of the game folder: a loose file below it, or an entry of one of its pk3 files.
struct FoundFile {
    std::string name; // loose: its path below the folder with `/`; in a pk3: the entry's name
    std::string pk3;  // the pk3's file name; empty for a loose file
    FileHome home = FileHome::loose;
    /// For otherPk3: the pk3 holds an earlier build of the map (its .bsp under the map's name,
    /// or a name that starts with it).
    bool earlierBuild = false;
    bool loose() const { return home == FileHome::loose; }
};

/// Shader scripts read as the renderer reads them (ScanAndLoadShaderFiles): every script of the
/// scan, each once, and the definition the game takes each name from.
class ShaderLibrary {
  public:
    /// What was left, when a script was read, of the bytes all shader scripts together may hold,
    /// where that was less than one script may hold, and the whole of them.
    struct Budget {
        std::size_t left = 0;
        std::size_t whole = 0;
    };
    struct Script {
        FoundFile file;
        std::unique_ptr<ShaderScript> script;       // null when the file could not be read
        std::optional<pk3::ArchiveProblem> problem; // why not
        std::optional<Budget> budget;               // the budget it was read within, if cut by it
        /// Why it could not be read, in words.
        std::string whyUnread() const;
    };
    /// A definition: the script, its key (its place in the scan) and the name's index in it.
    struct Found {
        const Script* script = nullptr;
        std::string_view key;
        std::size_t name = 0;
    };

    /// Adds the script `key` (its path key); add them in the scan's order, sorted by key. The
    /// game joins them last file first, and the first definition in that text wins: the
    /// definition of a script added later replaces one added before.
    /// `budget`: what was left of the budget the script was read within, if less than one
    /// script may hold.
    void add(std::string key, FoundFile file, pk3::EntryBytes bytes,
             std::optional<Budget> budget = std::nullopt);
    std::optional<Found> find(std::string_view shaderKey) const;
    const std::vector<Script>& scripts() const { return scripts_; }

  private:
    std::vector<Script> scripts_;
    std::vector<std::string> keys_;
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> index_;
};

/// The game folder as the game's file system sees it, from one map's point of view.
class MapFolder {
  public:
    MapFolder() = default;
    MapFolder(MapFolder&&) = default;
    MapFolder& operator=(MapFolder&&) = default;
    virtual ~MapFolder() = default;
    /// The map's own copy of `key` (a paths::pathKey()): for pack its loose file below the
    /// root, for check its entry in the map's archive.
    virtual std::optional<FoundFile> own(std::string_view key) const = 0;
    /// The copy of `key` in the best home (FileHome's order), in the game's search order
    /// among the pk3 files of one home; nothing when it is nowhere.
    virtual std::optional<FoundFile> find(std::string_view key) const = 0;
    /// The shader scripts in tiers searched in turn: the first that of the map's own files and
    /// the game's own pk3s (what every player has), then the rest; of a tier's libraries the
    /// one whose script the scan meets last wins. Asked for once per plan.
    virtual std::vector<std::vector<const ShaderLibrary*>> shaderTiers() = 0;
    /// The bytes of `file`, or why it could not be read; one of more than `limit` bytes may
    /// be refused or cut there.
    virtual pk3::EntryBytes read(const FoundFile& file, std::size_t limit) = 0;
    /// Whether the game's own pk3s were found to look in: when not, a file the map's own
    /// files lack is not verified (a warning) rather than missing.
    virtual bool stockKnown() const { return true; }
};

/// Who looks files up: pack takes the loose ones into the archive it makes and fails on a file
/// only another pk3 holds; check finds the map's files in its archive and warns of one found
/// only outside it and the game's own pk3s.
enum class MapUse { pack, check };

/// A file the map uses and why.
struct UsedFile {
    std::string name;   // where it goes in the pk3 (loose: its path below the root)
    FoundFile from;     // where it was found; `from.name` empty when it was found nowhere
    std::string usedBy; // who loads it, e.g. "image of shader textures/beach/sand"
};

/// A finding about one of the files read, named by its path below the root.
struct PackFinding {
    std::string file;
    Diagnostic diagnostic;
};

struct PackPlan {
    std::string map;
    /// The map's own files, sorted by name (byte order): for pack the loose files that go in,
    /// for check the entries of its archive.
    std::vector<UsedFile> packed;
    std::vector<UsedFile> stock;     // used files the game's own pk3s hold, sorted by name
    std::vector<UsedFile> elsewhere; // found only in another pk3 (or, for check, loose), sorted
    std::vector<UsedFile> missing;   // used files found nowhere, in the order they were met
    std::vector<PackFinding> findings;
    bool hasErrors() const;
};

/// The files the game loads by the map's name besides its .bsp, the ones a map maker ships
/// with it: its arena file (scripts/<map>.arena), its levelshot (the retail build's names),
/// its scripts (maps/<map>.script, and maps/<map>_cp.script for the checkpoint game types,
/// G_Script_ScriptLoad), its preview video (video/<map>.roq) and its bot areas
/// (maps/<map>_b0.aas, _b1.aas). Path keys; each goes in when it is there, loose.
std::vector<std::string> ownFileKeys(std::string_view map);

/// Follows everything `map` uses, starting at its own `maps/<map>.bsp` in `folder`.
PackPlan planMapPack(std::string_view map, MapFolder& folder, MapUse use = MapUse::pack);

/// As planMapPack, with the map's own .bsp `bsp` read already into `uses`.
PackPlan planMapFiles(std::string_view map, const FoundFile& bsp, const BspUses& uses,
                      MapFolder& folder, MapUse use);

} // namespace game
