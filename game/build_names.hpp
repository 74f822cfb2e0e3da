#pragma once
// The builds of the game by name: on the command line and in JSON, in a finding's suffix and in a
// message's sentence. Only what reads or writes those includes it, not every check.

#include <optional>
#include <string>
#include <string_view>

#include "game/game_build.hpp"

namespace game {

/// The build's name on the command line and in JSON: "retail", "iortcw", "iortcw-arm".
std::string_view buildId(GameBuild build);
/// The build of a name buildId() gives, or nothing.
std::optional<GameBuild> buildOfId(std::string_view id);
/// The build as a finding's suffix names it: "retail", "iortcw", "iortcw on ARM".
std::string_view buildLabel(GameBuild build);
/// The build as a sentence of a message names it: "the retail build", "iortcw on x86", ...
std::string_view buildName(GameBuild build);

/// The builds' ids joined by commas, e.g. "retail,iortcw", as --builds takes them.
std::string buildIds(BuildSet builds);

/// The suffix a finding of `builds` gets in a run that checks `checked`: empty when it holds for
/// every build checked, else " (retail)", " (iortcw)" (both of iortcw's builds), " (iortcw on
/// ARM)", " (iortcw on x86)" (that one alone, where ARM is checked too), or two of those.
std::string buildSuffix(BuildSet builds, BuildSet checked);

} // namespace game
