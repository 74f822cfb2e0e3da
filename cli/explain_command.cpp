/*
 * Offers the `explain` subcommand, which prints either a list of the rules or the full explanation
 * of the codes given. Parsing only stores a closure in `context.run`; the lookup and printing
 * happen when that closure is called. Each code must then be found both among the rules and among
 * the explanations before its text is wrapped and written to `context.out`. An unknown code is
 * reported on `context.err` instead, with nothing explained.
 */
#include "cli/explain_command.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "cli/exit_status.hpp"
#include "game/rule_codes.hpp"
#include "game/rule_explanations.hpp"

namespace cli {
namespace {

/// The width the explanations are wrapped to, for a terminal of 80 columns.
constexpr std::size_t kWidth = 78;
constexpr std::string_view kIndent = "    ";

std::string_view levelName(game::DiagnosticLevel level) {
    return level == game::DiagnosticLevel::error ? "error" : "warning";
}

/// `text` wrapped at blanks to kWidth, each line indented.
std::string wrapped(std::string_view text) {
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        end = end == text.npos ? text.size() : end;
        const auto word = text.substr(start, end - start);
        // The 1 is the blank before the word: after 70 characters a word of 3 still fits (4 + 70 +
        // 1 + 3 = 78), one of 4 starts a new line. A word too long for any line is not split but
        // overruns the width.
        if (!line.empty() && kIndent.size() + line.size() + 1 + word.size() > kWidth) {
            out.append(kIndent).append(line).append("\n");
            line.clear();
        }
        line.append(line.empty() ? "" : " ").append(word);
        // After the last word this is one past the size, which ends the loop.
        start = end + 1;
    }
    if (!line.empty()) {
        out.append(kIndent).append(line).append("\n");
    }
    return out;
}

void explain(const game::RuleCode& rule, const game::RuleExplanation& text, std::ostream& out) {
    out << rule.code << " (" << levelName(rule.level) << "): " << rule.summary << "\n\n"
        << "What the game does:\n"
        << wrapped(text.gameDoes) << "What the map maker sees:\n"
        << wrapped(text.seen) << "How to fix it:\n"
        << wrapped(text.fix) << "Example, the mistake and its fix:\n"
        << kIndent << text.before << '\n'
        << kIndent << text.after << '\n';
}

int runExplain(const std::vector<std::string>& codes, CommandContext& context) {
    if (codes.empty()) {
        for (const auto& rule : game::kRuleCodes) {
            // Padding to 9 columns puts 4 blanks after "error" and 2 after "warning". A level name
            // longer than 9 would wrap the unsigned subtraction around.
            const auto level = levelName(rule.level);
            context.out << rule.code << "  " << level << std::string(9 - level.size(), ' ')
                        << rule.summary << '\n';
        }
        return kExitSuccess;
    }
    // Every code is looked at before anything is printed: a mistyped one is not lost in the
    // text of the others.
    std::vector<std::pair<const game::RuleCode*, const game::RuleExplanation*>> found;
    for (const auto& given : codes) {
        // Lets `ar106` find AR106, while the error message still shows the code as typed.
        const auto code = base::toUpperAscii(given);
        const auto* rule = game::findRule(code);
        const auto* text = game::findExplanation(code);
        if (rule == nullptr || text == nullptr) {
            context.err << "rtcw-arena explain: no rule has the code '" << base::displayText(given)
                        << "'; 'rtcw-arena explain' lists them all. See 'rtcw-arena explain "
                           "--help'.\n";
            return kExitBadUsage;
        }
        found.emplace_back(rule, text);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        context.out << (i == 0 ? "" : "\n");
        explain(*found[i].first, *found[i].second, context.out);
    }
    return kExitSuccess;
}

} // namespace

void addExplainCommand(CLI::App& app, CommandContext& context) {
    // Shared because the option fills the vector during parsing, after this function has returned;
    // the closures' copies keep it alive. `context` is held by reference and must outlive them.
    auto codes = std::make_shared<std::vector<std::string>>();
    auto* command = app.add_subcommand(
        "explain", "Explain a rule: what the game does, what is seen, how to fix it");
    command
        ->add_option("CODE", *codes,
                     "The code of a finding (AR106); without one, every code with its summary")
        ->type_name("");
    command->callback([codes, &context] {
        context.run = [codes, &context] { return runExplain(*codes, context); };
    });
}

} // namespace cli
