#include "base/ascii_case.hpp"

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

/// Switches the C library's character classes to a locale for one test and back.
class CharacterLocale {
  public:
    explicit CharacterLocale(const char* name) : before_(std::setlocale(LC_CTYPE, nullptr)) {
        active_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, before_.c_str()); }
    bool active() const { return active_; }

  private:
    std::string before_;
    bool active_ = false;
};

// The window program runs under the user's locale. Under a Turkish single-byte one the C library
// lowers "I" to a dotless i, "İ" (0xDD) to "i" and "Ç" to "ç"; the game folds A to Z only
// (Q_stricmpn), and so must the checker and the window.
TEST(AsciiCase, FoldsAToZAloneUnderATurkishLocale) {
#ifdef BRENLOW_LOCALE_DIR
    setenv("LOCPATH", BRENLOW_LOCALE_DIR, 1);
#endif
    const CharacterLocale turkish("tr_TR.ISO-8859-9");
    if (!turkish.active()) {
        GTEST_SKIP() << "no tr_TR.ISO-8859-9 locale to run under";
    }
    EXPECT_TRUE(base::equalsIgnoringCase("TIMELIMIT", "timelimit"));
    EXPECT_EQ(base::toLowerAscii("AXIS Respawn TIME"), "axis respawn time");
    EXPECT_FALSE(base::equalsIgnoringCase("\xDD", "i"));
    EXPECT_FALSE(base::equalsIgnoringCase("\xC7", "\xE7"));
}

// isAscii reads eight bytes at a time and the rest one by one: the bytes 0x7F and 0x80 are held
// at every place of texts shorter than, as long as and longer than a word.
TEST(AsciiCase, IsAsciiUpTo0x7FWhereverTheByteStands) {
    EXPECT_TRUE(base::isAscii(""));
    for (const std::size_t length : {1u, 7u, 8u, 9u, 17u}) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\x7f';
            EXPECT_TRUE(base::isAscii(text)) << length << " bytes, 0x7F at " << at;
            for (const char high : {'\x80', '\xff'}) {
                text[at] = high;
                EXPECT_FALSE(base::isAscii(text)) << length << " bytes, a high byte at " << at;
                EXPECT_TRUE(base::isHighByte(high));
            }
        }
    }
    EXPECT_FALSE(base::isHighByte('\x7f'));
}

} // namespace
