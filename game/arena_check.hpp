#pragma once
// The arena mistakes that make a map vanish from the game's menus, found by reading the file the
// way the game's menu code does (arena_reader.hpp). Findings are data; how they are shown is the
// caller's business. Standard C++ only.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/arena_reader.hpp"
#include "game/diagnostic.hpp"

namespace game {

/// The findings each build makes of one file (`perBuild[b]` those of kGameBuilds[b]) as one
/// list: the findings of one rule at one place are one finding that names the builds it holds
/// for; a build that reads the place otherwise (another level, or other words: another key
/// kept, another count) has a finding of its own there. Ordered by the first build making each.
std::vector<Diagnostic>
mergeBuilds(const std::array<std::vector<Diagnostic>, kGameBuilds.size()>& perBuild);

/// What the rules need to know about where an arena file comes from.
struct ArenaSource {
    /// The file's own name without its folder, e.g. "beach.arena"; a `map` other than this name
    /// less its ".arena" gets a warning in a file that holds a single arena. Empty: no
    /// comparison.
    std::string fileName;
    /// Inside a game folder's pk3s: whether the folder's search path holds `maps/<map>.bsp`,
    /// looked up as the server looks for it. Unset for a file checked on its own, whose maps
    /// cannot be looked for.
    std::function<bool(std::string_view map)> hasMap;
    /// Inside a pk3: the `.bsp` entries that stand outside maps/ (map/x.bsp), by their names as
    /// stored, for the finding of a map without its `.bsp` to point at. Null for none.
    const std::vector<std::string>* strayBsps = nullptr;
};

/// Checks arena files one after the other as the game loads them in one run: the limit of
/// kMaxArenas arenas counts across every file the same checker has seen. Each file is read as
/// each build of kGameBuilds reads it, and every finding names the builds it holds for.
class ArenaChecker {
  public:
    /// The findings for one file's bytes, ordered by line, as `builds` read it (the builds that
    /// load this copy of the file; only they count its arenas). The bytes are not trusted:
    /// anything, of any length, yields findings and nothing else.
    std::vector<Diagnostic> check(std::string_view bytes, const ArenaSource& source,
                                  BuildSet builds = BuildSet::all());

    /// How many arenas `build` has kept from the files checked so far.
    int arenasRead(GameBuild build = GameBuild::iortcw) const {
        return arenasRead_[static_cast<std::size_t>(build)];
    }

  private:
    /// Checks `bytes` with one reading for all of `builds` where they all read it alike, into
    /// `out`; false, having done nothing, where they might not.
    bool checkAlike(std::string_view bytes, const ArenaSource& source, BuildSet builds,
                    std::vector<Diagnostic>& out);

    std::array<int, kGameBuilds.size()> arenasRead_{};
};

} // namespace game
