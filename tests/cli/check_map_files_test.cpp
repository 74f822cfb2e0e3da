// rtcw-arena check of what each map of its pk3s uses: the files the game finds nowhere, those only
// another pk3 (or an earlier build of the map) holds, the game's own pk3s as stock, and a pk3
// checked where no game folder is found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_run.hpp"
#include "tests/support/map_files.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::runCli;

// Names only mp_forest, so every pk3 given this arena text has to hold maps/mp_forest.bsp to match
// it.
constexpr const char* kArena = "{\nmap \"mp_forest\"\nlongname \"Forest\"\ntype \"wolfmp\"\n}\n";

/// mp_forest's .bsp: a texture of its own, a water shader, a stock wall, a model and two sounds.
std::string forestBsp() {
    testsupport::BspLayout layout;
    // Each shader here is resolved a different way: bark by an image of the same name, water
    // through a script, wall from pak0.pk3. No fixture supplies a file for caulk, yet the complete
    // map must still report no AR4 code, so caulk may never be counted as missing.
    layout.shaders = {{"textures/forest/bark"},
                      {"textures/forest/water"},
                      {"textures/stone/wall"},
                      {"textures/common/caulk", 0x80}};
    // Indexes into layout.shaders. Listing 0 to 3 puts every shader on a surface, which is what
    // the expected "shader of a surface of the map" wording relies on.
    layout.surfaceShaders = {0, 1, 2, 3};
    layout.entities =
        "{\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"classname\" \"misc_gamemodel\"\n\"model\" \"models/forest/log.md3\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/forest/owl.wav\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/forest/wind.wav\"\n}\n";
    return testsupport::bspBytes(layout);
}

/// Everything mp_forest uses that is its own.
testsupport::ZipEntries forestFiles() {
    // Order is part of the contract: tests drop the bark texture with begin() and the wind sound
    // with pop_back(), so bark has to stay first and wind last. The stock wall is left out on
    // purpose, since SetUp puts it in pak0.pk3. log.tga is needed only through log.md3, which
    // names it.
    return {{"textures/forest/bark.tga", "bark"},
            {"scripts/forest.shader",
             "textures/forest/water\n{\n\t{\n\t\tmap textures/forest/water.jpg\n\t}\n}\n"},
            {"textures/forest/water.jpg", "water"},
            {"models/forest/log.md3", testsupport::modelBytes({"models/forest/log.tga"})},
            {"models/forest/log.tga", "log"},
            {"sound/forest/owl.wav", "owl"},
            {"sound/forest/wind.wav", "wind"}};
}

// Gives each test a fresh temporary folder with a small game folder, Main, inside it. Googletest
// builds a new fixture object per test, so pk3s written by one test are never seen by another.
class CheckMapFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(main());
        // The one stock file the forest map uses. Tests tell whether the stock pk3s were consulted
        // by whether the wall turns up in the report.
        testsupport::writeZip(main() / "pak0.pk3", {{"textures/stone/wall.jpg", "stock"}});
        // The bytes are no real map. Runs over main() that expect status 0 therefore also require
        // that the map in this stock pk3 raises no error.
        testsupport::writeZip(main() / "mp_pak0.pk3", {{"maps/mp_base.bsp", "the game's map"}});
    }
    fs::path main() const { return folder_.path() / "Main"; }
    /// mp_forest.pk3 at `path`: its map, its arena file, and of its own files `own`.
    void writeForest(const fs::path& path, const testsupport::ZipEntries& own) const {
        // The map and arena are always present, so an empty `own` gives a playable-looking pk3
        // that lacks everything the map refers to.
        testsupport::ZipEntries entries{{"maps/mp_forest.bsp", forestBsp()},
                                        {"scripts/mp_forest.arena", kArena}};
        entries.insert(entries.end(), own.begin(), own.end());
        testsupport::writeZip(path, entries);
    }

    testsupport::TempFolder folder_;
};

