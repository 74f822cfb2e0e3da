#include "arena/arena.hpp"

#include <gtest/gtest.h>

#include "../support/byte_compare.hpp"

namespace {

// Windows-1252 is the code page on every platform but Windows, where the system's own applies.
#ifndef _WIN32

TEST(ToAnsiCodePage, MapsUtf8ToWindows1252) {
    const struct {
        const char* name;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"ASCII with tabs and line ends", "map\t\"x\"\r\n", "map\t\"x\"\r\n"},
        {"e acute", "\xC3\xA9", "\xE9"},
        {"y diaeresis, last of Latin-1", "\xC3\xBF", "\xFF"},
        {"no-break space, first of Latin-1", "\xC2\xA0", "\xA0"},
        {"euro sign from the 0x80 block", "\xE2\x82\xAC", "\x80"},
        {"S caron from the 0x80 block", "\xC5\xA0", "\x8A"},
        {"Y diaeresis, last of the 0x80 block", "\xC5\xB8", "\x9F"},
        {"C1 control has no place", "\xC2\x81", "?"},
        {"CJK character", "\xE5\xA0\xB4", "?"},
        {"emoji, one mark for four bytes", "a\xF0\x9F\x98\x80z", "a?z"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"truncated sequence before ASCII", "\xE2\x82z", "?z"},
        {"truncated at the end", "a\xC3", "a?"},
        {"overlong form", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"invalid lead byte", "\xFF", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(testsupport::sameBytes(arena::toAnsiCodePage(c.utf8), c.bytes)) << c.name;
    }
}

#endif

TEST(ToAnsiCodePage, WritesNoByteOrderMark) {
    EXPECT_EQ(arena::toAnsiCodePage("{"), "{");
    EXPECT_EQ(arena::toAnsiCodePage(""), "");
}

} // namespace
