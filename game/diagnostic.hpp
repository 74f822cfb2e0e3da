#pragma once
// A finding, as every check makes one and every report shows it: the headers of the readers that
// make findings include this rather than the arena checker. Standard C++ only.

#include <string>
#include <utility>

#include "game/game_build.hpp"
#include "game/rule_codes.hpp"

namespace game {

/// One finding: about an arena file, a pk3, a game folder or a map's files.
struct Diagnostic {
    int line = 0; // counts from 1; 0 stands for the file as a whole
    DiagnosticLevel level = DiagnosticLevel::error;
    std::string message;
    std::string code; // the rule's code in kRuleCodes, e.g. "AR101"
    int column = 0;   // the byte of the line it points at, counting from 1; 0 for none
    /// The builds it holds for. A finding that differs in level between builds is one finding
    /// per level, each with its own builds.
    BuildSet builds = BuildSet::all();

    bool operator==(const Diagnostic&) const = default;
};

/// A finding of `rule`, at the rule's own level, for every build.
inline Diagnostic finding(const RuleCode& rule, int line, std::string message, int column = 0) {
    return {line, rule.level, std::move(message), std::string(rule.code), column};
}

} // namespace game
