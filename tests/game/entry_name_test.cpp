// An entry's name taken apart once, and the checks of a directory that read it: each row a name
// as an archive may store it, with what the game sees of it and what each check makes of it.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/entry_name.hpp"
#include "game/game_paths.hpp"
#include "game/misplaced_files.hpp"

namespace {

using game::EntryExtension;
using game::EntryFolder;
using game::EntryName;

struct Case {
    std::string_view stored;
    std::string_view name; // up to its NUL byte
    EntryFolder top;
    std::string_view fileName;
    EntryExtension extension;
    bool macMetadata;
    bool bspPath;
    std::optional<std::string> strayLevelshot;
    std::optional<std::string> strayBsp;
};

using namespace std::string_view_literals;

const Case kCases[] = {
    {"textures/forest/bark.TGA", "textures/forest/bark.TGA", EntryFolder::other, "bark.TGA",
     EntryExtension::picture, false, false, std::nullopt, std::nullopt},
    {"MAPS\\mp_beach.BSP", "MAPS\\mp_beach.BSP", EntryFolder::maps, "mp_beach.BSP",
     EntryExtension::bsp, false, true, std::nullopt, std::nullopt},
    // No name before ".bsp": no map, but a .bsp out of place all the same.
    {"maps/.bsp", "maps/.bsp", EntryFolder::maps, ".bsp", EntryExtension::bsp, false, false,
     std::nullopt, ""},
    {"map/mp_beach.bsp", "map/mp_beach.bsp", EntryFolder::other, "mp_beach.bsp",
     EntryExtension::bsp, false, false, std::nullopt, "mp_beach"},
    // At the top: an extension all the same, and a levelshot out of place.
    {"mp_beach.jpeg", "mp_beach.jpeg", EntryFolder::none, "mp_beach.jpeg", EntryExtension::picture,
     false, false, "mp_beach", std::nullopt},
    {"Levelshot/Beach.tga", "Levelshot/Beach.tga", EntryFolder::levelshot, "Beach.tga",
     EntryExtension::picture, false, false, "beach", std::nullopt},
    {"levelshots/beach.tga", "levelshots/beach.tga", EntryFolder::levelshots, "beach.tga",
     EntryExtension::picture, false, false, std::nullopt, std::nullopt},
    {"levelshots/old/beach.jpg", "levelshots/old/beach.jpg", EntryFolder::levelshots, "beach.jpg",
     EntryExtension::picture, false, false, "beach", std::nullopt},
    {"levelshot/.tga", "levelshot/.tga", EntryFolder::levelshot, ".tga", EntryExtension::picture,
     false, false, std::nullopt, std::nullopt},
    // A dot in a folder's name is no extension of the file.
    {"maps.old/readme", "maps.old/readme", EntryFolder::other, "readme", EntryExtension::none,
     false, false, std::nullopt, std::nullopt},
    // What the game sees ends at a NUL byte.
    {"maps/a.bsp\0.txt"sv, "maps/a.bsp", EntryFolder::maps, "a.bsp", EntryExtension::bsp, false,
     true, std::nullopt, std::nullopt},
    {"__MACOSX/maps/._a.bsp", "__MACOSX/maps/._a.bsp", EntryFolder::macMetadata, "._a.bsp",
     EntryExtension::bsp, true, false, std::nullopt, "._a"},
    {"scripts\\.ds_store", "scripts\\.ds_store", EntryFolder::scripts, ".ds_store",
     EntryExtension::other, true, false, std::nullopt, std::nullopt},
    {"scripts/a/.hidden/x.arena", "scripts/a/.hidden/x.arena", EntryFolder::scripts, "x.arena",
     EntryExtension::arena, false, false, std::nullopt, std::nullopt},
    {"/maps/a.bsp", "/maps/a.bsp", EntryFolder::other, "a.bsp", EntryExtension::bsp, false, false,
     std::nullopt, "a"},
    {"scripts/", "scripts/", EntryFolder::scripts, "", EntryExtension::none, false, false,
     std::nullopt, std::nullopt},
};

TEST(EntryName, EachNameIsTakenApartOnceAndReadByEveryCheck) {
    for (const auto& row : kCases) {
        const EntryName entry(row.stored);
        SCOPED_TRACE(std::string(row.stored));
        EXPECT_EQ(entry.name(), row.name);
        EXPECT_EQ(entry.top(), row.top);
        EXPECT_EQ(entry.fileName(), row.fileName);
        EXPECT_EQ(entry.extension(), row.extension);
        EXPECT_EQ(game::misplaced::isMacMetadata(entry), row.macMetadata);
        EXPECT_EQ(game::paths::isBspPath(entry), row.bspPath);
        EXPECT_EQ(game::misplaced::strayLevelshotMap(entry), row.strayLevelshot);
        EXPECT_EQ(game::misplaced::strayBspMap(entry), row.strayBsp);
    }
}

} // namespace
