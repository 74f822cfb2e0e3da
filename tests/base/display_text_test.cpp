#include "base/display_text.hpp"

#include <optional>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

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
    const auto shown = base::displayText(c.text, nullptr);
    EXPECT_EQ(shown, c.shown);
    // Shown text shows the same again, so a message built from shown parts can be shown whole.
    EXPECT_EQ(base::displayText(shown, nullptr), shown);
#ifndef _WIN32
    EXPECT_EQ(base::displayText(c.text), shown); // no code page of its own here
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// A code page as Windows reads one: a few of Windows-1252's characters, a control where it
/// maps an undefined byte to one, the no-break space and the soft hyphen, Windows-1255's
/// left-to-right mark, and a double-byte pair (Shift JIS's 0x83 0x5C, whose trail byte is a
/// backslash).
std::optional<base::CodePageCharacter> fakeCodePage(std::string_view bytes) {
    switch (static_cast<unsigned char>(bytes[0])) {
    case 0xE9:
        return base::CodePageCharacter{U'\u00e9', 1};
    case 0xF3:
        return base::CodePageCharacter{U'\u00f3', 1};
    case 0x9B:
        return base::CodePageCharacter{U'\u203a', 1};
    case 0x8D:
        return base::CodePageCharacter{0x8D, 1};
    case 0xA0:
    case 0xAD:
        return base::CodePageCharacter{static_cast<unsigned char>(bytes[0]), 1};
    case 0xFD:
        return base::CodePageCharacter{0x200E, 1};
    case 0x83:
        if (bytes.size() >= 2 && bytes[1] == 0x5C) {
            return base::CodePageCharacter{U'\u30bd', 2};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

const DisplayCase kCodePageCases[] = {
    {"ItsLetters",
     "map \"l\xF3"
     "dz\" Caf\xE9",
     "map \"l\u00f3dz\" Caf\u00e9"},
    // 0x9B is a control in Latin-1 (CSI) but a letter in the code page.
    {"ALetterWhereLatin1HasAControl",
     "\x9b"
     "2J",
     "\u203a"
     "2J"},
    {"UndefinedBytes",
     "a\x81"
     "b\x83",
     R"(a\x81b\x83)"},
    {"ControlsAndWhatShowsNothingOrTurnsTheText", "\x8d\xa0\xad\xfd", R"(\x8d\xa0\xad\xfd)"},
    {"ADoubleByteCharacterWithATrailOfAscii", "x\x83\\y", "x\u30bdy"},
    {"UTF8StaysUTF8", "\xC3\xA9", "\u00e9"},
    // 0xE9 starts a three-byte sequence that 0x83 continues and the backslash breaks off: each
    // byte is read again as the code page has it.
    {"AMalformedSequenceReadByteByByte", "\xE9\x83\\", "\u00e9\u30bd"},
    {"ControlsStayEscaped", "\xE9\n\x1b[2J",
     "\u00e9"
     R"(\n\e[2J)"},
};

class DisplayTextInACodePage : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextInACodePage, ShowsItsPrintableCharactersAsThemselves) {
    const auto& c = GetParam();
    const auto shown = base::displayText(c.text, fakeCodePage);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(base::displayText(shown, fakeCodePage), shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayTextInACodePage, ::testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// The system's own code page, as Wine has it under the locale the test runs in: C (Windows-1252)
// for the whole run, and Polish (Windows-1250) and Japanese (932, double-byte) in runs of their
// own (tests/base/CMakeLists.txt).
TEST(DisplayTextInTheAnsiCodePage, ShowsItsCharactersAndEscapesWhatItLeavesUndefined) {
    const auto codePage = GetACP();
    switch (codePage) {
    case 1252:
        EXPECT_EQ(base::displayText("Caf\xE9 \x80 \x9b \x9f"), "Caf\u00e9 \u20ac \u203a \u0178");
        EXPECT_EQ(base::displayText("\x81\x8d\x8f\x90\x9d\xa0"), R"(\x81\x8d\x8f\x90\x9d\xa0)");
        EXPECT_EQ(base::withCodePageCharacters("l\xF3"
                                               "dz\x81"),
                  "l\u00f3"
                  "dz\x81");
        break;
    case 1250: // where 0x9F, a C1 control in Latin-1, is the letter \u017a
        EXPECT_EQ(base::displayText("\xA3\xF3"
                                    "d\x9F"),
                  "\u0141\u00f3"
                  "d\u017a");
        break;
    case 932:
        EXPECT_EQ(base::displayText("\x83\x5C \x83"), "\u30bd \\x83");
        break;
    default:
        GTEST_SKIP() << "no expected text for code page " << codePage;
    }
}
#endif

} // namespace
