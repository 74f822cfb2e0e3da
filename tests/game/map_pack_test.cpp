// What goes into a map's pk3 and what stays out, followed through a small synthetic game folder
// held in memory: loose files, and the entries of stock pk3 files.

#include <map>
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/game_folder_files.hpp"
#include "game/game_paths.hpp"
#include "game/map_pack.hpp"
#include "game/pak_checksum.hpp"
#include "tests/support/map_files.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A root in memory: loose files by their path, and stock pk3 files searched in the order given.
class MemoryFolder final : public game::MapFolder {
  public:
    // Files are held under their folded key but keep the name as given, so a lookup ignores letter
    // case while a plan can still show the stored spelling. Adding a second file with the same key
    // replaces the first.
    void addLoose(const std::string& name, std::string bytes) {
        loose_[game::paths::pathKey(name)] = {name, std::move(bytes)};
    }
    // Unlike addLoose(), a key already present is kept: the first pk3 added with a name wins, so
    // the order of the calls is the search order.
    void addStock(const std::string& pk3, const std::string& name, std::string bytes = "x") {
        stock_.try_emplace(game::paths::pathKey(name), pk3, name, std::move(bytes));
    }

    // Stock entries hide loose files of the same key, which is how a loose copy of a stock image
    // stays out of a pack. The key must already be folded by pathKey(); it is compared as it
    // stands.
    std::optional<game::FoundFile> find(std::string_view key) const override {
        const auto found = stock_.find(std::string(key));
        if (found == stock_.end()) {
            return own(key);
        }
        return game::FoundFile{std::get<1>(found->second), std::get<0>(found->second),
                               game::FileHome::stock};
    }
    // Looks at the loose files alone, even where a stock entry has the same key. The pk3 name is
    // left empty, and read() relies on loose() being true for such a result to pick the right
    // table.
    std::optional<game::FoundFile> own(std::string_view key) const override {
        const auto found = loose_.find(std::string(key));
        if (found == loose_.end()) {
            return std::nullopt;
        }
        return game::FoundFile{found->second.first, {}};
    }
    /// One tier of one library: every scripts/*.shader, in the order of their keys, each read
    /// from the copy searched first.
    std::vector<std::vector<const game::ShaderLibrary*>> shaderTiers() override {
        // The library is built at the first call and kept, so a test must add all its scripts
        // before it plans. The pointer returned points into this object and holds only while the
        // folder lives and stays in place.
        if (!library_) {
            library_.emplace();
            for (const auto& key : shaderScripts()) {
                if (auto file = find(key)) {
                    // The bytes must be read before the next line moves *file away. The limit of 1
                    // GiB lies far above the scripts held here, so none is cut short.
                    auto bytes = read(*file, std::size_t{1} << 30);
                    library_->add(key, std::move(*file), std::move(bytes));
                }
            }
        }
        return {{&*library_}};
    }
    std::vector<std::string> shaderScripts() const {
        // The set both sorts the keys and merges a script that is loose and stock into one. Loose
        // and stock scripts are thus interleaved by key alone, and that order decides which of two
        // definitions of a shader comes last.
        std::set<std::string> keys;
        const auto take = [&keys](const std::string& key) {
            if (key.starts_with("scripts/") && key.ends_with(".shader")) {
                keys.insert(key);
            }
        };
        for (const auto& [key, file] : loose_) {
            take(key);
        }
        for (const auto& [key, entry] : stock_) {
            take(key);
        }
        return {keys.begin(), keys.end()};
    }
    // The name is folded again because a FoundFile carries the stored spelling. at() throws for a
    // file this folder does not hold, and bytes past the limit are cut off without a problem being
    // reported.
    pk3::EntryBytes read(const game::FoundFile& file, std::size_t limit) override {
        const auto key = game::paths::pathKey(file.name);
        ++reads[key];
        const auto& bytes = file.loose() ? loose_.at(key).second : std::get<2>(stock_.at(key));
        return {bytes.substr(0, limit), {}};
    }

    std::map<std::string, int> reads; // how often each file was read, by key

