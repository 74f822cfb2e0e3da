// The manual page's table of rule codes lists every rule of the checks, as they stand in the core.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rule_codes.hpp"

namespace {

std::string describe(std::string_view code, std::string_view level, std::string_view summary) {
    return std::string(code) + " (" + std::string(level) + ") " + std::string(summary);
}

TEST(RuleCodesPage, ListsEveryRuleWithItsLevelAndSummary) {
    std::ifstream in(BRENLOW_MAN_PAGE);
    ASSERT_TRUE(in) << BRENLOW_MAN_PAGE;
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();

    // Each code's entry: a tag line with the code and its level, then the summary on one line.
    const std::regex entry(R"re(\.BR (AR\d+) " \((error|warning)\)"\n([^\n]*)\n)re");
    std::vector<std::string> listed;
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
        listed.push_back(describe((*it)[1].str(), (*it)[2].str(), (*it)[3].str()));
    }
    std::vector<std::string> rules;
    for (const auto& rule : game::kRuleCodes) {
        rules.push_back(describe(rule.code,
                                 rule.level == game::DiagnosticLevel::error ? "error" : "warning",
                                 rule.summary));
    }
    EXPECT_EQ(listed, rules);

    // And no code is named anywhere in the page that the checks do not have.
    const std::regex anyCode(R"(AR\d{3})");
    for (std::sregex_iterator it(text.begin(), text.end(), anyCode), end; it != end; ++it) {
        EXPECT_NE(game::findRule(it->str()), nullptr) << it->str();
    }
}

} // namespace
