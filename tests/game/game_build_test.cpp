/*
 * Checks that build ids convert both ways, and that the suffix put on a finding depends on the
 * builds checked as well as on those the finding holds for.
 */
#include "game/build_names.hpp"
#include "game/game_build.hpp"

#include <gtest/gtest.h>

namespace {

using game::BuildSet;
using game::GameBuild;

constexpr BuildSet kRetail = {GameBuild::retail};
constexpr BuildSet kX86 = {GameBuild::iortcw};
constexpr BuildSet kArm = {GameBuild::iortcwUnsignedChar};

TEST(GameBuild, IdsNameEachBuildBothWays) {
    for (const auto build : game::kGameBuilds) {
        EXPECT_EQ(game::buildOfId(game::buildId(build)), build);
    }
    EXPECT_EQ(game::buildIds(BuildSet::all()), "retail,iortcw,iortcw-arm");
    // The id is "iortcw-arm" as a whole; its tail alone gives an empty optional.
    EXPECT_FALSE(game::buildOfId("arm").has_value());
}

TEST(GameBuild, SuffixNamesTheBuildsOfAFindingAmongThoseChecked) {
    struct Case {
        BuildSet builds, checked;
        const char* suffix;
    };
    // An empty suffix means the finding holds for every build checked, so kArm among kArm gets
    // none, while kArm among all three must be named.
    const Case cases[] = {
        {BuildSet::all(), BuildSet::all(), ""},
        {kRetail, BuildSet::all(), " (retail)"},
        {kX86 | kArm, BuildSet::all(), " (iortcw)"},
        {kArm, BuildSet::all(), " (iortcw on ARM)"},
        {kX86, BuildSet::all(), " (iortcw on x86)"},
        {kRetail | kX86, BuildSet::all(), " (retail, iortcw on x86)"},
        {kRetail | kArm, BuildSet::all(), " (retail, iortcw on ARM)"},
        // Only the builds checked count: without ARM, iortcw on x86 is iortcw.
        {kX86, kRetail | kX86, " (iortcw)"},
        {kRetail | kArm, kRetail | kX86, " (retail)"},
        {kArm, kArm, ""},
    };
    for (const auto& c : cases) {
        // The ids of both sets go into the failure message, since a suffix alone would not tell
        // which row failed.
        EXPECT_EQ(game::buildSuffix(c.builds, c.checked), c.suffix)
            << game::buildIds(c.builds) << " of " << game::buildIds(c.checked);
    }
}

} // namespace
