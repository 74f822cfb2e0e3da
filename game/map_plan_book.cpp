/*
 * Gathers the files met while following one map into a single PackPlan, listing each by where it
 * was found and adding findings for those a player may lack. addOwn, take and missing fill the
 * lists, and two sets of names already seen turn a repeated call into a no-op. The builds set
 * through followFor go onto the findings of missing files. finish comes last, because it moves the
 * plan out.
 */
#include "game/map_plan_book.hpp"

#include <algorithm>
#include <utility>

#include "game/game_paths.hpp"

namespace game {
namespace {

/// Who holds a file found only where players may not have it, for its finding.
std::string holderOf(const FoundFile& file) {
    // Only take calls this, after own and stock files have returned, so a loose file gets here
    // only for check, where loose is not the own home.
    if (file.loose()) {
        return "the loose file " + file.name + " of the game folder";
    }
    return file.earlierBuild
               ? file.pk3 + ", an earlier build of this map"
               : file.pk3 + ", another pk3 of the game folder and none of the game's own";
}

} // namespace

PlanBook::PlanBook(std::string_view map, MapUse use, bool stockKnown)
    : use_(use), stockKnown_(stockKnown) {
    plan_.map = map;
}

FileHome PlanBook::ownHome() const {
    return use_ == MapUse::pack ? FileHome::loose : FileHome::thisArchive;
}

void PlanBook::addOwn(const FoundFile& file, std::string usedBy) {
    if (takenKeys_.insert(paths::pathKey(file.name)).second) {
        plan_.packed.push_back({file.name, file, std::move(usedBy)});
    }
}

void PlanBook::take(const FoundFile& file, const std::string& usedBy, const std::string& effect,
                    const Source& at) {
    const bool ownFile = file.home == ownHome();
    // An own file is keyed by its path key alone, as in addOwn; any other has a newline and its
    // pk3 name appended. For pack, a loose file with key textures/a.tga and its copy in x.pk3 thus
    // count as two files, while a second user of either adds neither entry nor finding.
    if (!takenKeys_.insert(paths::pathKey(file.name) + (ownFile ? "" : "\n" + file.pk3)).second) {
        return;
    }
    if (ownFile || file.home == FileHome::thisArchive) {
        plan_.packed.push_back({file.name, file, usedBy});
        return;
    }
    if (file.home == FileHome::stock) {
        plan_.stock.push_back({file.name, file, usedBy});
        return;
    }
    plan_.elsewhere.push_back({file.name, file, usedBy});
    const auto shown = file.name + " (" + usedBy + ")";
    const auto holder = holderOf(file);
    if (use_ == MapUse::pack) {
        const auto fix = file.earlierBuild
                             ? "take it out of that pk3 into the root so that it goes in"
                             : "copy it into the root so that it goes in (if its author "
                               "allows), or use another";
        report(at.file,
               finding(rule("AR411"), at.line,
                       shown + ": only in " + holder + ", which players need not have, and then " +
                           effect + "; " + fix));
        return;
    }
    report(at.file, finding(rule("AR410"), at.line,
                            shown + ": found only in " + holder +
                                ", not in this archive or the game's own pk3s; for a player "
                                "without it " +
                                effect));
}

void PlanBook::missing(const std::string& name, const std::string& usedBy, const RuleCode& rule,
                       const std::string& why, const Source& at) {
    // Names are compared as given, without pathKey, and the first call settles the user, the rule
    // and the builds reported.
    if (!missingNames_.insert(name).second) {
        return;
    }
    plan_.missing.push_back({name, {}, usedBy});
    if (!stockKnown_) {
        report(at.file, finding(game::rule("AR412"), at.line,
                                name + " (" + usedBy +
                                    "): not in this archive, and no game folder was found to "
                                    "look for it in the game's own pk3s: not verified"));
        return;
    }
    auto diagnostic = finding(rule, at.line, name + " (" + usedBy + "): " + why);
    diagnostic.builds = builds_;
    report(at.file, std::move(diagnostic));
}

void PlanBook::report(const std::string& file, std::vector<Diagnostic> findings) {
    for (auto& diagnostic : findings) {
        plan_.findings.push_back({file, std::move(diagnostic)});
    }
}

void PlanBook::report(const std::string& file, Diagnostic finding) {
    plan_.findings.push_back({file, std::move(finding)});
}

// Handing back the previous set lets a caller restore it after following something only some
// builds load.
BuildSet PlanBook::followFor(BuildSet builds) {
    return std::exchange(builds_, builds);
}

// Missing files and findings stay in the order they were met.
PackPlan PlanBook::finish() {
    const auto byName = [](const UsedFile& a, const UsedFile& b) { return a.name < b.name; };
    std::sort(plan_.packed.begin(), plan_.packed.end(), byName);
    std::sort(plan_.stock.begin(), plan_.stock.end(), byName);
    std::sort(plan_.elsewhere.begin(), plan_.elsewhere.end(), byName);
    return std::move(plan_);
}

} // namespace game
