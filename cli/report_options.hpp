#pragma once
// How rtcw-arena reports findings, as chosen on its command line: the format, colour, which rules
// to leave out, and (for check) the summary and what the exit status counts.

#include <string>
#include <vector>

#include "game/game_build.hpp"

namespace CLI {
class App;
}

namespace cli {

enum class ReportFormat { gcc, json, sarif, github };
enum class ColorChoice { automatic, always, never };

struct ReportOptions {
    ReportFormat format = ReportFormat::gcc;
    ColorChoice color = ColorChoice::automatic;
    bool quiet = false;               // no summary line
    bool statistics = false;          // a count of the findings of each rule code at the end
    bool strict = false;              // warnings fail the run too
    std::vector<std::string> ignored; // rule codes whose findings are left out
    /// The builds whose findings count; the findings of the others are left out.
    game::BuildSet builds = game::BuildSet::all();
};

/// Whether a command ends its report with a summary line (check, pack) or not (write).
enum class SummaryLine { printed, none };

/// Declares --format, --color, --ignore, --builds and --strict on `command`, and --quiet and
/// --statistics as well when it prints a summary line.
void addReportOptions(CLI::App& command, ReportOptions& options, SummaryLine summary);

/// Whether findings in the gcc format carry a terminal's escape codes for colour and bold.
enum class Coloring { plain, terminal };

/// How the findings written to a stream are coloured: --color=always or never decide; the
/// default colours only a terminal, and only when the environment does not refuse colour
/// (NO_COLOR set, TERM=dumb).
Coloring coloringFor(ColorChoice choice, bool streamIsTerminal, bool colorRefused);

} // namespace cli
