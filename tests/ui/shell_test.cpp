/*
 * Checks that merely constructing a RecordingShell makes it the target of Module1::openWithShell,
 * that the newest one wins, and that destroying it hands calls back to the one before.
 */
#include "ui/shell.hpp"

#include "tests/ui/recording_shell.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ShellOverrideTest, CallsGoToTheInnermostOverrideAndReturnWhenItEnds) {
    testsupport::RecordingShell outer;
    {
        testsupport::RecordingShell inner;
        Module1::openWithShell(nullptr, QStringLiteral("first"), 1);
        EXPECT_EQ(inner.calls.size(), 1U);
    }
    Module1::openWithShell(nullptr, QStringLiteral("second"), 3);
    ASSERT_EQ(outer.calls.size(), 1U);
    EXPECT_EQ(outer.calls[0].document, QStringLiteral("second"));
    EXPECT_EQ(outer.calls[0].showCommand, 3);
}

} // namespace