  private:
    // Empty until shaderTiers() is first called.
    std::optional<game::ShaderLibrary> library_;
    // From key to the name as stored and the bytes.
    std::map<std::string, std::pair<std::string, std::string>> loose_;
    // From key to the pk3, the name as stored and the bytes, in that order; find() and read() pick
    // the fields by number.
    std::map<std::string, std::tuple<std::string, std::string, std::string>> stock_;
};

// A stock file reads as "name @ pk3" and a loose one as its bare name, so one list of strings
// checks both the file and where it came from. The entries of plan.missing come out bare as well.
std::vector<std::string> names(const std::vector<game::UsedFile>& files) {
    std::vector<std::string> out;
    for (const auto& file : files) {
        out.push_back(file.from.loose() ? file.name : file.name + " @ " + file.from.pk3);
    }
    return out;
}

// The file in each string is the one the finding stands in, not the one that is missing: an absent
// image named by a surface reads "maps/beach.bsp AR403".
std::vector<std::string> codes(const game::PackPlan& plan) {
    std::vector<std::string> out;
    for (const auto& finding : plan.findings) {
        out.push_back(finding.file + " " + finding.diagnostic.code);
    }
    return out;
}

/// A map that uses a bit of everything: its own files, a loose shader script and one in pak0,
/// images loose and stock, a model, entity sounds, and things that do not count.
MemoryFolder beachFolder() {
    testsupport::BspLayout layout;
    layout.shaders = {{"textures/beach/sand"},         // an image, no script: .jpg loose
                      {"textures/beach/water"},        // in the loose script
                      {"textures/common/caulk", 0x80}, // nodraw: never loaded
                      {"textures/stone/wall"},         // stock image
                      {"textures/common/clip"},        // brushes only
                      {"textures/stock/lava.tga"},     // defined in pak0's script
                      {"textures/forest/bark"}};       // found nowhere
    // These are indices into layout.shaders. Index 4, the clip shader, is left out, so no surface
    // draws it and its absence from the folder must raise nothing. Index 2 is drawn, but its flag
    // keeps it from being looked up.
    layout.surfaceShaders = {0, 1, 2, 3, 5, 6};
    // This shader is defined in scripts/beach.shader with fogparms and no stage, so it needs no
    // image.
    layout.fogs = {"textures/beach/fog"};
    // Each entity tests one rule: music named without an extension finds theme.wav, misc_gamemodel
    // has its model followed, misc_model does not, waves.wav exists nowhere, and "beachbirds" is
    // no path but the name of a sound script, for which this folder has no list.
    layout.entities = R"({
"classname" "worldspawn"
"music" "sound/beach/theme"
}
{
"classname" "misc_gamemodel"
"model" "models/mapobjects/crate.md3"
}
{
"classname" "misc_model"
"model" "models/mapobjects/tree.md3"
}
{
"classname" "target_speaker"
"noise" "sound/beach/waves.wav"
}
{
"classname" "target_speaker"
"noise" "beachbirds"
}
)";
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    // The map's script brings in two files nothing else names: the overview image, found as a .tga
    // though named without an extension, and the siren sound.
    folder.addLoose("maps/beach.script", "game_manager\n{\n\tspawn\n\t{\n\t\t"
                                         "wm_overview_image \"video/beach_map\"\n\t\t"
                                         "playsound sound/beach/siren.wav\n\t}\n}\n");
    folder.addLoose("maps/other.bsp", "not this map");
    folder.addLoose("scripts/beach.arena", "{ map \"beach\" }");
    folder.addLoose("levelshots/beach.tga", "shot");
    folder.addLoose("levelshots/beach.jpg", "the .tga comes first");
    // Of the images named here only water.tga belongs in the pack. The editor image is not drawn
    // by the game, $lightmap is no file, and the last shader is on no surface, although its image
    // lies in the folder.
    folder.addLoose("scripts/beach.shader",
                    "textures/beach/water\n{\n\tqer_editorimage textures/beach/editor.tga\n"
                    "\t{\n\t\tmap textures/beach/water.tga\n\t}\n\t{\n\t\tmap $lightmap\n\t}\n}\n"
                    "textures/beach/fog\n{\n\tfogparms ( 1 1 1 ) 512\n}\n"
                    "textures/beach/unused\n{\n\t{\n\t\tmap textures/beach/unused.tga\n\t}\n}\n");
    // The map asks for textures/beach/sand, which no script defines. The lookup falls back from
    // .tga to .jpg and matches by key, and the plan must then list the file in this mixed-case
    // spelling.
    folder.addLoose("textures/Beach/Sand.JPG", "sand");
    folder.addLoose("textures/beach/water.tga", "water");
    folder.addLoose("textures/beach/unused.tga", "unused");
    folder.addLoose("textures/beach/editor.tga", "editor only");
    folder.addLoose("textures/stone/wall.jpg", "a loose copy the stock one hides");
    folder.addLoose("models/mapobjects/crate.md3",
                    testsupport::modelBytes({"models/mapobjects/crate.tga"}));
    folder.addLoose("models/mapobjects/crate.tga", "crate");
    folder.addLoose("models/mapobjects/tree.md3", "compiled into the map");
    folder.addLoose("sound/beach/theme.wav", "music");
    folder.addLoose("sound/beach/siren.wav", "siren");
    folder.addLoose("video/beach_map.tga", "overview");
    folder.addStock("pak0.pk3", "textures/stone/wall.jpg");
    // The map names textures/stock/lava.tga, while the script defines the name without its
    // extension, so the two must be matched with the extension dropped. That is why this script
    // shows up among the stock files used.
    folder.addStock("pak0.pk3", "scripts/stock.shader",
                    "textures/stock/lava\n{\n\t{\n\t\tmap textures/stock/lava.tga\n\t}\n}\n");
    folder.addStock("pak0.pk3", "textures/stock/lava.tga");
    return folder;
}

