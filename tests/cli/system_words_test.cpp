// rtcw-arena on Windows says a system's failure in Windows' own words, as the window does, not in
// the C library's: a file another program holds open, and a folder that is not there.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <windows.h>

#include <gtest/gtest.h>

#include "base/system_error.hpp"
#include "base/utf8_path.hpp"
#include "tests/cli/cli_run.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using testsupport::runCli;

std::string windowsWords(DWORD error) {
    return base::systemMessage(std::error_code(static_cast<int>(error), std::system_category()));
}

class SystemWords : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const {
        return base::displayPath((folder.path() / name).make_preferred());
    }
    /// check of `file` cannot read it, and says so in `words`.
    static void expectCheckSays(const std::string& file, const std::string& words) {
        const auto check = runCli({"check", file});
        EXPECT_EQ(check.status, 2);
        EXPECT_EQ(check.err, "rtcw-arena: cannot read " + file + ": " + words + "\n");
    }
    testsupport::TempFolder folder;
};

TEST(WindowsMessage, IsTheSystemsOwnWithoutItsLineEnd) {
    const auto words = windowsWords(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(words.empty());
    EXPECT_NE(words, std::strerror(EACCES));
    EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
    // The C library's codes keep the C library's words.
    EXPECT_EQ(base::systemMessage(std::make_error_code(std::errc::no_such_file_or_directory)),
              std::strerror(ENOENT));
}

TEST_F(SystemWords, AFileAnotherProgramHoldsIsASharingViolation) {
    const auto file = path("beach.arena");
    std::ofstream(base::pathFromUtf8(file), std::ios::binary) << "{ map beach }\n";
    // Held as a program holds a file it shares with no one.
    const HANDLE held = CreateFileW(base::pathFromUtf8(file).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto words = windowsWords(ERROR_SHARING_VIOLATION);

    expectCheckSays(file, words);
    // write looks at what the file holds before it replaces it, and --force writes all the same.
    const auto write = runCli({"write", file});
    EXPECT_EQ(write.status, 1);
    EXPECT_NE(write.err.find("(" + words + ")"), std::string::npos) << write.err;
    // Replacing the held file fails where Windows will not let it go (Wine: access denied).
    const auto forced = runCli({"write", "--force", file});
    EXPECT_EQ(forced.status, 1);
    const auto saidAs = [&](DWORD error) {
        return forced.err.ends_with(file + ": " + windowsWords(error) + "\n");
    };
    EXPECT_TRUE(saidAs(ERROR_SHARING_VIOLATION) || saidAs(ERROR_ACCESS_DENIED) ||
                saidAs(ERROR_UNABLE_TO_REMOVE_REPLACED))
        << forced.err;
    CloseHandle(held);
}

TEST_F(SystemWords, AFolderThatIsNotThereIsAPathNotFound) {
    const auto file = path("missing/beach.arena");
    const auto words = windowsWords(ERROR_PATH_NOT_FOUND);

    expectCheckSays(file, words);
    const auto write = runCli({"write", file});
    EXPECT_EQ(write.status, 1);
    EXPECT_NE(write.err.find(file + ": " + words + "\n"), std::string::npos) << write.err;
}

} // namespace
