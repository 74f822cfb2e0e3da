// Archives larger than the reader's read-ahead blocks, with the arena entry, the directory and its
// end falling across a block's edge at every offset near it.

#include <string>

#include <gtest/gtest.h>

#include "tests/cli/cli_run.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

TEST(LargeArchive, EveryEntryIsReadWholeWhereverABlockEnds) {
    constexpr std::size_t kEdge = 64 * 1024; // a multiple of any read-ahead block up to its size
    const std::string arena = "{\nmap \"beach\"\nlongname \"Beach\"\ntype \"wolfmp\"\n}\n";
    testsupport::TempFolder folder;
    const auto pk3 = (folder.path() / "beach.pk3").string();
    // A stored map of about that size: what follows it moves over the edge a few bytes per case,
    // past the whole arena entry and the directory after it.
    for (std::size_t size = kEdge - 360; size < kEdge + 40; size += 7) {
        std::string map(size, 'B');
        for (std::size_t i = 0; i < size; i += 97) {
            map[i] = static_cast<char>(i * 31); // no run of bytes a scan could take for a header
        }
        testsupport::writeZipEntries(pk3, {{"maps/beach.bsp", map, 0},
                                           {"levelshots/beach.jpg", "JFIF", 0},
                                           {"scripts/beach.arena", arena, 0}});
        const auto run = testsupport::runCli({"check", pk3});
        EXPECT_EQ(run.status, 0) << size << "\n" << run.out << run.err;
        EXPECT_EQ(run.out, "1 arena file checked: 0 errors, 0 warnings\n") << size;
    }
}

} // namespace
