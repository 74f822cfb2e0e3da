#pragma once
// Where the findings of a run go: lines as compilers print them, or one JSON document for
// editors and CI. Both show every name from outside safely (base::displayText in text, JSON's
// own escapes in JSON).

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/report_options.hpp"
#include "game/arena_check.hpp"

namespace cli {

/// A name from outside as JSON keeps it exact: its bytes, each one that is not part of well-formed
/// UTF-8 written as \xHH and each backslash doubled, so that the bytes can be had back. Nothing
/// for a name that is UTF-8 already, which JSON holds as it is.
std::optional<std::string> reversibleBytes(std::string_view name);

/// The counts of a run.
struct Totals {
    int files = 0, errors = 0, warnings = 0, unreadable = 0;
    std::map<std::string, int> byCode;             // the findings of each rule code given
    game::BuildSet builds = game::BuildSet::all(); // the builds checked
};

/// Another place a finding names: a file, its archive entry (empty: none) and a line (0: none).
struct RelatedPlace {
    std::string file, entry;
    int line = 0;
};

class Reporter {
  public:
    virtual ~Reporter() = default;
    /// A finding about `file`, or about its archive entry `entry` when that is not empty;
    /// `related` (or null) is the other place it names.
    virtual void finding(std::string_view file, std::string_view entry,
                         const game::Diagnostic& diagnostic, const RelatedPlace* related) = 0;
    /// A path that could not be read: `where` as shown to the user, and why.
    virtual void unreadable(const std::string& where, const std::string& reason) = 0;
    /// The end of the run: the summary line (unless quiet), or the whole JSON document.
    virtual void finish(const Totals& totals) = 0;
};

/// The reporter `options` ask for: findings and the summary to `report`, each unreadable path
/// also to `problems` as a line "rtcw-arena: MESSAGE"; `coloring` is the gcc format's.
std::unique_ptr<Reporter> makeReporter(const ReportOptions& options, std::ostream& report,
                                       std::ostream& problems, Coloring coloring);

/// "FILE:LINE:COLUMN: error: MESSAGE (BUILDS) [CODE]" (FILE:ENTRY for an archive entry); the
/// column goes when there is none, the line too for a finding about the whole file, and the
/// builds when the finding holds for every build of `checked`. Coloured for a terminal, the place
/// is in bold and the severity in red or magenta.
std::string formatDiagnostic(std::string_view file, std::string_view entry,
                             const game::Diagnostic& diagnostic,
                             Coloring coloring = Coloring::plain,
                             game::BuildSet checked = game::BuildSet::all());

} // namespace cli
