#include "arena/arena.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "arena/utf8_path.hpp"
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
    EXPECT_TRUE(sameBytes(readBytes(target), "{\r\n}\r\n\r\n"));
}

TEST_F(WriteArenaFile, EncodesInTheCodePageUnderAFolderNameOutsideIt) {
    const auto subfolder = folder.path() / arena::pathFromUtf8(testsupport::kNameOutsideCodePage);
    fs::create_directory(subfolder);
    const auto target = subfolder / "plage.arena";
    arena::writeArenaFile(target, "longname\t\t\"Plage d\xC3\xA9"
                                  "barquement\"\r\n");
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
    fs::path (*target)(const fs::path& folder);
    bool existedBefore;
    const char* skipReason = nullptr; // set where this system cannot produce the failure
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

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
    } catch (const arena::WriteError& error) {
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
constexpr const char* kNoFullDevice = nullptr;
#else
constexpr const char* kNoFullDevice = "only Linux has /dev/full, a device that is always full";
#endif

const FailureCase kFailureCases[] = {
    {"MissingFolder", [](const fs::path& f) { return f / "no such folder" / "beach.arena"; },
     false},
    {"TargetIsAFolder", [](const fs::path& f) { return f; }, true},
    {"DiskFull", [](const fs::path&) { return fs::path("/dev/full"); }, true, kNoFullDevice},
#ifdef _WIN32
    {"NameWindowsForbids", [](const fs::path& f) { return f / "beach?.arena"; }, false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Kinds, WriteArenaFileFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteError, NamesThePathAndTheReason) {
    const arena::WriteError error("/maps/beach.arena", "No space left on device");
    EXPECT_STREQ(error.what(), "cannot write /maps/beach.arena: No space left on device");
}

} // namespace
