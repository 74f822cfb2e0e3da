// `rtcw-arena explain`: every rule explained from the rule table, in the map maker's terms.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rule_codes.hpp"
#include "tests/cli/cli_run.hpp"

namespace {

using testsupport::runCli;

// The code is given in lower case and comes back as AR106, so the lookup ignores case and the
// heading is printed from the table. The text is pinned to the byte: headings flush left,
// everything under them indented by four spaces, and the example's two lines in the order mistake,
// then fix.
TEST(ExplainCommand, SaysWhatTheGameDoesWhatIsSeenTheFixAndAnExample) {
    const auto run = runCli({"explain", "ar106"}); // any letter case
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "AR106 (error): a double quote inside a value ends it early\n"
                       "\n"
                       "What the game does:\n"
                       "    A double quote ends a quoted value in COM_ParseExt, which knows no\n"
                       "    escapes; what follows on the line is read as further keys and values.\n"
                       "What the map maker sees:\n"
                       "    The name is cut at the inner quote, and the rest turns up as stray "
                       "keys,\n"
                       "    or drops the ones after it.\n"
                       "How to fix it:\n"
                       "    Leave out the inner double quotes, or write single quotes instead.\n"
                       "Example, the mistake and its fix:\n"
                       "    longname \"Operation \"Overlord\"\"\n"
                       "    longname \"Operation 'Overlord'\"\n");
    EXPECT_EQ(run.err, "");
}

// The loop runs over the rule table itself, so a rule added there is covered without a change
// here.
TEST(ExplainCommand, ExplainsEveryRuleWithinTheWidthOfATerminal) {
    for (const auto& rule : game::kRuleCodes) {
        const auto run = runCli({"explain", std::string(rule.code)});
        // A failed run has no text worth splitting, so the test stops here and names the rule.
        ASSERT_EQ(run.status, 0) << rule.code << run.err;
        EXPECT_TRUE(run.out.starts_with(std::string(rule.code) + " (")) << run.out;
        std::vector<std::string> lines;
        // Splits the output into lines without their newlines. It counts on the text ending in a
        // newline: `start` then lands on size() and the loop ends.
        for (std::size_t start = 0; start < run.out.size();) {
            const auto end = run.out.find('\n', start);
            lines.push_back(run.out.substr(start, end - start));
            start = end + 1;
        }
        // The summary line and the two lines of the example are printed whole; the rest is
        // wrapped (in bytes: a character outside ASCII counts more than once).
        ASSERT_GT(lines.size(), 3u) << run.out;
        // Starts after the summary and stops before the last two lines: with 12 lines, indexes 1
        // to 9 are measured. Adding 2 to `i` keeps the unsigned size from being subtracted from.
        for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 78u) << rule.code << ": " << lines[i];
        }
    }
}

// AR212 is asked for first although its number is higher, so output sorted by code would fail. The
// newline before AR101 makes the match start a line, so a mention inside AR212's text does not
// count.
TEST(ExplainCommand, SeveralCodesInTheirOrderAndNoneListsThemAll) {
    const auto two = runCli({"explain", "AR212", "AR101"});
    EXPECT_EQ(two.status, 0);
    EXPECT_LT(two.out.find("AR212 (error)"), two.out.find("\nAR101 (error)"));

    const auto all = runCli({"explain"});
    EXPECT_EQ(all.status, 0);
    std::string expected;
    for (const auto& rule : game::kRuleCodes) {
        const std::string level = rule.level == game::DiagnosticLevel::error ? "error" : "warning";
        // The level is padded to nine characters so that the summaries line up: "error" gets 4
        // spaces and "warning" 2. A level name longer than nine would wrap the unsigned
        // subtraction.
        expected += std::string(rule.code) + "  " + level + std::string(9 - level.size(), ' ') +
                    std::string(rule.summary) + "\n";
    }
    EXPECT_EQ(all.out, expected);
}

// The valid AR101 comes first and still prints nothing, so all codes have to be looked up before
// any explanation is written.
TEST(ExplainCommand, AnUnknownCodeIsBadUsageAndPrintsNothingElse) {
    const auto run = runCli({"explain", "AR101", "AR999"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rtcw-arena explain: no rule has the code 'AR999'; 'rtcw-arena explain' "
                       "lists them all. See 'rtcw-arena explain --help'.\n");
}

} // namespace
