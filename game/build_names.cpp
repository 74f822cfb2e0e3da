/*
 * Gives each build its spellings, finds a build by its id, and joins spellings into lists and
 * suffixes. buildOfId(), buildLabel() and buildIds() all rest on buildId(), so a spelling changed
 * there changes what is accepted and what is shown together. The views returned point at string
 * literals and stay valid for the whole run.
 */
#include "game/build_names.hpp"

namespace game {

std::string_view buildId(GameBuild build) {
    switch (build) {
    case GameBuild::retail:
        return "retail";
    case GameBuild::iortcw:
        return "iortcw";
    case GameBuild::iortcwUnsignedChar:
        break;
    }
    return "iortcw-arm";
}

std::optional<GameBuild> buildOfId(std::string_view id) {
    for (const auto build : kGameBuilds) {
        // The comparison is exact: "Retail" finds nothing.
        if (buildId(build) == id) {
            return build;
        }
    }
    return std::nullopt;
}

std::string_view buildLabel(GameBuild build) {
    return build == GameBuild::iortcwUnsignedChar ? "iortcw on ARM" : buildId(build);
}

std::string_view buildName(GameBuild build) {
    switch (build) {
    case GameBuild::retail:
        return "the retail build";
    case GameBuild::iortcw:
        return "iortcw on x86";
    case GameBuild::iortcwUnsignedChar:
        break;
    }
    return "iortcw on ARM (unsigned char)";
}

std::string buildIds(BuildSet builds) {
    std::string ids;
    // forEach() goes by kGameBuilds, so the ids come in that order however the set was filled.
    builds.forEach([&](GameBuild build) {
        ids += ids.empty() ? "" : ",";
        ids += buildId(build);
    });
    return ids;
}

std::string buildSuffix(BuildSet builds, BuildSet checked) {
    // Builds outside the run are left out first. A finding for retail and iortcw has no suffix
    // when just those two are checked; with all three checked it gets " (retail, iortcw on x86)".
    const auto shown = builds & checked;
    if (shown == checked || shown.empty()) {
        return {};
    }
    std::string suffix;
    const auto add = [&](std::string_view label) {
        suffix += suffix.empty() ? " (" : ", ";
        suffix += label;
    };
    if (shown.contains(GameBuild::retail)) {
        add(buildLabel(GameBuild::retail));
    }
    // Both of iortcw's builds are "iortcw"; one of them alone is told apart from the other only
    // when the other is checked too.
    const bool x86 = shown.contains(GameBuild::iortcw);
    const bool arm = shown.contains(GameBuild::iortcwUnsignedChar);
    if (x86 && arm) {
        add("iortcw");
    } else if (x86) {
        add(checked.contains(GameBuild::iortcwUnsignedChar) ? "iortcw on x86" : "iortcw");
    } else if (arm) {
        add(buildLabel(GameBuild::iortcwUnsignedChar));
    }
    return suffix + ")";
}

} // namespace game
