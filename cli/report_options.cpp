/*
 * Declares the reporting options shared by several commands and turns their text into the values
 * of ReportOptions. Each value is checked while the command line is parsed, and a bad one throws
 * CLI::ValidationError, so a command runs only with values known here. The options write into the
 * caller's ReportOptions by reference, which must therefore outlive the parsing. Colour is settled
 * later by coloringFor, once the stream's nature is known.
 */
#include "cli/report_options.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "game/build_names.hpp"
#include "game/rule_codes.hpp"

namespace cli {
namespace {

/// The rule code in capitals; a code that no rule has is refused.
std::string knownRuleCode(const std::string& given) {
    // Case does not matter on the command line: "ar202" is looked up, and returned, as "AR202".
    const auto code = base::toUpperAscii(given);
    if (game::findRule(code) == nullptr) {
        throw CLI::ValidationError("no rule has the code " + code +
                                   "; 'rtcw-arena explain' lists them");
    }
    return code;
}

/// A transform that takes one of the named values and refuses anything else by their names.
template <typename Value>
std::function<std::string(std::string)>
oneOf(std::initializer_list<std::pair<const char*, Value>> named) {
    // The transform runs long after this call, when the initializer list's array is gone, so the
    // pairs are copied into a vector that the lambda keeps.
    const std::vector<std::pair<std::string, Value>> values(named.begin(), named.end());
    return [values](std::string given) {
        std::string names;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i].first == given) {
                // CLI11 reads an enum from its number, so the name is replaced by that: "json"
                // becomes "1", as ReportFormat::json is the second enumerator. The match is exact,
                // and "JSON" is refused.
                return std::to_string(static_cast<int>(values[i].second));
            }
            // The names are gathered while searching, as they are needed only when none matches.
            // Four values read "gcc, json, sarif or github": the last gets " or ", the others
            // after the first a comma.
            names += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i].first;
        }
        throw CLI::ValidationError("takes " + names + ", not '" + base::displayText(given) + "'");
    };
}

/// The builds named with commas between them ("retail,iortcw-arm"); an unknown name is refused.
game::BuildSet knownBuilds(const std::string& given) {
    game::BuildSet builds;
    std::size_t start = 0;
    // The test is <= so that the piece after a trailing comma is looked up too, though it is
    // empty. For "retail,iortcw" (13 characters) the pieces start at 0 and 7; then start is 14 and
    // the loop ends.
    while (start <= given.size()) {
        // Without a further comma find() gives npos, which min() cuts to the text's length, so the
        // last piece runs to the end.
        const auto comma = std::min(given.find(',', start), given.size());
        const auto id = std::string_view(given).substr(start, comma - start);
        const auto build = game::buildOfId(id);
        if (!build) {
            throw CLI::ValidationError(
                "takes retail, iortcw or iortcw-arm, with commas between them, not '" +
                base::displayText(id) + "'");
        }
        builds.insert(*build);
        start = comma + 1;
    }
    return builds;
}

} // namespace

void addReportOptions(CLI::App& command, ReportOptions& options, SummaryLine summary) {
    command
        .add_option("--format", options.format,
                    "gcc: one line per finding, as compilers print them; json: one JSON document "
                    "with every finding and the totals; sarif: a SARIF 2.1.0 log for code "
                    "scanning; github: GitHub Actions workflow commands")
        ->type_name("gcc|json|sarif|github")
        ->transform(oneOf<ReportFormat>({{"gcc", ReportFormat::gcc},
                                         {"json", ReportFormat::json},
                                         {"sarif", ReportFormat::sarif},
                                         {"github", ReportFormat::github}}));
    command
        .add_option("--color", options.color,
                    "Colour the words error and warning: auto (on a terminal, unless NO_COLOR is "
                    "set or TERM is dumb), always or never")
        ->type_name("auto|always|never")
        ->transform(oneOf<ColorChoice>({{"auto", ColorChoice::automatic},
                                        {"always", ColorChoice::always},
                                        {"never", ColorChoice::never}}));
    // The delimiter splits a value before the transform sees it, so each code in "AR202,AR106" is
    // checked and put in capitals by itself.
    command
        .add_option("--ignore", options.ignored,
                    "Leave out the findings of the rule with this code (AR202); may be repeated, "
                    "or codes given with commas between them")
        ->delimiter(',')
        ->transform(knownRuleCode)
        ->allow_extra_args(false) // each --ignore takes its own value: a path after it stays one
        ->type_name("CODE");
    command
        .add_option_function<std::string>(
            "--builds",
            [&options](const std::string& given) { options.builds = knownBuilds(given); },
            "The builds of the game whose findings count, with commas between them: retail (id's "
            "1.41 release), iortcw (iortcw on x86), iortcw-arm (iortcw where char is unsigned, "
            "as on ARM Linux); all three by default")
        ->transform([](std::string given) {
            knownBuilds(given); // refused here, so that the message names the option
            return given;
        })
        ->type_name("BUILD,...");
    command.add_flag("--strict", options.strict,
                     "Exit with status 1 on warnings as well, for release builds");
    // Without a summary line the two flags are not declared, so giving them is a usage error and
    // their fields keep the values the caller set.
    if (summary == SummaryLine::printed) {
        command.add_flag("--quiet,-q", options.quiet, "Print the findings only, no summary line");
        command.add_flag("--statistics", options.statistics,
                         "End the report with the number of findings of each rule code");
    }
}

Coloring coloringFor(ColorChoice choice, bool streamIsTerminal, bool colorRefused) {
    switch (choice) {
    case ColorChoice::always:
        return Coloring::terminal;
    case ColorChoice::never:
        return Coloring::plain;
    case ColorChoice::automatic:
        break;
    }
    // Reached only for the automatic choice, so NO_COLOR does not override --color=always. Output
    // piped to a file is plain here even when colour is not refused.
    return streamIsTerminal && !colorRefused ? Coloring::terminal : Coloring::plain;
}

} // namespace cli
