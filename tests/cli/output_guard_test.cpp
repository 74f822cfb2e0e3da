/*
 * Runs small commands under cli::runGuarded, with string streams or with streams that refuse every
 * byte, and checks that a command's own status survives only when both streams took their text and
 * no exception came out.
 */
#include "cli/output_guard.hpp"

#include <new>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

/// A stream that takes nothing, as standard output does on a full disk.
class FullStream : public std::ostream {
  public:
    FullStream() : std::ostream(&buffer_) {}

  private:
    struct RefusingBuffer : std::streambuf {
        // With no put area set, each write lands in overflow, and eof there turns the stream bad.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } buffer_;
};

TEST(OutputGuard, PassesTheCommandsStatusWhenAllWasWritten) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::runGuarded(out, err, [&] { return out << "report\n", 1; }), 1);
    EXPECT_EQ(err.str(), "");
}

TEST(OutputGuard, OutputThatCannotBeWrittenEndsWithStatus2AndSaysSo) {
    FullStream out;
    std::ostringstream err;
    EXPECT_EQ(cli::runGuarded(out, err, [&] { return out << "report\n", 0; }), 2);
    EXPECT_EQ(err.str().rfind("rtcw-arena: cannot write standard output: ", 0), 0u) << err.str();

    // With standard error gone as well there is nobody to tell, but the status still says it.
    FullStream deadErr;
    // Status 2 comes from out, still bad from the run above: this command writes nothing and
    // returns 0.
    EXPECT_EQ(cli::runGuarded(out, deadErr, [] { return 0; }), 2);
    std::ostringstream fine;
    EXPECT_EQ(cli::runGuarded(fine, deadErr, [&] { return deadErr << "finding\n", 0; }), 2);
}

TEST(OutputGuard, AFailureNobodyCaughtIsNamedWithStatus2) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::runGuarded(out, err, []() -> int { throw std::bad_alloc(); }), 2);
    EXPECT_EQ(err.str(), "rtcw-arena: out of memory\n");

    err.str("");
    EXPECT_EQ(
        cli::runGuarded(out, err, []() -> int { throw std::runtime_error("lost \x1b[2J here"); }),
        2);
    // The escape byte 0x1b is shown as the two characters \e, so a terminal does not act on it.
    EXPECT_EQ(err.str(), "rtcw-arena: lost \\e[2J here\n");

    err.str("");
    EXPECT_EQ(cli::runGuarded(out, err, []() -> int { throw 42; }), 2);
    EXPECT_NE(err.str().find("rtcw-arena: "), std::string::npos);
}

} // namespace
