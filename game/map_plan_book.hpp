#pragma once
// The plan of one map's files as the planner finds them (game/map_pack.cpp): each file taken
// once into the list of its home, each file found nowhere once, and the findings, each with the
// builds that load what is being followed. Standard C++ only.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/map_pack.hpp"

namespace game {

/// The file whose content names a reference, and the line it stands on (0: none to give).
struct Source {
    std::string file;
    int line = 0;
};

class PlanBook {
  public:
    /// `stockKnown`: whether the game's own pk3s were there to look in (MapFolder::stockKnown).
    PlanBook(std::string_view map, MapUse use, bool stockKnown);

    const std::string& map() const { return plan_.map; }
    /// The home of the map's own files: the loose files pack puts in, the archive check reads.
    FileHome ownHome() const;

    /// Takes one of the map's own files (its .bsp, the files loaded by its name).
    void addOwn(const FoundFile& file, std::string usedBy);
    /// Takes `file` for `usedBy`: the map's own files, the stock ones, and the ones found only
    /// where players may not have them, with a finding that says what they see without it
    /// (`effect`).
    void take(const FoundFile& file, const std::string& usedBy, const std::string& effect,
              const Source& at);
    /// A file found nowhere, once: `rule`'s finding for the builds followed now, or where the
    /// game's own pk3s are not known, one that it is not verified.
    void missing(const std::string& name, const std::string& usedBy, const RuleCode& rule,
                 const std::string& why, const Source& at);
    /// Findings about `file`.
    void report(const std::string& file, std::vector<Diagnostic> findings);
    void report(const std::string& file, Diagnostic finding);

    /// The builds that load what is followed now; all by default.
    BuildSet builds() const { return builds_; }
    /// Sets them, and returns those set before.
    BuildSet followFor(BuildSet builds);

    /// The plan, its lists sorted by name.
    PackPlan finish();

  private:
    PackPlan plan_;
    MapUse use_;
    bool stockKnown_;
    std::set<std::string> takenKeys_, missingNames_;
    BuildSet builds_ = BuildSet::all();
};

} // namespace game
