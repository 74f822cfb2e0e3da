/*
 * Renders the result of one pack run in the format the options ask for. For JSON, a reporter first
 * writes the findings into a string, which is parsed and built into one larger document. In the
 * other formats the reporter writes straight to the output stream, and for gcc the file lists come
 * before the findings and the summary line after them. On both paths the findings go through a
 * reporter, whose finish() is called once, after the last of them. What could not be read goes to
 * the error stream whatever the format.
 */
#include "cli/pack_report.hpp"

#include <sstream>

#include <nlohmann/json.hpp>

#include "base/display_text.hpp"
#include "base/utf8_path.hpp"
#include "cli/reporter.hpp"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// Only a count of 1 stays singular and the plural just adds an s, so 0 gives "0 files" and 1 gives
// "1 file"; a noun with another plural would come out wrong.
std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

/// The counts of the findings kept, for check's reporters.
Totals totalsOf(const PackOutcome& outcome, const ReportOptions& options) {
    // The number of files checked is not filled in: for gcc the line that prints it is silenced,
    // and reportJson takes only the findings and statistics from check's document.
    Totals totals;
    totals.errors = outcome.errors;
    totals.warnings = outcome.warnings;
    totals.builds = options.builds;
    for (const auto& found : outcome.findings) {
        ++totals.byCode[found.diagnostic.code];
    }
    return totals;
}

// These lines are written here and not through the reporter's unreadable(), so they carry pack's
// own prefix and the github format gets no annotation for them.
void sayUnreadable(const PackOutcome& outcome, CommandContext& context) {
    for (const auto& problem : outcome.unreadable) {
        context.err << "rtcw-arena pack: " << base::displayText(problem) << '\n';
    }
}

/// The lines "in NAME (USED BY)" and "out NAME, in PK3 (USED BY)".
void listFiles(const game::PackPlan& plan, std::ostream& out) {
    // Both prefixes are five characters wide, so the names line up. Files the plan counts as
    // missing are not listed here; the JSON document has them.
    for (const auto& file : plan.packed) {
        out << "in   " << base::displayText(file.name) << " (" << base::displayText(file.usedBy)
            << ")\n";
    }
    for (const auto& file : plan.stock) {
        out << "out  " << base::displayText(file.name) << ", in "
            << base::displayText(file.from.pk3) << " (" << base::displayText(file.usedBy) << ")\n";
    }
}

/// Pack's summary line: what became of the archive, its files and the findings' counts.
void summarize(const PackOutcome& outcome, const game::PackPlan& plan, std::ostream& out) {
    const auto tally = counted(static_cast<std::size_t>(outcome.errors), "error") + ", " +
                       counted(static_cast<std::size_t>(outcome.warnings), "warning");
    const auto files = counted(plan.packed.size(), "file");
    const auto stock = counted(plan.stock.size(), "used file") + " left to the root's pk3s";
    const auto shown = base::displayText(outcome.output);
    // Only a written archive has a size to give; the other two states say what would have gone in.
    switch (outcome.state) {
    case PackOutput::written:
        // With 12 files packed, 1 stock file and 2 warnings: "wrote a.pk3: 12 files in (5000
        // bytes), 1 used file left to the root's pk3s; 0 errors, 2 warnings".
        out << "wrote " << shown << ": " << files << " in (" << outcome.bytes << " bytes), "
            << stock << "; " << tally << '\n';
        break;
    case PackOutput::dryRun:
        out << shown << " not written (--dry-run): " << files << " would go in, " << stock << "; "
            << tally << '\n';
        break;
    case PackOutput::notWritten:
        out << shown << " not written, as the map's files have errors: " << files
            << " would go in, " << stock << "; " << tally << '\n';
        break;
    }
}

/// Which of the plan's lists is given as data: the stock files give their pk3, the others where
/// they were found.
enum class FileList { stock, other };

