// rtcw-arena pack on a small synthetic game folder: what goes into the archive and what stays
// out, the bytes being the same from run to run, the safe replacing of an archive, and the check
// of the result alone and in the folder's search order.

#include <fstream>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/utf8_path.hpp"
#include "pk3/pk3_reader.hpp"
#include "tests/cli/cli_run.hpp"
#include "tests/support/map_files.hpp"
#include "tests/support/read_bytes.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testsupport::putFile;
using testsupport::runCli;

// The same text serves as the loose arena file and as the older copy in pak0.pk3, so what the
// search order test reports comes from where the copy lies, not from a difference in content.
constexpr const char* kArena = "{\r\nmap\t\t\t\"beach\"\r\nlongname\t\t\"Beach Landing\"\r\n"
                               "type\t\t\t\"wolfmp \"\r\n}\r\n";

/// main/ with the map beach: its own files, a loose shader script, loose and stock images, a
/// model and a sound, and files it does not use.
class PackCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& layout = layout_;
        layout.shaders = {{"textures/beach/sand"},
                          {"textures/beach/water"},
                          {"textures/common/caulk", 0x80},
                          {"textures/stone/wall"}};
        layout.surfaceShaders = {0, 1, 2, 3};
        layout.entities =
            "{\n\"classname\" \"worldspawn\"\n}\n"
            "{\n\"classname\" \"misc_gamemodel\"\n\"model\" \"models/crate.md3\"\n}\n"
            "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/beach/waves.wav\"\n}\n";
        bsp_ = testsupport::bspBytes(layout);
        put("maps/beach.bsp", bsp_);
        put("scripts/beach.arena", kArena);
        put("levelshots/beach.jpg", "levelshot");
        put("scripts/beach.shader", "textures/beach/water\n{\n\t{\n\t\tmap "
                                    "textures/beach/water.tga\n\t}\n}\n");
        put("textures/beach/sand.tga", std::string(5000, 's'));
        put("textures/beach/water.tga", "water");
        put("textures/beach/unused.tga", "not used by the map");
        put("models/crate.md3", testsupport::modelBytes({"models/crate.jpg"}));
        put("models/crate.jpg", "crate");
        put("sound/beach/waves.wav", "waves");
        testsupport::writeZip(main() / "pak0.pk3",
                              {{"textures/stone/wall.jpg", "stock"},
                               {"scripts/common.shader", "textures/x\n{\n}\n"}});
    }

    fs::path main() const { return folder_.path() / "main"; }
    std::string bsp() const { return (main() / "maps" / "beach.bsp").string(); }
    // Beside main/, not in it, so an archive written by one run is not among the root's pk3s in
    // the next.
    fs::path out() const { return folder_.path() / "beach.pk3"; }
    void put(const std::string& name, const std::string& bytes) const {
        putFile(main() / name, bytes);
    }

    testsupport::CliRun pack(std::vector<std::string> more = {},
                             cli::ProgramEnvironment environment = {}) const {
        // The extra arguments follow a complete command line, so a test adds only the option it is
        // about.
        std::vector<std::string> arguments{"pack", bsp(), "-o", out().string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(arguments, environment);
    }

    /// The entries of the archive at `path`, each as "name method".
    static std::vector<std::string> entriesOf(const fs::path& path,
                                              pk3::Unzip unzip = pk3::Unzip::retail) {
        const auto reader =
            pk3::openPk3(pk3::archiveInMemory(bytes_ = testsupport::readBytes(path)), unzip).reader;
        std::vector<std::string> names;
        if (reader) {
            reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
                names.push_back(std::string(entry.name) + " " +
                                std::to_string(entry.compressionMethod));
            });
        }
        return names;
    }

    testsupport::TempFolder folder_;
    std::string bsp_;
    testsupport::BspLayout layout_;
    static inline std::string bytes_; // the archive read last, which its reader views
};

