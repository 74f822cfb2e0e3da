#pragma once
// What a map's release pk3 must hold: every file the game loads for the map, followed from the
// map's .bsp through its entities, the shader scripts, the images, the models and the files the
// game loads by the map's name, each found where the game finds it in the map maker's game folder
// (the root). Files a root pk3 holds stay out (the game takes them from there); loose ones go in.
// The root is reached through MapFolder, so the rules need no real folder. Standard C++ only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/archive_check.hpp"
#include "game/arena_check.hpp"

namespace game {

/// One file of the root: a loose file below it, or an entry of one of its pk3 files.
struct FoundFile {
    std::string name; // loose: its path below the root with `/`; in a pk3: the entry's name
    std::string pk3;  // the pk3's file name; empty for a loose file
    bool loose() const { return pk3.empty(); }
};

/// The root as the game's file system sees it.
class MapFolder {
  public:
    virtual ~MapFolder() = default;
    /// The copy of `key` (a paths::pathKey()) in the root's pk3 files the game searches first.
    virtual std::optional<FoundFile> inPk3(std::string_view key) const = 0;
    /// The loose file below the root whose path is `key` without regard to letter case.
    virtual std::optional<FoundFile> loose(std::string_view key) const = 0;
    /// The keys of every `scripts/*.shader` of the root, loose or in its pk3 files, each once,
    /// in the order the renderer's FS_ListFiles gives them (sorted, letter case aside).
    virtual std::vector<std::string> shaderScripts() const = 0;
    /// The bytes of `file`, or why it could not be read; one of more than `limit` bytes may
    /// be refused or cut there.
    virtual EntryBytes read(const FoundFile& file, std::size_t limit) = 0;
};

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
    std::vector<UsedFile> packed;  // loose files that go in, sorted by name (byte order)
    std::vector<UsedFile> stock;   // used files the root's pk3 files hold, sorted by name
    std::vector<UsedFile> missing; // used files found nowhere, in the order they were met
    std::vector<PackFinding> findings;
    bool hasErrors() const;
};

/// The files the game loads by the map's name besides its .bsp, the ones a map maker ships
/// with it: its arena file (scripts/<map>.arena), its levelshot (the retail build's names),
/// its scripts (maps/<map>.script, and maps/<map>_cp.script for the checkpoint game types,
/// G_Script_ScriptLoad), its preview video (video/<map>.roq) and its bot areas
/// (maps/<map>_b0.aas, _b1.aas). Path keys; each goes in when it is there, loose.
std::vector<std::string> ownFileKeys(std::string_view map);

/// Follows everything `map` uses, starting at the loose `maps/<map>.bsp` of `folder`.
PackPlan planMapPack(std::string_view map, MapFolder& folder);

} // namespace game
