/*
 * Checks that arena::writeArenaFile puts the expected bytes on the disk and that a failed write
 * throws base::WriteError with the path and a reason. The tests share a fixture holding a
 * temporary folder, and the common failures run from one table whose rows build their target from
 * that folder. Outside Windows, further tests cover a FIFO, a second hard link and a write stopped
 * by the process's file size limit.
 */
#include "arena/arena.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "base/utf8_path.hpp"
#include "tests/support/ansi_code_page.hpp"
#include "tests/support/beach_request.hpp"
#include "tests/support/byte_compare.hpp"
#include "tests/support/name_outside_code_page.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::sameBytes;

class WriteArenaFile : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
};

TEST_F(WriteArenaFile, DefaultRequestMatchesTheGoldenFile) {
    const auto target = folder.path() / "beach.arena";
    const auto request = testsupport::beachRequest(target);
    arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    EXPECT_TRUE(
        sameBytes(readBytes(target), readBytes(fs::path(BRENLOW_GOLDEN_DIR) / "beach.arena")));
}

TEST_F(WriteArenaFile, ReplacesALongerExistingFileEntirely) {
    const auto target = folder.path() / "old.arena";
    std::ofstream(target, std::ios::binary) << std::string(5000, 'x');
    arena::writeArenaFile(target, "{\r\n}\r\n");
    // The 6 bytes passed in are expected back as 8, with one more CR LF at the end; any leftover
    // of the 5000 bytes would make the file longer.
    EXPECT_TRUE(sameBytes(readBytes(target), "{\r\n}\r\n\r\n"));
}

TEST_F(WriteArenaFile, EncodesInTheCodePageUnderAFolderNameOutsideIt) {
    const auto subfolder = folder.path() / base::pathFromUtf8(testsupport::kNameOutsideCodePage);
    fs::create_directory(subfolder);
    const auto target = subfolder / "plage.arena";
    // The literal is split because a hex escape takes in every hex digit after it, and the b of
    // "barquement" is one.
    arena::writeArenaFile(target, "longname\t\t\"Plage d\xC3\xA9"
                                  "barquement\"\r\n");
    // Stands after the write, so the folder name is tried under every code page and only the byte
    // comparison is skipped.
    if (testsupport::ansiCodePage() != 1252) {
        GTEST_SKIP() << "written; the bytes expected are Windows-1252's, this system's ANSI code "
                        "page is "
                     << testsupport::ansiCodePage();
    }
    EXPECT_TRUE(sameBytes(readBytes(target), "longname\t\t\"Plage d\xE9"
                                             "barquement\"\r\n\r\n"));
}

struct FailureCase {
    const char* name;
    // A function, since the temporary folder's path is known only once the test runs; lambdas
    // without captures convert to it.
    fs::path (*target)(const fs::path& folder);
    // When false, the failed write must not leave a file behind either.
    bool existedBefore;
    const char* skipReason = nullptr; // set where this system cannot produce the failure
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds only the parameter interface, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second copy of it.
class WriteArenaFileFailure : public WriteArenaFile,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteArenaFileFailure, ThrowsWithThePathAndTheSystemsReason) {
    const auto target = GetParam().target(folder.path());
    if (GetParam().skipReason != nullptr) {
        GTEST_SKIP() << GetParam().skipReason;
    }
    try {
        arena::writeArenaFile(target, "{\r\n}\r\n");
        FAIL() << "no WriteError for " << target;
    } catch (const base::WriteError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message, "cannot write " + target.string() + ": " + error.reason());
        EXPECT_FALSE(error.reason().empty());
        EXPECT_EQ(error.path(), target);
    }
    if (!GetParam().existedBefore) {
        EXPECT_FALSE(fs::exists(target));
    }
}

#ifdef __linux__
// Null lets the Device case run.
constexpr const char* kNoFullDevice = nullptr;
#else
constexpr const char* kNoFullDevice = "only Linux has /dev/full, a device that is always full";
#endif

const FailureCase kFailureCases[] = {
    {"MissingFolder", [](const fs::path& f) { return f / "no such folder" / "beach.arena"; },
     false},
    {"TargetIsAFolder", [](const fs::path& f) { return f; }, true},
    {"Device", [](const fs::path&) { return fs::path("/dev/full"); }, true, kNoFullDevice},
#ifdef _WIN32
    {"NameWindowsForbids", [](const fs::path& f) { return f / "beach?.arena"; }, false},
    {"NullDevice", [](const fs::path&) { return fs::path("NUL"); }, true},
#endif
};

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, WriteArenaFileFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST_F(WriteArenaFile, ATypeOtherThanARegularFileIsNamedAndLeftAsItWas) {
    const auto fifo = folder.path() / "beach.arena";
    // No reader ever opens this FIFO, so a plain blocking open for writing would hang here instead
    // of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        arena::writeArenaFile(fifo, "{\r\n}\r\n");
        FAIL() << "a FIFO was written";
    } catch (const base::WriteError& error) {
        EXPECT_EQ(error.reason(), "not a regular file (a FIFO, a socket or a device)");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(WriteArenaFile, ReplacesAFileInPlaceThroughItsOtherNames) {
    const auto target = folder.path() / "old.arena";
    std::ofstream(target, std::ios::binary) << std::string(5000, 'x');
    fs::create_hard_link(target, folder.path() / "link.arena");
    arena::writeArenaFile(target, "{\r\n}\r\n");
    // The second name shows the new bytes only if the same file was rewritten; renaming a new file
    // over the target would leave 5000 x's here and a link count of 1.
    EXPECT_TRUE(sameBytes(readBytes(folder.path() / "link.arena"), "{\r\n}\r\n\r\n"));
    EXPECT_EQ(fs::hard_link_count(target), 2u);
}

/// Lets a file grow to `bytes` at most while it lives, as a full disk would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN); // a short write instead of the end
        rlimit limit = saved_;
        // Only the soft limit is lowered: an unprivileged process may raise it again up to the
        // hard one, which the destructor relies on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

  private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

TEST_F(WriteArenaFile, AWriteCutShortThrowsWithTheSystemsReason) {
    const auto target = folder.path() / "beach.arena";
    try {
        // Lives inside the try block, so unwinding restores the limit and the signal before the
        // handler runs. Four bytes is less than the 6 of the text, so the write cannot complete.
        const FileSizeLimit limit(4);
        arena::writeArenaFile(target, "{\r\n}\r\n");
        FAIL() << "no WriteError";
    } catch (const base::WriteError& error) {
        EXPECT_EQ(error.reason(), std::strerror(EFBIG));
    }
}
#endif

} // namespace