// Follows one map through the whole folder and checks all the lists of the plan. The lists are
// compared in full, so a file that should stay out, such as editor.tga, tree.md3 or other.bsp,
// fails the test by turning up.
TEST(MapPack, PacksTheLooseFilesTheMapUsesAndNamesTheStockAndMissingOnes) {
    auto folder = beachFolder();
    const auto plan = game::planMapPack("beach", folder);
    EXPECT_THAT(names(plan.packed),
                ElementsAre("levelshots/beach.tga", "maps/beach.bsp", "maps/beach.script",
                            "models/mapobjects/crate.md3", "models/mapobjects/crate.tga",
                            "scripts/beach.arena", "scripts/beach.shader", "sound/beach/siren.wav",
                            "sound/beach/theme.wav", "textures/Beach/Sand.JPG",
                            "textures/beach/water.tga", "video/beach_map.tga"));
    EXPECT_THAT(names(plan.stock),
                ElementsAre("scripts/stock.shader @ pak0.pk3", "textures/stock/lava.tga @ pak0.pk3",
                            "textures/stone/wall.jpg @ pak0.pk3"));
    // The order is that of the search, not of the names: the shader of a surface comes before the
    // sound of an entity.
    EXPECT_THAT(names(plan.missing), ElementsAre("textures/forest/bark", "sound/beach/waves.wav"));
    // The two missing files give an AR403 each. The AR407 is for "beachbirds", which is absent
    // from plan.missing because a sound script's name is no file.
    EXPECT_THAT(codes(plan), ElementsAre("maps/beach.bsp AR403", "maps/beach.bsp AR403",
                                         "maps/beach.bsp AR407"));
    EXPECT_EQ(plan.findings[0].diagnostic.message,
              "textures/forest/bark (shader of a surface of the map): no shader, no .tga or .jpg "
              "in the map's files or the game's own pk3s; the game draws the missing-texture "
              "pattern");
    EXPECT_TRUE(plan.hasErrors());
}