TEST_F(CheckMapFiles, AHandZippedMapWithoutItsFilesIsAnErrorNamingEachAloneOrInItsFolder) {
    const auto pk3 = main() / "mp_forest.pk3";
    writeForest(pk3, {});
    // The same messages must appear whether the pk3 is named alone or reached through its folder;
    // named alone, its stock files still have to be found in the pk3s beside it.
    for (const auto& input : {pk3, main()}) {
        const auto run = runCli({"check", input.string()});
        EXPECT_EQ(run.status, 1) << run.out;
        const auto at = pk3.string() + ":maps/mp_forest.bsp: error: ";
        // Some entries stop early and so match only the start of a message. log.tga is not
        // expected here: with log.md3 absent there is no model to read its name from.
        for (const auto* missing :
             {"textures/forest/bark (shader of a surface of the map): no shader, no .tga or .jpg "
              "in the map's files or the game's own pk3s; the game draws the missing-texture "
              "pattern [AR403]",
              "textures/forest/water (shader of a surface of the map): no shader",
              "models/forest/log.md3 (model of misc_gamemodel (entity at line 4)): no .mdc or "
              ".md3 in the map's files or the game's own pk3s; the game shows nothing there",
              "sound/forest/owl.wav (noise of target_speaker (entity at line 8)): not found in "
              "the map's files or the game's own pk3s; the game plays no sound there",
              "sound/forest/wind.wav (noise of target_speaker (entity at line 12))"}) {
            EXPECT_THAT(run.out, HasSubstr(at + missing)) << input;
        }
        EXPECT_THAT(run.out, Not(HasSubstr("textures/stone/wall"))); // pak0.pk3 holds it
    }

    // Writes over the same path, so the second half differs from the first only in the files
    // added. Excluding "AR4" then rules out every code starting that way, not just the
    // missing-file ones.
    writeForest(pk3, forestFiles());
    const auto whole = runCli({"check", main().string()});
    EXPECT_EQ(whole.status, 0) << whole.out;
    EXPECT_THAT(whole.out, Not(HasSubstr("AR4")));
}

TEST_F(CheckMapFiles, AMapWhoseLumpsAreAllEmptyIsAnErrorThoughItNeedsNoFile) {
    const auto pk3 = main() / "mp_forest.pk3";
    // Seventeen empty lumps name no shader, model or sound, so no missing file can account for the
    // status of 1; it has to come from the empty shaders lump itself.
    testsupport::writeZip(
        pk3, {{"maps/mp_forest.bsp", testsupport::bspOfLumps(std::vector<std::string>(17))},
              {"scripts/mp_forest.arena", kArena}});
    const auto run = runCli({"check", main().string()});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(pk3.string() + ":maps/mp_forest.bsp: error: the shaders lump "
                                                  "is empty; the server refuses the map as it "
                                                  "loads it (\"Map with no shaders\", "
                                                  "CM_LoadMap): compile it again, whole [AR432]"));
}

TEST_F(CheckMapFiles, AFileOnlyAnotherPk3HoldsIsAWarningNamingIt) {
    auto own = forestFiles();
    own.erase(own.begin()); // the bark texture
    own.pop_back();         // the wind
    writeForest(main() / "mp_forest.pk3", own);
    // The pk3 name decides the wording: mp_forest_b1 is reported as an earlier build of mp_forest,
    // while mp_woods below is merely another pk3. Their .bsp entries are placeholder bytes and
    // must not turn the run into an error.
    testsupport::writeZip(main() / "mp_forest_b1.pk3",
                          {{"maps/mp_forest_b1.bsp", "beta"}, {"textures/forest/bark.tga", "old"}});
    testsupport::writeZip(main() / "mp_woods.pk3",
                          {{"maps/mp_woods.bsp", "x"}, {"sound/forest/wind.wav", "theirs"}});
    const auto run = runCli({"check", main().string()});
    // Both files exist somewhere in the folder, so these stay warnings and the exit status remains
    // 0.
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("warning: textures/forest/bark.tga (shader of a surface of the "
                                   "map): found only in mp_forest_b1.pk3, an earlier build of "
                                   "this map, not in this archive or the game's own pk3s; for a "
                                   "player without it the game draws the missing-texture "
                                   "pattern [AR410]"));
    EXPECT_THAT(run.out, HasSubstr("warning: sound/forest/wind.wav (noise of target_speaker "
                                   "(entity at line 12)): found only in mp_woods.pk3, another pk3 "
                                   "of the game folder and none of the game's own"));

    // A mod's own pk3, named so, is stock content.
    const auto mod = runCli({"check", "--stock", "mp_woods.pk3", main().string()});
    EXPECT_THAT(mod.out, Not(HasSubstr("mp_woods.pk3, another pk3")));
}

