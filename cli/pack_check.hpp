#pragma once
// The check of the archive `pack` makes, as `check` checks one: alone, then among the root's pk3
// files in the game's search order once it is there. Only what concerns the archive is kept.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/pack_report.hpp"
#include "cli/root_folder.hpp"
#include "game/map_pack.hpp"

namespace cli {

/// The archive as check is to read it: the file written, or when nothing was written the plan's
/// listing in memory under the same name.
struct MadeArchive {
    std::filesystem::path path;
    std::string shown; // as messages show it
    bool written = false;
};

/// What check says of the archive: its findings, in the order check gives them (the same one
/// from both checks included twice), and what it could not read of it, worded.
struct ArchiveCheck {
    std::vector<PlacedFinding> findings;
    std::vector<std::string> unreadable;
};

/// Checks `archive`, made from `plan` in `root` (shown as `rootShown`).
ArchiveCheck checkArchive(const RootFolder& root, const game::PackPlan& plan,
                          const MadeArchive& archive, const std::string& rootShown);

} // namespace cli