// Both scripts define the same shader and both images exist, so the choice shows in the packed
// list alone: the script that loses, and the image it names, must stay out.
TEST(MapPack, TheScriptSortedLastDefinesAShaderBothDefine) {
    testsupport::BspLayout layout;
    layout.shaders = {{"textures/beach/rock"}};
    layout.surfaceShaders = {0};
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    folder.addLoose("scripts/a_first.shader",
                    "textures/beach/rock\n{\n\t{\n\t\tmap textures/beach/old.tga\n\t}\n}\n");
    folder.addLoose("scripts/b_last.shader",
                    "textures/beach/rock\n{\n\t{\n\t\tmap textures/beach/new.tga\n\t}\n}\n");
    folder.addLoose("textures/beach/old.tga", "old");
    folder.addLoose("textures/beach/new.jpg", "a .tga falls back to the .jpg");
    const auto plan = game::planMapPack("beach", folder);
    EXPECT_THAT(names(plan.packed),
                ElementsAre("maps/beach.bsp", "scripts/b_last.shader", "textures/beach/new.jpg"));
    // Falling back from a .tga to a .jpg works in every build, so it raises no finding, unlike the
    // .png of the iortcw test below.
    EXPECT_THAT(plan.findings, IsEmpty());
}

/// A root whose map beach draws each of `shaders` on a surface of its own.
MemoryFolder drawing(const std::vector<testsupport::BspShader>& shaders) {
    testsupport::BspLayout layout;
    layout.shaders = shaders;
    for (std::uint32_t shader = 0; shader < shaders.size(); ++shader) {
        // Surface n draws shader n: two shaders give the indices 0 and 1.
        layout.surfaceShaders.push_back(shader);
    }
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    return folder;
}

// Two ways for the builds to differ: leaf is named by the map and exists only as a .png, and rock
// is asked for by a script as a .jpg and exists only as a .tga. Both files are packed, since
// iortcw loads them, and each raises a finding limited to the retail build.
TEST(MapPack, AnImageOnlyIortcwLoadsGoesInWithAFindingOfTheRetailBuild) {
    auto folder = drawing({{"textures/beach/leaf"}, {"textures/beach/rock"}});
    folder.addLoose("textures/beach/leaf.png", "png");
    folder.addLoose("scripts/beach.shader",
                    "textures/beach/rock\n{\n\t{\n\t\tmap textures/beach/rock.jpg\n\t}\n}\n");
    folder.addLoose("textures/beach/rock.tga", "a .jpg never falls back to the .tga in retail");
    const auto plan = game::planMapPack("beach", folder);
    EXPECT_THAT(names(plan.packed),
                ElementsAre("maps/beach.bsp", "scripts/beach.shader", "textures/beach/leaf.png",
                            "textures/beach/rock.tga"));
    // Each finding stands where the name was written: the map for leaf, the script for rock. The
    // assertion stops the test here if the count is wrong, because the lines below index into the
    // findings.
    ASSERT_THAT(codes(plan), ElementsAre("maps/beach.bsp AR403", "scripts/beach.shader AR403"));
    EXPECT_EQ(plan.findings[0].diagnostic.builds, game::BuildSet{game::GameBuild::retail});
    EXPECT_THAT(plan.findings[0].diagnostic.message,
                HasSubstr("iortcw loads textures/beach/leaf.png, but the retail build finds no "
                          ".tga or .jpg and draws the missing-texture pattern"));
    EXPECT_THAT(plan.findings[1].diagnostic.message, HasSubstr("finds no textures/beach/rock.jpg"));
    EXPECT_EQ(plan.findings[1].diagnostic.line, 4);
}

TEST(MapPack, AMissingImageOnlySomeSetUpsLoadIsAWarningAndAnyOtherAnError) {
    // R_ParseStage: map16 and map32 by colour depth, mapcomp and mapnocomp by texture
    // compression; a set-up that skips the stage draws the shader without it.
    auto folder = drawing({{"textures/beach/rock"}});
    // Neither image exists, so the two stages differ only in their directive: map16 must give
    // AR406 and the plain map AR403, in the order of the stages.
    folder.addLoose("scripts/beach.shader", "textures/beach/rock\n{\n\t{\n\t\tmap16 "
                                            "textures/beach/rock16.tga\n\t}\n\t{\n\t\tmap "
                                            "textures/beach/rock.tga\n\t}\n}\n");
    const auto plan = game::planMapPack("beach", folder);
    EXPECT_THAT(codes(plan),
                ElementsAre("scripts/beach.shader AR406", "scripts/beach.shader AR403"));
    EXPECT_THAT(plan.findings[0].diagnostic.message, HasSubstr("textures/beach/rock16.tga"));
}

