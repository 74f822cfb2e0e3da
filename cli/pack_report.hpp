#pragma once
// The report of `rtcw-arena pack`: in the gcc format the files that go in and those left to the
// root's pk3s, the findings as check's own reporter gives them and pack's summary line; in the
// other formats the findings alone; with --format=json all of it as one document.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_context.hpp"
#include "cli/report_options.hpp"
#include "game/map_pack.hpp"

namespace cli {

/// A finding kept for the report: the file it is about, as messages show paths, and the
/// archive's entry (empty: none).
struct PlacedFinding {
    std::string file, entry;
    game::Diagnostic diagnostic;
};

/// What became of the archive.
enum class PackOutput {
    written,
    dryRun,    // --dry-run: nothing was to be written
    notWritten // the map's files have errors
};

/// What one run of pack planned, found and did.
struct PackOutcome {
    std::string map;
    std::filesystem::path root; // the root as given (empty: the current folder)
    std::string output;         // the archive's path as messages show it
    PackOutput state = PackOutput::notWritten;
    std::uint64_t bytes = 0; // written
    std::vector<PlacedFinding> findings{};
    std::vector<std::string> unreadable{}; // what the check of the archive could not read
    int errors = 0, warnings = 0;
};

/// Writes the report of `outcome` and `plan` to the context's streams, as `options` ask.
void reportPack(const PackOutcome& outcome, const game::PackPlan& plan,
                const ReportOptions& options, CommandContext& context);

} // namespace cli
