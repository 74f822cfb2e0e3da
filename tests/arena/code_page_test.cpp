#include "arena/arena.hpp"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ansi_code_page.hpp"
#include "tests/support/byte_compare.hpp"

namespace {

struct Encoding {
    const char* name;
    std::string utf8;
    std::string bytes; // what the file gets
};

void expectEncodings(std::initializer_list<Encoding> cases) {
    for (const auto& c : cases) {
        EXPECT_TRUE(testsupport::sameBytes(arena::toAnsiCodePage(c.utf8), c.bytes)) << c.name;
    }
}

TEST(ToAnsiCodePage, MapsUtf8ToWindows1252) {
    if (testsupport::ansiCodePage() != 1252) {
        GTEST_SKIP() << "the cases are Windows-1252's; this system's ANSI code page is "
                     << testsupport::ansiCodePage();
    }
#ifdef _WIN32
    // Windows' own table gives the five positions Windows-1252 leaves empty to the C1 controls
    // of the same number, so those survive there.
    const std::string c1Control = "\x81";
#else
    // Outside Windows, U+0081 counts as a character the code page lacks and becomes a question
    // mark.
    const std::string c1Control = "?";
#endif
    // The malformed rows fix how many marks a bad sequence gives. A valid start that breaks off
    // counts once, so E2 82 before "z" gives "?z", while bytes that cannot begin or continue a
    // valid sequence count singly: C0 AF gives two marks and ED A0 80 three.
    expectEncodings({
        {"ASCII with tabs and line ends", "map\t\"x\"\r\n", "map\t\"x\"\r\n"},
        {"e acute", "\xC3\xA9", "\xE9"},
        {"y diaeresis, last of Latin-1", "\xC3\xBF", "\xFF"},
        {"no-break space, first of Latin-1", "\xC2\xA0", "\xA0"},
        {"euro sign from the 0x80 block", "\xE2\x82\xAC", "\x80"},
        {"S caron from the 0x80 block", "\xC5\xA0", "\x8A"},
        {"Y diaeresis, last of the 0x80 block", "\xC5\xB8", "\x9F"},
        {"C1 control in an empty position", "\xC2\x81", c1Control},
        {"A macron, no best fit to A", "\xC4\x80", "?"},
        {"CJK character", "\xE5\xA0\xB4", "?"},
        {"emoji, one mark for four bytes", "a\xF0\x9F\x98\x80z", "a?z"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"truncated sequence before ASCII", "\xE2\x82z", "?z"},
        {"truncated at the end", "a\xC3", "a?"},
        {"overlong form", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"invalid lead byte", "\xFF", "?"},
    });
}

// Run by the Windows build on a Japanese system (code page 932, Shift JIS), where most
// characters take two bytes and must be written whole.
TEST(ToAnsiCodePage, WritesDoubleByteCharactersWhole) {
    if (testsupport::ansiCodePage() != 932) {
        GTEST_SKIP() << "the cases are code page 932's; this system's ANSI code page is "
                     << testsupport::ansiCodePage();
    }
    // The first kanji, E6 97 A5, becomes the pair 93 FA and the second, E6 9C AC, the pair 96 7B.
    expectEncodings({
        {"two kanji between ASCII", "map \xE6\x97\xA5\xE6\x9C\xAC!", "map \x93\xFA\x96\x7B!"},
        {"half-width katakana, one byte", "\xEF\xBD\xB1", "\xB1"},
        {"e acute, which the code page lacks", "\xC3\xA9", "?"},
        {"stray continuation byte", "a\x80z", "a?z"},
    });
}

TEST(ToAnsiListing, GivesANameAsTheGamesFileListingDoes) {
    if (testsupport::ansiCodePage() != 1252) {
        GTEST_SKIP() << "the cases are Windows-1252's; this system's ANSI code page is "
                     << testsupport::ansiCodePage();
    }
    // FindFirstFileA fits a letter outside the code page to a close one; elsewhere a name is
    // compared in the bytes toAnsiCodePage() gives.
#ifdef _WIN32
    EXPECT_TRUE(testsupport::sameBytes(arena::toAnsiListing("\xC5\x81\xC3\xB3"
                                                            "d\xC5\xBA"),
                                       "L\xF3"
                                       "dz"));
#else
    EXPECT_TRUE(testsupport::sameBytes(arena::toAnsiListing("\xC5\x81\xC3\xB3"
                                                            "d\xC5\xBA"),
                                       "?\xF3"
                                       "d?"));
#endif
    EXPECT_EQ(arena::toAnsiListing("beach"), "beach");
}

TEST(ToAnsiCodePage, WritesNoByteOrderMark) {
    EXPECT_EQ(arena::toAnsiCodePage("{"), "{");
    EXPECT_EQ(arena::toAnsiCodePage(""), "");
}

} // namespace