TEST(MapPack, TheSunOfASkyIsTheRetailBuildsAlone) {
    // ParseShader: the retail build draws the sun with the sunshader named, iortcw always with
    // "sun"; so the image goes in saying so, and one missing is the retail build's error.
    auto folder = drawing({{"textures/beach/sky"}});
    // Two sunshader lines in one shader cover both outcomes: mysun has an image and is packed with
    // a note, gone has none and becomes the single finding.
    folder.addLoose("scripts/beach.shader",
                    "textures/beach/sky\n{\n\tsunshader textures/beach/mysun\n"
                    "\tsunshader textures/beach/gone\n}\n");
    folder.addLoose("textures/beach/mysun.tga", "sun");
    const auto plan = game::planMapPack("beach", folder);
    // An assertion rather than an expectation, since packed[2] is read next and must be the sun's
    // image.
    ASSERT_THAT(names(plan.packed),
                ElementsAre("maps/beach.bsp", "scripts/beach.shader", "textures/beach/mysun.tga"));
    EXPECT_THAT(plan.packed[2].usedBy,
                HasSubstr("sun of shader textures/beach/sky, which only the retail build draws; "
                          "iortcw draws the shader \"sun\""));
    ASSERT_THAT(codes(plan), ElementsAre("scripts/beach.shader AR403"));
    EXPECT_EQ(plan.findings[0].diagnostic.builds, game::BuildSet{game::GameBuild::retail});
}

// The path goes from the entity's name through filelist.txt to world.sounds, and from the matching
// block to its sound files. The entity writes "BeachBirds" and the script "beachbirds", so the
// match must ignore letter case.
TEST(MapPack, ASoundScriptNameIsFollowedThroughTheGamesListOfSoundScripts) {
    testsupport::BspLayout layout;
    layout.entities = "{\n\"classname\" \"worldspawn\"\n}\n"
                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"BeachBirds\"\n}\n"
                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"nosuchsound\"\n}\n";
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    folder.addStock("pak0.pk3", "sound/scripts/filelist.txt", "world.sounds\n");
    // Only the block that matches is followed: x.wav belongs to "other" and must not be reported
    // missing. The comment line before the name must not be taken for a name.
    folder.addStock("pak0.pk3", "sound/scripts/world.sounds",
                    "// the birds\nbeachbirds\n{\n\tchannel auto\n\tsound sound/world/bird1.wav\n"
                    "\tsound sound/world/bird2.wav\n}\nother\n{\n\tsound sound/world/x.wav\n}\n");
    folder.addStock("pak0.pk3", "sound/world/bird1.wav");
    const auto plan = game::planMapPack("beach", folder);
    // The list and the sound script were read to get here but are not listed as stock files used;
    // the sound itself is.
    EXPECT_THAT(names(plan.stock), ElementsAre("sound/world/bird1.wav @ pak0.pk3"));
    EXPECT_THAT(names(plan.missing), ElementsAre("sound/world/bird2.wav"));
    // Both findings stand in the map, which holds the entity, even though bird2.wav is named in
    // the sound script.
    EXPECT_THAT(codes(plan), ElementsAre("maps/beach.bsp AR403", "maps/beach.bsp AR407"));
    EXPECT_THAT(plan.findings[1].diagnostic.message, HasSubstr("\"nosuchsound\""));
}

