#include "base/display_text.hpp"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    const char* name;
    std::string text, shown;
};

const DisplayCase kCases[] = {
    {"PlainAsciiAndBackslashesStay", R"(C:\maps\beach.arena)", R"(C:\maps\beach.arena)"},
    {"CharactersOutsideAsciiStay", "Carte \xC3\xA9 \xE5\x9C\xB0\xE5\x9B\xBE \xF0\x9F\x8C\x8A",
     "Carte \xC3\xA9 \xE5\x9C\xB0\xE5\x9B\xBE \xF0\x9F\x8C\x8A"},
    {"LineEndsAndTabs", "a\nb\r\tc", R"(a\nb\r\tc)"},
    {"EscapeSequence", "\x1b[2J\x1b[H", R"(\e[2J\e[H)"},
    {"OtherC0AndDel", std::string("\0\x01\x7f", 3), R"(\x00\x01\x7f)"},
    {"C1ControlsAsCharacters",
     "\xC2\x9B"
     "2J \xC2\x85",
     R"(\x9b2J \x85)"},
    {"C1ByteOutsideUtf8",
     "\x9b"
     "2J",
     R"(\x9b2J)"},
    {"Windows1252Letter", "Caf\xE9", R"(Caf\xe9)"},
    {"TruncatedSequence", "\xE5\x9C", R"(\xe5\x9c)"},
    {"OverlongSlash", "\xC0\xAF", R"(\xc0\xaf)"},
    {"Surrogate", "\xED\xA0\x80", R"(\xed\xa0\x80)"},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
    // Printable ASCII is taken eight bytes at a time: a control or a byte of 0x7F or more at
    // any place of such a group is still found.
    {"ControlsInLongRuns",
     "maps/beach" + std::string("\x1f", 1) + "arena/levelshots" + std::string("\x7f", 1) +
         "textures/x\xC3\xA9 levelshots/beach.tga",
     R"(maps/beach\x1farena/levelshots\x7ftextures/x)"
     "\xC3\xA9"
     " levelshots/beach.tga"},
};

class DisplayText : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayText, EscapesControlsAndStrayBytesOnly) {
    const auto& c = GetParam();
    const auto shown = base::displayText(c.text);
    EXPECT_EQ(shown, c.shown);
    // Shown text shows the same again, so a message built from shown parts can be shown whole.
    EXPECT_EQ(base::displayText(shown), shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
