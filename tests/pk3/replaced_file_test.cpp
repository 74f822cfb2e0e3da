// The safe replacing of a file: nothing is left beside the target when a signal ends the run.

#include <filesystem>

#include <gtest/gtest.h>

#include "pk3/replaced_file.hpp"
#include "tests/support/map_files.hpp"
#include "tests/support/read_bytes.hpp"
#include "tests/support/temp_folder.hpp"

#ifndef _WIN32
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
TEST(ReplacedFile, ASignalThatEndsTheRunRemovesTheNewFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        testsupport::TempFolder folder;
        const auto target = folder.path() / "beach.pk3";
        testsupport::putFile(target, "old");
        // The signal must end a whole process, so a forked child takes it and the parent lives on
        // to inspect the folder. Whether by the signal or by `_exit`, the child ends without
        // running destructors, so the removal checked below cannot come from `file` going out of
        // scope.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            pk3::ReplacedFile file(target);
            file.write(std::string(100000, 'x'));
            ::raise(signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself: a handler that cleaned up and then exited, or
        // returned and let `_exit(0)` run, would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(testsupport::readBytes(target), "old");
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
            ++files;
        }
        // The one file counted is beach.pk3 itself.
        EXPECT_EQ(files, 1u) << "a new file left beside the target after signal " << signal;
    }
}
#endif

} // namespace