// No clock is checked. Work that grows much faster than the input would show as a test that hangs
// or runs out of memory, and recursion along the chain as a crash; the expectations at the end
// prove that the input was really followed.
TEST(MapPack, HostileShapesAreFollowedInTimeAndMemoryThatGrowWithThem) {
    testsupport::BspLayout layout;
    // s0 is the head of the sunshader chain, and c0 is the first name in the script of comments,
    // so the map leads into both.
    layout.shaders = {{"s0"}, {"c0"}};
    layout.surfaceShaders = {0, 1};
    layout.entities = "{\n\"classname\" \"worldspawn\"\n}\n"
                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"birds\"\n}\n";
    for (int fog = 0; fog < 80000; ++fog) {
        // Only 100 different names, f0 to f99, each used by 800 fogs, so the cost of repeated
        // names is tested as well.
        layout.fogs.push_back("f" + std::to_string(fog % 100));
    }
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    // 30,000 shaders, each the sunshader of the one before: followed without a stack frame
    // for each.
    std::string chain;
    for (int shader = 0; shader < 30000; ++shader) {
        // Shader n names n + 1, so the last one, s29999, names s30000, which no script defines.
        chain += "s" + std::to_string(shader) + "\n{\n\tsunshader s" + std::to_string(shader + 1) +
                 "\n}\n";
    }
    folder.addLoose("scripts/chain.shader", chain);
    // A comment holding a quote on each of 20,000 lines, which the scan once copied at every
    // name.
    std::string comments;
    for (int line = 0; line < 20000; ++line) {
        comments += "c" + std::to_string(line) + " // \"\n";
    }
    folder.addLoose("scripts/comments.shader", comments);
    // One sound script listed 5,000 times: read once.
    std::string list;
    for (int listed = 0; listed < 5000; ++listed) {
        list += "world.sounds\n";
    }
    folder.addLoose("sound/scripts/filelist.txt", list);
    folder.addLoose("sound/scripts/world.sounds", "birds\n{\n\tsound sound/bird.wav\n}\n");
    folder.addLoose("sound/bird.wav", "bird");

    const auto plan = game::planMapPack("beach", folder);
    // s30000 can be reported missing only if the chain was walked to its end.
    EXPECT_THAT(names(plan.missing), ::testing::Contains("s30000"));
    EXPECT_THAT(names(plan.packed), ::testing::Contains("sound/bird.wav"));
    // The count is kept under the folded key by MemoryFolder::read(), so every read of the script
    // through the folder is seen, whichever line of the list led to it.
    EXPECT_EQ(folder.reads["sound/scripts/world.sounds"], 1);
}

// Each row spoils one thing in an otherwise complete set of lumps, apart from the first, which
// empties them all. A map of the same parts with a proper worldspawn is planned at the end, to
// show that the findings come from the damage and not from the parts.
TEST(MapPack, AMapTheGameRefusesAndNamesItCannotLookUpAreErrors) {
    const auto lumps = testsupport::bspLumps({});
    struct Case {
        const char* name;
        std::vector<std::string> lumps;
        const char* says;
    };
    // Works on a copy, so the rows do not affect one another.
    auto without = [&lumps](std::size_t lump) {
        auto changed = lumps;
        changed[lump].clear();
        return changed;
    };
    auto entities = [&lumps](const std::string& text) {
        auto changed = lumps;
        // Lump 0 holds the entities as text ended by a NUL byte. The byte is added as a string of
        // length 1, because the literal "\0" would be appended as an empty C string.
        changed[0] = text + std::string(1, '\0');
        return changed;
    };
    const Case cases[] = {
        {"every lump empty", std::vector<std::string>(17), "(\"Map with no shaders\", CM_LoadMap)"},
        {"no models", without(7), "the models lump is empty"},
        {"no nodes", without(3), "(\"Map has no nodes\", CM_LoadMap)"},
        {"no entity", entities(" \n"), "(\"SpawnEntities: no entities\")"},
        {"another first", entities("{\n\"classname\" \"info_null\"\n}\n"),
         "the first entity is no worldspawn"},
    };
    for (const auto& c : cases) {
        MemoryFolder folder;
        folder.addLoose("maps/beach.bsp", testsupport::bspOfLumps(c.lumps));
        const auto plan = game::planMapPack("beach", folder);
        EXPECT_TRUE(plan.hasErrors()) << c.name;
        EXPECT_THAT(codes(plan), ::testing::Contains("maps/beach.bsp AR432")) << c.name;
        // The messages are joined because a damaged map may raise several findings, and the row
        // does not say which of them carries the text.
        std::string said;
        for (const auto& found : plan.findings) {
            said += found.diagnostic.message + "\n";
        }
        EXPECT_THAT(said, HasSubstr(c.says)) << c.name;
    }
    // Names the renderer cannot look up draw the missing-texture pattern, and say so.
    auto unnamed = drawing({{"../../../etc/passwd"}, {".hidden/x"}});
    // This is the file that would be found if the leading "../" parts were simply dropped. The
    // name must still count as missing, and the missing list keeps it as the map spells it.
    unnamed.addLoose("etc/passwd.tga", "not the one");
    const auto plan = game::planMapPack("beach", unnamed);
    EXPECT_THAT(names(plan.missing), ElementsAre("../../../etc/passwd", ".hidden/x"));
    EXPECT_THAT(codes(plan), ElementsAre("maps/beach.bsp AR403", "maps/beach.bsp AR403"));
    EXPECT_THAT(plan.findings[0].diagnostic.message, HasSubstr("leaves nothing to look up"));

    // A compiled map, with its worldspawn first (in any letter case), loads.
    MemoryFolder folder;
    // The lumps are the same as in the rows above with only the entity text replaced, and the
    // mixed case of the class name must be accepted.
    folder.addLoose("maps/beach.bsp",
                    testsupport::bspOfLumps(entities("{\n\"classname\" \"WorldSpawn\"\n}\n")));
    EXPECT_THAT(codes(game::planMapPack("beach", folder)), IsEmpty());
}

