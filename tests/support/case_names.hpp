#pragma once
// Names for the cases of a parameterised test, made from how each case prints, so a case's test
// name says what it holds and stays the same from build to build.

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

/// The letters and digits of a case as it prints, each word starting in capitals: "click on
/// cmdOK" gives "ClickOnCmdOK", "beach.arena" gives "BeachArena"; "Empty" when none is left.
struct NameFromPrintedCase {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        bool wordStart = true;
        for (const char c : ::testing::PrintToString(info.param)) {
            const bool asciiLetterOrDigit =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!asciiLetterOrDigit) {
                wordStart = true;
                continue;
            }
            name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            wordStart = false;
        }
        return name.empty() ? "Empty" : name;
    }
};

} // namespace testsupport