TEST_F(CheckMapFiles, APk3OutsideAGameFolderIsCheckedAgainstTheGameFolderFoundOrNotVerified) {
    // Downloads sits beside Main under the same temporary folder, yet the first run must find no
    // game folder: being a neighbour of one is not enough.
    const auto lone = folder_.path() / "Downloads" / "mp_forest.pk3";
    fs::create_directories(lone.parent_path());
    auto own = forestFiles();
    own.erase(own.begin()); // the bark texture
    writeForest(lone, own);

    const auto alone = runCli({"check", lone.string()});
    EXPECT_EQ(alone.status, 0) << alone.out;
    EXPECT_THAT(alone.out, HasSubstr("warning: no game folder holds the game's own pk3s"));
    EXPECT_THAT(alone.out, HasSubstr("name the game's main folder with --game DIR [AR412]"));
    EXPECT_THAT(alone.out, HasSubstr("textures/forest/bark (shader of a surface of the map): not "
                                     "in this archive, and no game folder was found"));
    // The wall is named here although it is stock, because without pak0.pk3 nothing can show that.
    // For the same reason bark is only unverified, and AR403, which claims a file is missing, must
    // not appear.
    EXPECT_THAT(alone.out, HasSubstr("textures/stone/wall (shader of a surface of the map): not"));
    EXPECT_THAT(alone.out, Not(HasSubstr("AR403")));

    // Found through --game, or the places the environment names: the wall is the game's own,
    // the bark is missing.
    cli::ProgramEnvironment environment;
    // The first folder does not exist, so the lookup has to go past it and settle on main().
    environment.gameFolders = {(folder_.path() / "nowhere").string(), main().string()};
    // Both runs finish before the loop body starts. Knowing the stock files makes the result
    // definite: the same pk3 that gave status 0 now gives 1 for bark, and the wall drops out of
    // the report.
    for (const auto& run : {runCli({"check", "--game", main().string(), lone.string()}),
                            runCli({"check", lone.string()}, environment)}) {
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_THAT(run.out, HasSubstr("textures/forest/bark (shader of a surface of the map): "
                                       "no shader, no .tga or .jpg in the map's files or the "
                                       "game's own pk3s"));
        EXPECT_THAT(run.out, Not(HasSubstr("textures/stone/wall")));
        EXPECT_THAT(run.out, Not(HasSubstr("AR412")));
    }
}

TEST_F(CheckMapFiles, AMapOfAnotherGameIsTheErrorPackGivesAndNothingOfItIsFollowed) {
    testsupport::BspLayout layout;
    layout.version = 46;
    // No pk3 holds this texture, so it would be reported if the map's references were followed.
    // Its absence from the output shows that checking stopped at the version.
    layout.shaders = {{"textures/q3/missing"}};
    layout.surfaceShaders = {0};
    testsupport::writeZip(main() / "mp_forest.pk3",
                          {{"maps/mp_forest.bsp", testsupport::bspBytes(layout)},
                           {"scripts/mp_forest.arena", kArena}});
    const auto run = runCli({"check", main().string()});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("mp_forest.pk3:maps/mp_forest.bsp: error: "));
    EXPECT_THAT(run.out, HasSubstr("Quake III Arena or OpenArena (BSP version 46)"));
    EXPECT_THAT(run.out, HasSubstr("[AR401]"));
    EXPECT_THAT(run.out, Not(HasSubstr("textures/q3/missing")));
}