// Uses GameFolderFiles instead of MemoryFolder, whose shaderTiers() reads each script with a fixed
// limit of its own and so would not put the budget to the test.
TEST(MapPack, AllShaderScriptsTogetherAreReadWithinOneBudget) {
    // Two scripts of 70 MiB and a small one sorted after them: together past the budget.
    const std::string big(70u << 20, ' ');
    const std::map<std::string, std::string> scripts{
        {"scripts/a.shader", big},
        {"scripts/b.shader", big},
        {"scripts/z.shader", "textures/z/last\n{\n\t{\n\t\tmap $lightmap\n\t}\n}\n"}};
    testsupport::BspLayout layout;
    layout.shaders = {{"textures/z/last"}};
    layout.surfaceShaders = {0};
    const auto bsp = testsupport::bspBytes(layout);
    game::GameFolderFiles::Loose loose;
    loose.files = {{"maps/beach.bsp", "maps/beach.bsp"}};
    for (const auto& [name, text] : scripts) {
        loose.files[name] = name;
    }
    // The largest limit asked for in any read of a script; the map is left out, as the budget is
    // for scripts alone.
    std::size_t largestAsked = 0;
    // The lambda refers to bsp, scripts and largestAsked, which are declared before the folder
    // that calls it and so outlive it.
    loose.read = [&](const std::string& name, std::size_t limit) -> pk3::EntryBytes {
        const auto& bytes = name == "maps/beach.bsp" ? bsp : scripts.at(name);
        if (name != "maps/beach.bsp") {
            largestAsked = std::max(largestAsked, limit);
        }
        // A file over the limit is refused whole with a problem, where MemoryFolder would cut it
        // short. The plan must turn this refusal into a finding.
        if (bytes.size() > limit) {
            return {{},
                    pk3::ArchiveProblem{pk3::ArchiveFault::systemReading, 0,
                                        "larger than the " + std::to_string(limit) +
                                            " bytes it may hold"}};
        }
        return {bytes, {}};
    };
    game::GameFolderFiles files({}, std::move(loose));
    const auto view = files.mapView("beach", std::nullopt);
    const auto plan = game::planMapPack("beach", *view);
    // No single read may be allowed more than the whole budget. The message checked below shows
    // that the scripts are also counted together.
    EXPECT_LE(largestAsked, game::kShaderScriptBudget);
    std::string said;
    for (const auto& found : plan.findings) {
        said += found.file + ": " + found.diagnostic.message + "\n";
    }
    EXPECT_THAT(said, HasSubstr("bytes pack and check read of all shader scripts together"))
        << said;
}

