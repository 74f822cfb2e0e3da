/*
 * Runs arena::checkArchive() on archives held in memory and checks both its findings and which
 * entries it read. Each test fills a FakeArchive with add() and then calls check(), which installs
 * a reading callback in the listing; the callback notes every index it is asked for. The order of
 * the add() calls fixes those indexes.
 */
#include "arena/archive_check.hpp"

#include <map>

#include <gtest/gtest.h>

namespace {

const std::string kBeach = "{\nmap \"beach\"\nlongname \"Beach Landing\"\ntype \"wolfmp\"\n}\n";

/// An archive held in memory, which records which entries the check reads.
struct FakeArchive {
    arena::ArchiveListing listing;
    std::map<std::size_t, std::string> contents;
    std::vector<std::size_t> reads;

    void add(std::string name, std::string bytes, std::optional<std::uint64_t> stated = {}) {
        // Must come before the push_back: the size of the list is still the index the new entry is
        // about to get.
        contents[listing.entries.size()] = bytes;
        // Without a stated size the entry states its true one; a test passes another to make the
        // archive lie.
        listing.entries.push_back({std::move(name), stated ? stated : bytes.size(), 8});
    }
    arena::ArchiveFindings check() {
        listing.readEntry = [this](std::size_t index, std::size_t limit) {
            reads.push_back(index);
            // These contents are a marker that makes the callback answer with a problem in place
            // of bytes.
            if (contents[index] == "unreadable") {
                return arena::EntryBytes{{}, "CRC error"};
            }
            return arena::EntryBytes{contents[index].substr(0, limit), {}};
        };
        arena::ArenaChecker checker;
        return arena::checkArchive(listing, checker);
    }
};

TEST(ArchiveCheck, RefusesArenasOfTheGameLimitOrMoreAndReadsNoneStatedSo) {
    FakeArchive pk3;
    pk3.add("maps/beach.bsp", "IBSP");
    pk3.add("scripts/stated.arena", kBeach, 500'000'000);
    pk3.add("scripts/understated.arena", std::string(arena::kMaxArenaFileBytes, ' '), 10);
    pk3.add("scripts/beach.arena", kBeach);
    const auto found = pk3.check();
    // Index 0 is no arena, and index 1 is refused on its stated size alone. Index 2 states 10
    // bytes, so only reading it shows that it is too large.
    EXPECT_EQ(pk3.reads, (std::vector<std::size_t>{2, 3}));
    ASSERT_EQ(found.entries.size(), 3u);
    EXPECT_EQ(found.entries[0].diagnostics.at(0).message,
              "the entry is 8192 bytes or more (the archive states 500000000); the game refuses "
              "it whole");
    EXPECT_NE(found.entries[1].diagnostics.at(0).message.find("(the archive states 10)"),
              std::string::npos);
    EXPECT_EQ(found.entries[0].diagnostics.at(0).code, "AR302");
    EXPECT_TRUE(found.entries[2].diagnostics.empty());
    for (const auto& entry : found.entries) {
        EXPECT_TRUE(entry.arenaFile);
    }
}

TEST(ArchiveCheck, EntryThatCannotBeReadHasItsReasonAndIsNoArenaFile) {
    FakeArchive pk3;
    pk3.add("scripts/broken.arena", "unreadable");
    const auto found = pk3.check();
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].readProblem, "CRC error");
    EXPECT_FALSE(found.entries[0].arenaFile);
}

TEST(ArchiveCheck, MapsWithoutAnyArenaAreNotListed) {
    FakeArchive pk3;
    pk3.add("maps/beach.bsp", "IBSP");
    pk3.add("maps/sub/other.bsp", "IBSP");
    pk3.add("scripts/sub/beach.arena", kBeach);
    const auto found = pk3.check();
    // An arena in a folder below scripts/ does not count for the map, and a map in a folder below
    // maps/ brings no warning of its own.
    EXPECT_TRUE(found.entries.empty());
    ASSERT_EQ(found.archive.size(), 1u);
    EXPECT_EQ(found.archive[0],
              (arena::Diagnostic{0, arena::DiagnosticLevel::warning,
                                 "maps/beach.bsp has no scripts/*.arena beside it; the menus do "
                                 "not list it",
                                 "AR303"}));

    // The same pair directly in the two folders, in mixed case, matches and brings no warning.
    FakeArchive withArena;
    withArena.add("Maps/Beach.BSP", "IBSP");
    withArena.add("Scripts/Beach.Arena", kBeach);
    const auto checked = withArena.check();
    EXPECT_TRUE(checked.archive.empty());
    ASSERT_EQ(checked.entries.size(), 1u);
    EXPECT_TRUE(checked.entries[0].diagnostics.empty());
}

} // namespace
