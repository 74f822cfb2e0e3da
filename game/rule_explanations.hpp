#pragma once
// What `rtcw-arena explain` (and SARIF's help) says of each rule: long texts that only those two
// read, kept out of rule_codes.hpp, which every check includes.

#include <span>
#include <string_view>

namespace game {

/// What `rtcw-arena explain` says of a rule, for the map maker who met one of its findings.
struct RuleExplanation {
    std::string_view code;
    std::string_view gameDoes; // what the game does, naming its function or limit
    std::string_view seen;     // what the map maker sees in the game
    std::string_view fix;      // how to fix it
    std::string_view before;   // an example of the mistake, on one line
    std::string_view after;    // the same example fixed
};

/// One explanation for every rule of kRuleCodes, in the same order; a test holds the two tables
/// against each other, so a new rule cannot go without its explanation.
std::span<const RuleExplanation> ruleExplanations();

/// The explanation of `code`, or null when there is none.
const RuleExplanation* findExplanation(std::string_view code);

} // namespace game