// The entity names a.md3, but a.mdc lies beside it and is taken instead. The image named in the
// .md3 does not exist, so reading the wrong twin would show as a missing file.
TEST(MapPack, AModelsCompressedTwinIsLoadedFirstAndADamagedModelIsAnError) {
    testsupport::BspLayout layout;
    layout.entities = "{\n\"classname\" \"worldspawn\"\n}\n"
                      "{\n\"classname\" \"func_static\"\n\"model2\" \"models/a.md3\"\n}\n"
                      "{\n\"classname\" \"misc_gamemodel\"\n\"model\" \"models/broken.md3\"\n}\n";
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    folder.addLoose("models/a.md3", testsupport::modelBytes({"models/from_md3"}));
    folder.addLoose("models/a.mdc", testsupport::modelBytes({"models/from_mdc.jpg"}, true));
    folder.addLoose("models/from_mdc.jpg", "image");
    // The first four bytes are those of an MD3 file and the rest of its header is absent. The
    // model is packed all the same, with the error standing in the model and not in the map.
    folder.addLoose("models/broken.md3", "IDP3 and no more");
    const auto plan = game::planMapPack("beach", folder);
    EXPECT_THAT(names(plan.packed), ElementsAre("maps/beach.bsp", "models/a.mdc",
                                                "models/broken.md3", "models/from_mdc.jpg"));
    EXPECT_THAT(codes(plan), ElementsAre("models/broken.md3 AR405"));
}

TEST(MapPack, AMapOfAnotherGameIsRefusedAndNothingOfItIsFollowed) {
    testsupport::BspLayout layout;
    // The version alone makes this map unacceptable. Its surface names a shader found nowhere, so
    // if the plan went on past the version, an AR403 and a missing file would join the one finding
    // expected.
    layout.version = 46;
    layout.shaders = {{"textures/q3/missing"}};
    layout.surfaceShaders = {0};
    MemoryFolder folder;
    folder.addLoose("maps/q3dm1.bsp", testsupport::bspBytes(layout));
    const auto plan = game::planMapPack("q3dm1", folder);
    EXPECT_THAT(codes(plan), ElementsAre("maps/q3dm1.bsp AR401"));
    EXPECT_THAT(plan.missing, IsEmpty());
    EXPECT_TRUE(plan.hasErrors());
}

TEST(MapPack, ABrokenShaderDefinitionIsAnErrorWhereItStands) {
    testsupport::BspLayout layout;
    layout.shaders = {{"textures/beach/open"}};
    layout.surfaceShaders = {0};
    MemoryFolder folder;
    folder.addLoose("maps/beach.bsp", testsupport::bspBytes(layout));
    // Two braces are opened and none is closed, so the definition runs to the end of the file.
    folder.addLoose("scripts/beach.shader", "textures/beach/open\n{\n\t{\n\t\tmap x.tga\n");
    const auto plan = game::planMapPack("beach", folder);
    ASSERT_THAT(codes(plan),
                ElementsAre("scripts/beach.shader AR404", "scripts/beach.shader AR404"));
    EXPECT_THAT(plan.findings[1].diagnostic.message, HasSubstr("missing-texture pattern"));
    EXPECT_EQ(plan.findings[1].diagnostic.line, 1);
}

TEST(PakChecksum, FoldsTheMd4DigestOfTheStatedCrcs) {
    // RFC 1320's test suite.
    const std::pair<std::string, std::string> vectors[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& [text, expected] : vectors) {
        std::string hex;
        for (const auto byte : game::md4Digest(text)) {
            static constexpr char digits[] = "0123456789abcdef";
            // The high half of the byte comes first: 0x31 becomes "3" and then "1", as the
            // expected strings are written.
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        EXPECT_EQ(hex, expected) << text;
    }
    // The digest's four little-endian words XORed: of no CRCs at all, the empty digest's.
    EXPECT_EQ(game::pakChecksum({}), 0xe0cfd631u ^ 0x31e96ad1u ^ 0xd7593cb7u ^ 0xc089c0e0u);
    EXPECT_TRUE(game::isStockPakChecksum(764840216u)); // mp_pak0.pk3 of release 1.41
    // The checksum of a single made-up CRC must not be taken for a stock one, so a lookup that
    // accepts everything fails here.
    EXPECT_FALSE(game::isStockPakChecksum(game::pakChecksum({0x12345678u})));
}

} // namespace