TEST_F(CheckMapFiles, APk3WhereTheGameNeverLooksIsNamedWithWhereToMoveIt) {
    // All three copies are complete, so the warnings can only be about where each one lies.
    // folder_ counts as the install folder because it contains Main.
    writeForest(folder_.path() / "mp_forest.pk3", forestFiles()); // the install folder
    fs::create_directories(main() / "maps");
    writeForest(main() / "maps" / "mp_forest.pk3", forestFiles());
    writeForest(main() / "mp_forest.pk3", forestFiles());
    const auto run = runCli({"check", folder_.path().string()}); // the install, main/ and all
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr((folder_.path() / "mp_forest.pk3").string() +
                                   ": warning: this is the game's install folder, whose pk3s "
                                   "the game never loads: it loads them from its game folder " +
                                   main().string() + "; move it there to play it [AR413]"));
    EXPECT_THAT(run.out, HasSubstr((main() / "maps" / "mp_forest.pk3").string() +
                                   ": warning: the game loads only the pk3s directly in its game "
                                   "folder " +
                                   main().string() + ", none below it"));
    // The full path is matched because all three copies share a file name; only the one directly
    // in Main must go without a warning.
    EXPECT_THAT(run.out, Not(HasSubstr((main() / "mp_forest.pk3").string() + ": warning")));
    // The release beside main/ is held against main/'s own pk3s: its wall is the game's.
    EXPECT_THAT(run.out, Not(HasSubstr("AR412")));
}

} // namespace

// The maps are read on threads beside the directories' passes; the report is the same bytes in
// the same order on any number of them, over folders of many pk3s of several maps, a map that
// is no IBSP left out alike.
TEST_F(CheckMapFiles, TheReportIsTheSameOnAnyNumberOfThreads) {
    const auto other = folder_.path() / "other";
    fs::create_directories(other);
    int maps = 0;
    // Twelve packs of three maps make 36 .bsp entries, shared out evenly so that each of the two
    // folders gets six pk3s.
    for (int pack = 0; pack < 12; ++pack) {
        testsupport::ZipEntries entries;
        std::string arena;
        for (int map = 0; map < 3; ++map) {
            const auto name = "mp_p" + std::to_string(pack) + "m" + std::to_string(map);
            testsupport::BspLayout layout;
            // The texture name contains the map's own name and no pk3 holds it, so each readable
            // map yields one missing file that can be told from all the others.
            layout.shaders = {{"textures/" + name + "/floor"}};
            layout.surfaceShaders = {0};
            layout.entities = "{\n\"classname\" \"worldspawn\"\n}\n";
            // False only for the middle map of packs 0, 3, 6 and 9. Those four get bytes that are
            // no map, leaving 32 of the 36 counted in `maps`. The even packs land in main() and
            // the odd ones in the other folder, so both have some.
            const bool follows = map != 1 || pack % 3 != 0;
            entries.push_back({"maps/" + name + ".bsp",
                               follows ? testsupport::bspBytes(layout) : "not a map at all"});
            maps += follows ? 1 : 0;
            arena += "{\nmap \"" + name + "\"\nlongname \"P\"\ntype \"wolfmp\"\n}\n";
        }
        entries.push_back({"scripts/mp_p" + std::to_string(pack) + ".arena", arena});
        testsupport::writeZip(
            (pack % 2 == 0 ? main() : other) / ("mp_p" + std::to_string(pack) + ".pk3"), entries);
    }
    // The single-threaded run is the reference. It is checked on its own first, since comparing
    // the later runs with an empty or truncated report would prove nothing.
    const auto once = runCli({"check", "--jobs", "1", main().string(), other.string()});
    EXPECT_EQ(once.status, 1) << once.out;
    std::size_t missing = 0;
    // Restarting at `at + 1` steps past the match just counted, so each report line adds one.
    for (auto at = once.out.find("/floor (shader of a surface of the map): no shader");
         at != std::string::npos; at = once.out.find("/floor (shader of", at + 1)) {
        ++missing;
    }
    // Equality catches both a map skipped and a map reported twice, either of which could
    // otherwise be repeated identically by every run.
    EXPECT_EQ(missing, static_cast<std::size_t>(maps)) << once.out;
    for (const auto* jobs : {"2", "4", "16"}) {
        const auto run = runCli({"check", "--jobs", jobs, main().string(), other.string()});
        EXPECT_EQ(run.status, once.status) << jobs;
        // Comparing the whole text also fixes the order of messages. It works because all runs
        // read the same folders, so the paths printed are identical.
        EXPECT_EQ(run.out, once.out) << jobs;
    }
}