TEST_F(PackCommand, PacksWhatTheMapUsesAndSaysWhatStaysOut) {
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    // ElementsAre wants this exact order and nothing more: the names sorted, without the stock
    // wall.jpg and without unused.tga.
    EXPECT_THAT(entriesOf(out()),
                ElementsAre("levelshots/beach.jpg 0", "maps/beach.bsp 8", "models/crate.jpg 0",
                            "models/crate.md3 8", "scripts/beach.arena 8", "scripts/beach.shader 8",
                            "sound/beach/waves.wav 0", "textures/beach/sand.tga 8",
                            "textures/beach/water.tga 0"));
    EXPECT_THAT(run.out, HasSubstr("in   models/crate.md3 (model of misc_gamemodel (entity at "
                                   "line 4))\n"));
    EXPECT_THAT(run.out, HasSubstr("out  textures/stone/wall.jpg, in pak0.pk3 (shader of a "
                                   "surface of the map)\n"));
    EXPECT_THAT(run.out, HasSubstr("; 0 errors, 0 warnings\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("unused")));
    // What check says of it.
    const auto check = runCli({"check", out().string()});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(PackCommand, TheSameFilesGiveTheSameBytesAndSourceDateEpochSetsTheDate) {
    std::string sand;
    for (int row = 0; sand.size() < 400000; ++row) { // deflated in blocks, on threads of their own
        sand += std::to_string(row * row) + ' ';
    }
    put("textures/beach/sand.tga", sand);
    ASSERT_EQ(pack({"--jobs", "1"}).status, 0);
    const auto first = testsupport::readBytes(out());
    ASSERT_EQ(pack({"--jobs", "8"}).status, 0); // replaces its own archive without --force
    EXPECT_EQ(testsupport::readBytes(out()), first);
    EXPECT_EQ(pack({"--jobs", "0"}).status, 2);

    cli::ProgramEnvironment dated;
    dated.sourceDateEpoch = "1700000000";
    ASSERT_EQ(pack({}, dated).status, 0);
    const auto datedBytes = testsupport::readBytes(out());
    EXPECT_NE(datedBytes, first);
    EXPECT_EQ(datedBytes.size(), first.size());

    dated.sourceDateEpoch = "yesterday";
    const auto refused = pack({}, dated);
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("SOURCE_DATE_EPOCH is \"yesterday\""));
}

TEST_F(PackCommand, ADryRunWritesNothingAndListsTheSame) {
    const auto run = pack({"--dry-run"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_THAT(run.out, HasSubstr("in   textures/beach/water.tga (image of shader "
                                   "textures/beach/water)\n"));
    // The 9 are the entries the real run writes, and the 1 is textures/stone/wall.jpg in pak0.pk3.
    EXPECT_THAT(run.out, HasSubstr("not written (--dry-run): 9 files would go in, 1 used file "
                                   "left to the root's pk3s; 0 errors, 0 warnings\n"));
}

TEST_F(PackCommand, AFileFoundNowhereIsAnErrorAndNothingIsWritten) {
    fs::remove(main() / "textures/beach/sand.tga");
    const auto run = pack();
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_THAT(run.out,
                HasSubstr("beach.bsp: error: textures/beach/sand (shader of a surface "
                          "of the map): no shader, no .tga or .jpg in the map's files or "
                          "the game's own pk3s; the game draws the missing-texture pattern "
                          "[AR403]\n"));
    EXPECT_THAT(run.out, HasSubstr("not written, as the map's files have errors"));
}

TEST_F(PackCommand, AnImageOnlyIortcwLoadsIsAnErrorOfTheRetailBuildAlone) {
    fs::rename(main() / "textures/beach/sand.tga", main() / "textures/beach/sand.png");
    const auto both = pack();
    EXPECT_EQ(both.status, 1);
    // Worded to end on the build it names, as its suffix does.
    EXPECT_THAT(both.out, HasSubstr("iortcw loads textures/beach/sand.png, but the retail build "
                                    "finds no .tga or .jpg and draws the missing-texture pattern "
                                    "(retail) [AR403]"));
    EXPECT_FALSE(fs::exists(out()));
    const auto iortcw = pack({"--builds=iortcw,iortcw-arm"});
    EXPECT_EQ(iortcw.status, 0) << iortcw.out;
    EXPECT_THAT(entriesOf(out()), ::testing::Contains("textures/beach/sand.png 8"));
}

TEST_F(PackCommand, AnArchiveItDidNotMakeIsReplacedOnlyWithForce) {
    putFile(out(), "someone's notes");
    const auto refused = pack();
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("exists and is no pk3 made by rtcw-arena pack; --force "
                                       "replaces it"));
    EXPECT_EQ(testsupport::readBytes(out()), "someone's notes");
    EXPECT_EQ(pack({"--force"}).status, 0);
    EXPECT_EQ(entriesOf(out()).size(), 9u);
    // A folder is said to be one, not taken for a device.
    fs::remove(out());
    fs::create_directory(out());
    const auto folder = pack({"--force"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "rtcw-arena pack: cannot write " + out().string() + ": Is a directory\n");
}

#ifndef _WIN32
TEST_F(PackCommand, ALinkLeadingOutOfTheRootIsAnErrorNamingItAndOneInsideIsFollowed) {
    putFile(folder_.path() / "secret.txt", "SECRET BYTES");
    const auto relink = [this](const std::string& name, const fs::path& to) {
        fs::remove(main() / name);
        fs::create_symlink(to, main() / name);
    };
    relink("sound/beach/waves.wav", folder_.path() / "secret.txt");
    relink("textures/beach/water.tga", "../../../secret.txt");
    relink("models/crate.jpg", "../textures/beach/unused.tga");
    const auto refused = pack();
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_THAT(refused.out, HasSubstr("waves.wav: error: sound/beach/waves.wav (noise of "
                                       "target_speaker (entity at line 8)): it is a symbolic "
                                       "link to " +
                                       (folder_.path() / "secret.txt").string() +
                                       ", which leads out of the root; pack takes nothing from "
                                       "outside the root [AR430]\n"));
    EXPECT_THAT(refused.out, HasSubstr("textures/beach/water.tga (image of shader "
                                       "textures/beach/water): it is a symbolic link to "
                                       "../../../secret.txt, which leads out of the root"));
    EXPECT_THAT(refused.out, Not(HasSubstr("crate.jpg: error")));

    // Inside the root, relative or by the root's real path: followed, as the game follows them;
    // a folder too, walked once through its link. One that leads out is not walked.
    relink("sound/beach/waves.wav", "../../textures/beach/unused.tga");
    relink("textures/beach/water.tga", fs::canonical(main()) / "levelshots/beach.jpg");
    fs::rename(main() / "models", main() / "shared");
    fs::create_symlink("shared", main() / "models");
    fs::create_symlink("../../models", main() / "shared" / "again"); // not followed in turn
    fs::create_symlink(folder_.path(), main() / "textures" / "out");
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(entriesOf(out()), ::testing::Contains("models/crate.md3 8"));
    EXPECT_EQ(run.err, "rtcw-arena pack: cannot read " + (main() / "textures" / "out").string() +
                           ": it is a symbolic link to " + folder_.path().string() +
                           ", which leads out of the root; the files below it are taken as not "
                           "there\n");
    const auto archive = testsupport::readBytes(out());
    EXPECT_THAT(archive, HasSubstr("not used by the map"));
    EXPECT_THAT(archive, Not(HasSubstr("SECRET")));
    EXPECT_EQ(entriesOf(out()).size(), 9u);
}

TEST_F(PackCommand, ARootThousandsOfLevelsDeepIsWalkedOnlyAsDeepAsTheGameOpensFiles) {
    constexpr int kLevels = 20000;
    int folder = ::open(main().c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < kLevels; ++level) {
        ASSERT_EQ(::mkdirat(folder, "d", 0755), 0);
        const int below = ::openat(folder, "d", O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = below;
    }
    const auto run = pack({"--dry-run"});
    // Taken apart from the bottom by descriptor: no path the system takes names the bottom.
    for (int level = 0; level < kLevels; ++level) {
        const int above = ::openat(folder, "..", O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = above;
        ::unlinkat(folder, "d", AT_REMOVEDIR);
    }
    ::close(folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
}
#endif

TEST_F(PackCommand, EntryCountsPastALimitAreRefusedBeforeAnythingIsWritten) {
#ifdef _WIN32
    // Making 65,600 files takes Wine more than five minutes; the limits are the plan's, counted
    // alike on both systems, and tested here on Linux.
    GTEST_SKIP() << "65,600 files are too slow to make under Wine";
#endif
    ASSERT_EQ(pack().status, 0);
    const auto earlier = testsupport::readBytes(out()); // pack's own, which it may replace
    const auto many = main() / "sound" / "many";
    fs::create_directories(many);
    constexpr int kSounds = 65600; // with the map's 9 files, past the 65,535 of a zip
    for (int sound = 0; sound < kSounds; ++sound) {
        std::ofstream(many / (std::to_string(sound) + ".wav")) << "w";
    }
    const auto useSounds = [&](int count) {
        auto layout = layout_;
        for (int sound = 0; sound < count; ++sound) {
            layout.entities += "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/many/" +
                               std::to_string(sound) + ".wav\"\n}\n";
        }
        put("maps/beach.bsp", testsupport::bspBytes(layout));
    };
    const auto bsp = (main() / "maps/beach.bsp").string();
    // The list of 40,000 names is left out of a failure's message.
    const auto has = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };

    useSounds(40000);
    const auto retail = pack({"--quiet"});
    EXPECT_EQ(retail.status, 1);
    EXPECT_TRUE(has(retail.out, bsp + ": error: 40009 files would go in; the retail build reads "
                                      "an entry count of 32768 or more as negative and crashes "
                                      "loading the pk3 (FS_LoadZipFile) (retail) [AR431]\n"))
        << retail.out.substr(0, 2000);
    EXPECT_EQ(testsupport::readBytes(out()), earlier);
    // For a build that loads it: written, and checked.
    const auto iortcw = pack({"--builds=iortcw", "--quiet"});
    EXPECT_EQ(iortcw.status, 0) << iortcw.out.substr(0, 2000) << iortcw.err;
    EXPECT_EQ(entriesOf(out(), pk3::Unzip::minizip).size(), 40009u);

    useSounds(kSounds);
    for (const auto& builds : {"--builds=retail,iortcw,iortcw-arm", "--builds=iortcw"}) {
        const auto run = pack({"--dry-run", builds});
        EXPECT_EQ(run.status, 1) << builds;
        EXPECT_EQ(run.err, "") << builds;
        EXPECT_TRUE(has(run.out, "in   sound/many/65599.wav (noise of target_speaker")) << builds;
        EXPECT_TRUE(has(run.out, bsp + ": error: 65609 files would go in; a pk3 without Zip64 "
                                       "holds at most 65535 entries"))
            << builds;
    }
    putFile(out(), earlier);
    EXPECT_EQ(pack({"--builds=iortcw", "--quiet"}).status, 1);
    EXPECT_EQ(testsupport::readBytes(out()), earlier);
}

TEST_F(PackCommand, AMapOfAnotherGameIsRefusedWithTheVersionFinding) {
    testsupport::BspLayout layout;
    layout.version = 46;
    // Replaces the map SetUp wrote. The version alone stops the run, so the finding is about the
    // game and not about files that would seem missing.
    put("maps/beach.bsp", testsupport::bspBytes(layout));
    const auto run = pack();
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_THAT(run.out, HasSubstr("beach.bsp: error: the map was compiled for Quake "
                                   "III Arena or OpenArena (BSP version 46)"));
}

TEST_F(PackCommand, AMapOutsideAMapsFolderOrAnOutputOtherThanPk3IsBadUsage) {
    putFile(folder_.path() / "beach.bsp", bsp_);
    const auto outside = runCli({"pack", (folder_.path() / "beach.bsp").string()});
    EXPECT_EQ(outside.status, 2);
    EXPECT_THAT(outside.err, HasSubstr("is not in a maps/ folder"));
    const auto zip = runCli({"pack", bsp(), "-o", (folder_.path() / "beach.zip").string()});
    EXPECT_EQ(zip.status, 2);
    EXPECT_THAT(zip.err, HasSubstr("does not end in .pk3"));
    // This one lies in a maps/ folder, so it gets past the complaint about the folder and fails on
    // reading.
    const auto missing = runCli({"pack", (main() / "maps" / "none.bsp").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("cannot read"));
}

// The new pak0.pk3 takes the place of SetUp's and must still hold wall.jpg: without it the stone
// shader would be missing, and the run would end with 1 before any archive is written.
TEST_F(PackCommand, TheResultIsCheckedInTheRootsSearchOrderToo) {
    // An older copy of the arena file in a pk3 the game searches before beach.pk3 (pak0 sorts
    // after it, and the last is searched first) replaces the packed one.
    testsupport::writeZip(main() / "pak0.pk3",
                          {{"textures/stone/wall.jpg", "stock"}, {"scripts/beach.arena", kArena}});
    fs::remove(main() / "levelshots/beach.jpg");
    const auto inRoot = (main() / "beach.pk3").string();
    const auto run = runCli({"pack", bsp(), "-o", inRoot});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("beach.pk3:scripts/beach.arena: warning:"));
    EXPECT_THAT(run.out, HasSubstr("[AR312]"));
    EXPECT_THAT(run.out, HasSubstr("[AR315]")); // no levelshot: found by the check alone
    // The archive it writes into the root is not taken for stock content the next time.
    const auto again = runCli({"pack", bsp(), "-o", inRoot});
    // By now beach.pk3 lies in the root and holds every packed file. Were it read as stock, the
    // map would be listed as "out" and the new archive would lack it.
    EXPECT_THAT(again.out, HasSubstr("in   maps/beach.bsp"));
}

TEST_F(PackCommand, AMapFromInsideItsMapsFolderAndOutputsNeverReplaced) {
    // From inside main/maps/, by its bare name or ./name.
    const auto here = fs::current_path();
    fs::current_path(main() / "maps");
    const auto bare = runCli({"pack", "--dry-run", "-o", out().string(), "beach.bsp"});
    const auto dotted = runCli({"pack", "--dry-run", "-o", out().string(), "./beach.bsp"});
    fs::current_path(here);
    for (const auto& run : {bare, dotted}) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("in   textures/beach/sand.tga"));
    }

    // The game's own pk3, and a pk3 that holds another map, are never replaced.
    const auto stock = runCli({"pack", "--force", "-o", (main() / "pak0.pk3").string(), bsp()});
    EXPECT_EQ(stock.status, 2);
    EXPECT_THAT(stock.err, HasSubstr("pak0.pk3 is one of the game's own pk3s"));
    EXPECT_THAT(stock.err, HasSubstr("whatever the flags, name another -o"));
    testsupport::writeZip(out(), {{"maps/mp_other.bsp", "theirs"}});
    const auto other = pack({"--force"});
    EXPECT_EQ(other.status, 2);
    EXPECT_THAT(other.err, HasSubstr("it is a pk3 that holds another map (maps/mp_other.bsp)"));
    EXPECT_THAT(entriesOf(out()), ElementsAre("maps/mp_other.bsp 8"));
}

TEST_F(PackCommand, AMapWithoutAnArenaFileIsTheErrorCheckGivesAndIsNotWritten) {
    fs::remove(main() / "scripts/beach.arena");
    const auto run = pack();
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_THAT(run.out, HasSubstr("beach.pk3: error: holds no arena file the game lists"));
    EXPECT_THAT(run.out, HasSubstr("[AR316]"));
    // And check of the archive pack would make says the same.
    const auto dry = pack({"--dry-run"});
    testsupport::writeZip(out(), {{"maps/beach.bsp", bsp_}});
    const auto checked = runCli({"check", out().string()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.out, HasSubstr("beach.pk3: error: holds no arena file the game lists"));
    EXPECT_THAT(dry.out, HasSubstr("[AR316]"));
}

TEST_F(PackCommand, ColoursItsFindingsOnATerminalThatTakesColourAlone) {
    fs::remove(main() / "scripts/beach.arena");
    struct Case {
        const char* name;
        bool noColor;
        bool dumb;
        bool colored;
    };
    const Case cases[] = {
        {"Terminal", false, false, true},
        {"NoColor", true, false, false},
        {"DumbTerminal", false, true, false},
    };
    for (const auto& c : cases) {
        cli::ProgramEnvironment environment;
        environment.outIsTerminal = true;
        environment.noColorSet = c.noColor;
        environment.dumbTerminal = c.dumb;
        const auto run = pack({"--dry-run"}, environment);
        EXPECT_THAT(run.out, HasSubstr("[AR316]")) << c.name;
        EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.colored)
            << c.name << ": " << run.out;
    }
}

TEST_F(PackCommand, APk3OfTheRootThatIsNotTheGamesOwnIsNoStockContent) {
    // A map maker's main/: an earlier build of the map and another map, both holding the map's
    // textures under the same names. Loose, a file goes in; only there, it is an error that
    // names the pk3.
    testsupport::writeZip(main() / "beach_b1.pk3", {{"maps/beach_b1.bsp", bsp_},
                                                    {"textures/beach/sand.tga", "old"},
                                                    {"textures/beach/water.tga", "old"}});
    testsupport::writeZip(main() / "mp_other.pk3",
                          {{"maps/mp_other.bsp", "x"}, {"sound/beach/waves.wav", "theirs"}});
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(entriesOf(out()),
                ::testing::IsSupersetOf({"textures/beach/sand.tga 8", "textures/beach/water.tga 0",
                                         "sound/beach/waves.wav 0"}));

    fs::remove(main() / "textures/beach/sand.tga");
    fs::remove(main() / "sound/beach/waves.wav");
    const auto only = pack();
    EXPECT_EQ(only.status, 1);
    EXPECT_THAT(only.out, HasSubstr("textures/beach/sand.tga (shader of a surface of the map): "
                                    "only in beach_b1.pk3, an earlier build of this map, which "
                                    "players need not have"));
    EXPECT_THAT(only.out, HasSubstr("sound/beach/waves.wav (noise of target_speaker (entity at "
                                    "line 8)): only in mp_other.pk3, another pk3 of the game "
                                    "folder and none of the game's own"));
    EXPECT_THAT(only.out, HasSubstr("copy it into the root so that it goes in"));
    EXPECT_THAT(only.out, HasSubstr("[AR411]"));
    EXPECT_THAT(only.out, HasSubstr("not written"));
}

TEST_F(PackCommand, ARenamedArchiveInTheRootIsNamedAsCheckNamesItAndPassedOver) {
    // The map maker's sounds as a RAR renamed to .pk3, and a pk3 that is no archive at all: the
    // game passes over both. The RAR gets check's words as a warning, the release is made all
    // the same; a file the map finds only there is missing.
    putFile(main() / "beach_sounds.pk3",
            std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(100, 'r'));
    putFile(main() / "broken.pk3", std::string(100, 'x'));
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(out()));
    const auto rar = (main() / "beach_sounds.pk3").string();
    EXPECT_THAT(run.out, HasSubstr(rar + ": warning: a RAR archive, not a zip: the game reads "
                                         "only zip archives and loads nothing from it; pack its "
                                         "files again as a zip (scripts/ and maps/ at the top) "
                                         "and name it .pk3 [AR330]\n"));
    EXPECT_THAT(run.out, HasSubstr("; 0 errors, 1 warning\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("beach_sounds.pk3")));
    EXPECT_THAT(run.err, HasSubstr("broken.pk3: the game cannot open it either ("));
    // --strict fails the run on the warning alone; the archive, free of errors, is made.
    fs::remove(out());
    EXPECT_EQ(pack({"--strict"}).status, 1);
    EXPECT_TRUE(fs::exists(out()));

    fs::remove(main() / "sound/beach/waves.wav");
    const auto missing = pack();
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, HasSubstr("error: sound/beach/waves.wav (noise of target_speaker "
                                       "(entity at line 8)): not found in the map's files or "
                                       "the game's own pk3s; the game plays no sound there "
                                       "[AR403]\n"));
    EXPECT_THAT(missing.out, HasSubstr("[AR330]"));
}

TEST_F(PackCommand, WhatCannotBeReadOfAnotherPk3IsNotTakenForTheArchives) {
    // The archive in the root, beside a damaged pk3 whose path starts with the archive's: what
    // the check in the search order cannot read of that one is no fault of the archive.
    putFile(main() / "beach.pk3.pk3", std::string(100, 'x'));
    const auto archive = (main() / "beach.pk3").string();
    const auto run = runCli({"pack", bsp(), "-o", archive});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_THAT(run.out, HasSubstr("wrote " + archive + ": "));
}

TEST_F(PackCommand, GithubsAnnotationsCarryTheFindingsAloneAndQuietKeepsThemInGcc) {
    fs::remove(main() / "textures/beach/sand.tga");
    const auto github = pack({"--format=github", "--dry-run"});
    EXPECT_EQ(github.status, 1);
    // The file's path is escaped as GitHub's annotations want it (a drive's colon is %3A), which
    // the reporter's own tests hold; here only that the finding is the annotation's.
    EXPECT_THAT(github.out, StartsWith("::error file="));
    EXPECT_THAT(github.out, HasSubstr("beach.bsp,title=AR403::textures/beach/sand "
                                      "(shader of a surface of the map): no shader"));
    EXPECT_THAT(github.out, Not(HasSubstr("in   ")));
    EXPECT_THAT(github.out, Not(HasSubstr("not written")));

    const auto quiet = pack({"--quiet", "--dry-run"});
    EXPECT_THAT(quiet.out, HasSubstr("[AR403]\n"));
    EXPECT_THAT(quiet.out, Not(HasSubstr("in   ")));
    EXPECT_THAT(quiet.out, Not(HasSubstr("not written")));
}

TEST_F(PackCommand, ANameOutsideTheAnsiCodePageGoesInWhole) {
    // Named by the map's shader without a script: an image below a folder of such a name.
    testsupport::BspLayout layout;
    layout.shaders = {{"textures/\xE5\x9C\xB0\xE5\x9B\xBE/sand"}};
    layout.surfaceShaders = {0};
    put("maps/beach.bsp", testsupport::bspBytes(layout));
    putFile(main() / base::pathFromUtf8("textures/\xE5\x9C\xB0\xE5\x9B\xBE/sand.jpg"), "sand");
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(entriesOf(out()),
                ::testing::Contains("textures/\xE5\x9C\xB0\xE5\x9B\xBE/sand.jpg 0"));
}

#ifndef _WIN32
TEST_F(PackCommand, ANameNoToolShowsWholeIsAWarningAndKeptExactInJson) {
    auto layout = layout_;
    layout.entities += "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/w\xff.wav\"\n}\n"
                       "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/e\x1b[2J.wav\"\n}\n";
    put("maps/beach.bsp", testsupport::bspBytes(layout));
    put("sound/w\xff.wav", "w");
    put("sound/e\x1b[2J.wav", "e");
    const auto run = pack();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("w\\xff.wav: warning: the name holds bytes that are no UTF-8 "
                                   "(\"\\xff\"): zip tools and the game's console show it "
                                   "garbled or not at all"));
    EXPECT_THAT(run.out, HasSubstr("e\\e[2J.wav: warning: the name holds the control character "
                                   "U+001B"));
    EXPECT_THAT(entriesOf(out()), ::testing::Contains("sound/w\xff.wav 0"));
    const auto json = nlohmann::json::parse(pack({"--format=json", "--dry-run"}).out);
    bool kept = false;
    for (const auto& file : json["packed"]) {
        kept = kept || (file.contains("name_bytes") && file["name_bytes"] == "sound/w\\xFF.wav");
    }
    EXPECT_TRUE(kept) << json["packed"].dump();
}
#endif

TEST_F(PackCommand, JsonGivesTheSameAsData) {
    fs::remove(main() / "sound/beach/waves.wav");
    const auto run = pack({"--format=json", "--dry-run"});
    EXPECT_EQ(run.status, 1);
    const auto document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["written"], false);
    // One fewer than the 9 of a full run, for the sound removed above; that one turns up under
    // "missing" and as the finding AR403, the code a missing texture gets too.
    EXPECT_EQ(document["packed"].size(), 8u);
    EXPECT_EQ(document["stock"][0]["name"], "textures/stone/wall.jpg");
    EXPECT_EQ(document["stock"][0]["pk3"], "pak0.pk3");
    EXPECT_EQ(document["missing"][0]["name"], "sound/beach/waves.wav");
    EXPECT_EQ(document["findings"][0]["code"], "AR403");
    EXPECT_EQ(document["totals"]["errors"], 1);
}

} // namespace
