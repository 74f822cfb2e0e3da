#include "base/write_error.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WriteError, NamesThePathAndTheReason) {
    const base::WriteError error("/maps/beach.arena", "No space left on device");
    EXPECT_STREQ(error.what(), "cannot write /maps/beach.arena: No space left on device");
}

// The path comes from the user: a control character in it is shown, not sent to the terminal.
TEST(WriteError, ShowsControlCharactersOfThePathAsEscapes) {
    const base::WriteError error("/maps/a\x1b[2Jb.arena", "Permission denied");
    EXPECT_STREQ(error.what(), "cannot write /maps/a\\e[2Jb.arena: Permission denied");
}

} // namespace
