#include "game/game_paths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace paths = game::paths;
using ::testing::ElementsAre;

TEST(GamePaths, ArenaFilesTheMenuLists) {
    const struct {
        std::string entry;
        std::optional<std::string> listed;
    } cases[] = {
        {"scripts/beach.arena", "beach.arena"},
        {"Scripts\\Beach.ARENA", "beach.arena"},
        {"scripts/custom/beach.arena", "custom/beach.arena"},
        {"scripts/.arena", ".arena"},
        {"scripts/a/b/beach.arena", std::nullopt}, // two folders below: too deep
        {"mp_x/scripts/beach.arena", std::nullopt},
        {"scripts.arena", std::nullopt},
        {"scripts/beach.arena.bak", std::nullopt},
        {"scripts/", std::nullopt},
        // Only "scripts" is compared, and the next character is dropped, whatever it is.
        {"scriptsx/beach.arena", "/beach.arena"},
        {std::string("scripts/a.arena\0.txt", 20), "a.arena"}, // a C string ends at its NUL
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::listedArenaName(c.entry), c.listed) << c.entry;
        EXPECT_EQ(paths::isListedArenaName(c.entry), c.listed.has_value()) << c.entry;
    }
}

// The check searches its tables with entry names as they stand: each in-place test must agree
// with the key pathKey() makes of the same name.
TEST(GamePaths, NamesComparedInPlaceAsTheirKeys) {
    const std::string names[] = {"scripts/beach.arena",
                                 "Scripts\\Beach.ARENA",
                                 std::string("scripts/a.arena\0.txt", 20),
                                 std::string("scr\0ipts/a.arena", 16),
                                 "MAPS\\Sub\\X.BSP",
                                 "maps/.bsp",
                                 "maps/x.bsp.txt",
                                 "levelshots/X.tga",
                                 ""};
    const std::string keys[] = {"scripts/beach.arena", "scripts/a.arena",  "scr",
                                "maps/sub/x.bsp",      "levelshots/x.tga", ""};
    for (const auto& name : names) {
        const auto key = paths::pathKey(name);
        EXPECT_EQ(paths::PathKeyHash{}(paths::EntryPath{name}), paths::PathKeyHash{}(key)) << name;
        for (const auto& other : keys) {
            EXPECT_EQ(paths::PathKeyEqual{}(paths::EntryPath{name}, other), key == other)
                << name << " against " << other;
        }
        for (const std::string_view start : {"scripts/", "maps/", "levelshots/"}) {
            EXPECT_EQ(paths::pathKeyStartsWith(name, start), key.starts_with(start)) << name;
        }
        EXPECT_EQ(paths::isBspPath(name), paths::mapOfBspKey(key).has_value()) << name;
    }
}

TEST(GamePaths, PakFilesOfAFolderInTheGamesSearchOrder) {
    const std::vector<std::string> names = {"pak0.pk3", "mp_pak0.pk3", "sp_pak1.pk3", "A.pk3",
                                            "pak1.pk3", "zzz.pk3",     "mp_Z.pk3",    "zz_x.pk3"};
    const auto order = paths::pakSearchOrder(names);
    std::vector<std::string> searched;
    for (const auto i : order.searched) {
        searched.push_back(names[i]);
    }
    // "mp_" sorts as "zz", letters compared as capitals (so "_" after them); the last in that
    // order is searched first.
    EXPECT_THAT(searched,
                ElementsAre("mp_Z.pk3", "mp_pak0.pk3", "zzz.pk3", "pak1.pk3", "pak0.pk3", "A.pk3"));
    ASSERT_EQ(order.skipped.size(), 2u);
    EXPECT_EQ(names[order.skipped[0].index], "sp_pak1.pk3");
    EXPECT_EQ(order.skipped[1].why, paths::PakLeftOut::renamed);
}

TEST(GamePaths, AFolderIsSearchedForItsFirst1024Pk3FilesOnly) {
    // FS_AddGameDirectory keeps the first MAX_PAKFILES names of the folder's listing.
    std::vector<std::string> names;
    for (int i = 0; i <= 1024; ++i) {
        names.push_back("p" + std::to_string(10000 + i) + ".pk3");
    }
    const auto order = paths::pakSearchOrder(names);
    EXPECT_EQ(order.searched.size(), 1024u);
    ASSERT_EQ(order.skipped.size(), 1u);
    EXPECT_EQ(order.skipped[0].index, 1024u);
    EXPECT_EQ(order.skipped[0].why, paths::PakLeftOut::overLimit);
}

TEST(GamePaths, ByteOf0x80OrMoreSortsBeforeAsciiWhereCharIsSigned) {
    // FS_PathCmp takes each byte through a plain char (paksort): negative where char is signed.
    const std::vector<std::string> names = {"a.pk3", "\xC3\xA9.pk3", "b\xE9.pk3", "b.pk3"};
    const auto searched = [&](bool signedChar) {
        std::vector<std::string> order;
        for (const auto i : paths::pakSearchOrder(names, signedChar).searched) {
            order.push_back(names[i]);
        }
        return order;
    };
    // Sorted \xC3\xA9, a, b\xE9 (before the end of "b"), b; the last searched first.
    EXPECT_THAT(searched(true), ElementsAre("b.pk3", "b\xE9.pk3", "a.pk3", "\xC3\xA9.pk3"));
    EXPECT_THAT(searched(false), ElementsAre("\xC3\xA9.pk3", "b\xE9.pk3", "b.pk3", "a.pk3"));
}

TEST(GamePaths, MapsAndLevelshotsAreLookedUpWhereTheGameLooks) {
    EXPECT_EQ(paths::bspPathKey("MP_Beach"), "maps/mp_beach.bsp");
    EXPECT_EQ(paths::mapOfBspKey(paths::pathKey("MAPS\\Sub\\X.BSP")), "sub/x");
    EXPECT_TRUE(game::paths::refusesMapsOf("PAK0.pk3"));
    EXPECT_FALSE(game::paths::refusesMapsOf("mp_pak0.pk3"));
    EXPECT_THAT(paths::retailLevelshotKeys("Beach"),
                ElementsAre("levelshots/beach.tga", "levelshots/beach.jpg"));
    EXPECT_THAT(paths::retailLevelshotKeys("beach.v2"), ElementsAre());
    EXPECT_THAT(paths::iortcwLevelshotKeys("beach.v2"),
                ElementsAre("levelshots/beach.v2.tga", "levelshots/beach.v2.jpg",
                            "levelshots/beach.v2.jpeg", "levelshots/beach.v2.png",
                            "levelshots/beach.v2.pcx", "levelshots/beach.v2.bmp"));
}

} // namespace