Json filesJson(const PackOutcome& outcome, const std::vector<game::UsedFile>& list, FileList kind) {
    Json out = Json::array();
    for (const auto& file : list) {
        Json one{{"name", base::withCodePageCharacters(file.name)}};
        if (const auto bytes = reversibleBytes(file.name)) {
            one["name_bytes"] = *bytes; // as check gives a name that is no UTF-8
        }
        if (kind == FileList::stock) {
            one["pk3"] = file.from.pk3;
        } else if (!file.from.name.empty()) {
            // A loose file is given as a path under the root, one found in an archive by that
            // archive. A file whose source has no name was not found anywhere and gets no "from"
            // key at all.
            one["from"] = file.from.loose()
                              ? base::displayPath(outcome.root / base::pathFromUtf8(file.from.name))
                              : file.from.pk3;
        }
        one["usedBy"] = file.usedBy;
        out.push_back(std::move(one));
    }
    return out;
}

void reportJson(const PackOutcome& outcome, const game::PackPlan& plan,
                const ReportOptions& options, CommandContext& context) {
    // The findings as check's own document gives them, taken from it.
    std::ostringstream checked, unused;
    auto asJson = options;
    asJson.format = ReportFormat::json;
    // The second stream only fills the reporter's parameter for problems: unreadable() is not
    // called on it, so nothing is lost with that stream.
    const auto reporter = makeReporter(asJson, checked, unused, Coloring::plain);
    for (const auto& found : outcome.findings) {
        reporter->finding(found.file, found.entry, found.diagnostic, nullptr);
    }
    // The JSON reporter collects its findings and prints nothing before finish(), so the string is
    // empty until this call and must not be parsed earlier.
    reporter->finish(totalsOf(outcome, options));
    auto checkedDocument = Json::parse(checked.str());
    const auto findings = checkedDocument["findings"];
    // An ordered_json keeps its keys in the order written here, so moving a line changes the order
    // readers see. The totals are pack's own; those in check's document are dropped.
    const Json document{
        {"map", outcome.map},
        {"output", outcome.output},
        {"written", outcome.state == PackOutput::written},
        {"packed", filesJson(outcome, plan.packed, FileList::other)},
        {"stock", filesJson(outcome, plan.stock, FileList::stock)},
        {"missing", filesJson(outcome, plan.missing, FileList::other)},
        {"findings", findings},
        {"statistics", checkedDocument["statistics"]},
        {"unreadable", outcome.unreadable},
        {"totals",
         {{"packed", plan.packed.size()},
          {"stock", plan.stock.size()},
          {"missing", plan.missing.size()},
          {"bytes", outcome.bytes},
          {"errors", outcome.errors},
          {"warnings", outcome.warnings}}},
    };
    sayUnreadable(outcome, context);
    // File names may hold bytes that are not UTF-8. The replace handler turns them into U+FFFD,
    // where the default one would throw and leave no report.
    context.out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

} // namespace

void reportPack(const PackOutcome& outcome, const game::PackPlan& plan,
                const ReportOptions& options, CommandContext& context) {
    // JSON leaves early because its output must be a single document: a list or summary line on
    // the same stream would keep it from parsing.
    if (options.format == ReportFormat::json) {
        reportJson(outcome, plan, options, context);
        return;
    }
    const auto coloring = coloringFor(options.color, context.environment.outIsTerminal,
                                      context.environment.colorRefused());
    // The findings go through check's own reporter, so they read as check's do; SARIF and
    // GitHub's annotations carry them alone, the gcc format has pack's lists around them.
    const bool gcc = options.format == ReportFormat::gcc;
    auto reporting = options;
    // Only the copy is made quiet. The tests below read options.quiet, so the lists and pack's
    // summary line still appear unless the user gave --quiet.
    reporting.quiet = reporting.quiet || gcc; // pack's own summary line, not check's
    const auto reporter = makeReporter(reporting, context.out, context.err, coloring);
    if (gcc && !options.quiet) {
        listFiles(plan, context.out);
    }
    for (const auto& found : outcome.findings) {
        reporter->finding(found.file, found.entry, found.diagnostic, nullptr);
    }
    // With --statistics the gcc reporter prints its counts by rule code here, even when quiet, so
    // they stand between the findings and pack's summary line.
    reporter->finish(totalsOf(outcome, options));
    sayUnreadable(outcome, context);
    if (gcc && !options.quiet) {
        summarize(outcome, plan, context.out);
    }
}

} // namespace cli
