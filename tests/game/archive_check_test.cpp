#include "game/archive_check.hpp"

#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string arenaFor(const std::string& map) {
    return "{\nmap \"" + map + "\"\nlongname \"Beach Landing\"\ntype \"wolfmp\"\n}\n";
}

/// One entry of an archive held in memory.
struct FakeEntry {
    FakeEntry(std::string name, std::string bytes, std::optional<std::uint64_t> stated = {},
              int method = 8)
        : name(std::move(name)), bytes(std::move(bytes)), stated(stated), method(method) {}

    std::string name;
    std::string bytes;
    std::optional<std::uint64_t> stated; // unset: the size of `bytes`
    int method;
};

class FakeReader final : public game::ArchiveReader {
  public:
    FakeReader(const std::vector<FakeEntry>& entries, std::string directoryProblem,
               std::vector<std::string>& reads, bool alike = true)
        : entries_(entries), directoryProblem_(std::move(directoryProblem)), reads_(reads),
          alike_(alike) {}

    bool readsAlike() override { return alike_; }

    std::string forEachEntry(const std::function<void(const game::ArchiveEntry&)>& visit) override {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto& entry = entries_[i];
            visit({entry.name, entry.stated.value_or(entry.bytes.size()), entry.method, i});
        }
        return directoryProblem_;
    }
    game::EntryBytes read(std::uint64_t position, std::size_t limit) override {
        const auto& entry = entries_.at(position);
        reads_.push_back(entry.name);
        if (entry.bytes == "damaged") {
            return {{}, "its deflated data is damaged"};
        }
        return {entry.bytes.substr(0, limit), {}};
    }

  private:
    const std::vector<FakeEntry>& entries_;
    std::string directoryProblem_;
    std::vector<std::string>& reads_;
    bool alike_;
};

/// A folder of archives held in memory; check() reports each finding as one line,
/// "ARCHIVE:ENTRY:LINE: level: message", and records the entries read.
struct FakeFolder {
    std::vector<std::pair<std::string, std::vector<FakeEntry>>> archives;
    /// The archive of the folder's loose files, if any: its entries are the files' paths.
    std::optional<std::size_t> loose;
    std::map<std::string, std::string> directoryProblems;
    /// Archives iortcw's unzip code reads otherwise than the retail build's: what it lists.
    std::map<std::string, std::vector<FakeEntry>> iortcwEntries;
    /// Of those, the ones the retail build cannot open at all, and why.
    std::map<std::string, std::string> retailCannotOpen;
    /// Of those, the ones it crashes loading, and why.
    std::map<std::string, std::string> retailCrashes;
    std::vector<std::string> reads;
    int checked = 0;

    std::vector<FakeEntry>& add(const std::string& fileName, std::vector<FakeEntry> entries = {}) {
        archives.emplace_back(fileName, std::move(entries));
        return archives.back().second;
    }
    /// The folder's own files outside its pk3 files, stored as they are.
    std::vector<FakeEntry>& addLoose(std::vector<FakeEntry> entries) {
        for (auto& entry : entries) {
            entry.method = 0;
        }
        loose = archives.size();
        return add("(loose)", std::move(entries));
    }

    std::vector<std::string> check(game::BuildSet builds = game::BuildSet::all()) {
        std::vector<game::FolderArchive> folder;
        for (const auto& [name, entries] : archives) {
            game::FolderArchive archive;
            archive.fileName = name;
            archive.open = [this, &entries = entries, name = name](
                               game::GameBuild build,
                               std::string& problem) -> std::unique_ptr<game::ArchiveReader> {
                const auto other = iortcwEntries.find(name);
                const bool differs = other != iortcwEntries.end();
                if (const auto refused = retailCannotOpen.find(name);
                    build == game::GameBuild::retail && refused != retailCannotOpen.end()) {
                    problem = refused->second;
                    return nullptr;
                }
                return std::make_unique<FakeReader>(
                    differs && build != game::GameBuild::retail ? other->second : entries,
                    directoryProblems[name], reads, !differs);
            };
            archive.crashes = [this, name = name](game::GameBuild build) {
                const auto crash = retailCrashes.find(name);
                return build == game::GameBuild::retail && crash != retailCrashes.end()
                           ? std::optional<std::string>(crash->second)
                           : std::nullopt;
            };
            archive.looseFiles = loose && folder.size() == *loose;
            folder.push_back(std::move(archive));
        }
        std::vector<std::string> lines;
        game::ArchiveReport report;
        report.finding = [&](const game::ArchiveFinding& found) {
            std::string line = found.archive ? archives[*found.archive].first : "(folder)";
            line += found.entry.empty() ? "" : ":" + found.entry;
            line += ":" + std::to_string(found.diagnostic.line);
            line += found.diagnostic.level == game::DiagnosticLevel::error ? ": error: "
                                                                           : ": warning: ";
            lines.push_back(line + found.diagnostic.message +
                            game::buildSuffix(found.diagnostic.builds, game::BuildSet::all()));
        };
        report.unreadable = [&](const game::ArchiveFinding&, const std::string& problem) {
            lines.push_back("unreadable: " + problem);
        };
        report.arenaFileChecked = [&] { ++checked; };
        game::ArenaChecker checker;
        game::checkGameFolder(folder, checker, report, builds);
        return lines;
    }
};

TEST(ArchiveCheck, AnArchiveTheUnzipCodesReadOtherwiseIsCheckedAsEachReadsIt) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                             {"levelshots/beach.tga", "TGA"},
                             {"scripts/beach.arena", "broken"}});
    folder.iortcwEntries["beach.pk3"] = {{"maps/beach.bsp", "IBSP"},
                                         {"levelshots/beach.tga", "TGA"},
                                         {"scripts/beach.arena", arenaFor("beach")}};
    const auto lines = folder.check();
    // The retail build's copy is the broken one: its findings are that build's alone.
    EXPECT_THAT(lines, ElementsAre("beach.pk3:scripts/beach.arena:1: error: the file must start "
                                   "with \"{\", not \"broken\"; the game ignores the whole file "
                                   "(retail)",
                                   "beach.pk3:maps/beach.bsp:0: warning: no arena file the menu "
                                   "loads names the map \"beach\"; the menu does not list it "
                                   "(retail)"));
    EXPECT_EQ(folder.checked, 1); // one file, read by each unzip code
}

TEST(ArchiveCheck, AnArchiveOnlyIortcwOpensIsCheckedAsIortcwReadsIt) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"scripts/beach.arena", "broken"}});
    folder.iortcwEntries["beach.pk3"] = folder.archives[0].second;
    folder.retailCannotOpen["beach.pk3"] = "not a zip archive, or its directory is damaged";
    EXPECT_THAT(folder.check(),
                ElementsAre("beach.pk3:0: error: the retail build's unzip code cannot open "
                            "it (not a zip archive, or its directory is damaged), so that build "
                            "lists none "
                            "of its maps; iortcw's, which reads Zip64 too, opens it (retail)",
                            "beach.pk3:scripts/beach.arena:1: error: the file must start with "
                            "\"{\", not \"broken\"; the game ignores the whole file (iortcw)"));
    EXPECT_EQ(folder.checked, 1);
}

TEST(ArchiveCheck, AnArchiveTheRetailBuildCrashesLoadingIsItsErrorAndIortcwsReadingStands) {
    FakeFolder folder;
    folder.add("huge.pk3", {{"maps/beach.bsp", "IBSP"},
                            {"levelshots/beach.tga", "TGA"},
                            {"scripts/beach.arena", arenaFor("beach")}});
    folder.iortcwEntries["huge.pk3"] = folder.archives[0].second;
    folder.retailCannotOpen["huge.pk3"] = "its end record counts 40001 entries";
    folder.retailCrashes["huge.pk3"] = "its end record counts 40001 entries";
    EXPECT_THAT(folder.check(),
                ElementsAre("huge.pk3:0: error: its end record counts 40001 entries: the game "
                            "does not start while it is in its folder; pack fewer than 32768 "
                            "files into one pk3 (retail)"));
    EXPECT_EQ(folder.checked, 1); // by iortcw
}

TEST(ArchiveCheck, AFolderOfMoreFindingsThanAreHeldBackGetsEachOnceForEveryBuild) {
    FakeFolder folder;
    std::vector<FakeEntry> entries;
    for (int i = 0; i < 21000; ++i) {
        entries.emplace_back("scripts/" + std::to_string(i) + ".arena", arenaFor("m"));
    }
    folder.add("many.pk3", std::move(entries));
    const auto lines = folder.check();
    EXPECT_GT(lines.size(), 21000u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    for (const auto& line : lines) {
        EXPECT_THAT(line, Not(HasSubstr("(retail)")));
        EXPECT_THAT(line, Not(HasSubstr("(iortcw")));
    }
}

TEST(ArchiveCheck, RefusesArenasOfTheGameLimitOrMoreAndReadsNoneStatedSo) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                             {"levelshots/beach.tga", "TGA"},
                             {"scripts/stated.arena", arenaFor("beach"), 500'000'000},
                             {"scripts/beach.arena", arenaFor("beach")}});
    EXPECT_THAT(folder.check(),
                ElementsAre("beach.pk3:scripts/stated.arena:0: error: the entry is 8192 bytes or "
                            "more (the archive states 500000000); the game refuses it whole "
                            "(MAX_ARENAS_TEXT)"));
    EXPECT_THAT(folder.reads, ElementsAre("scripts/beach.arena"));
    EXPECT_EQ(folder.checked, 2);
}

TEST(ArchiveCheck, ReadsAnEntryAsLongAsItsStatedSizeAndSaysWhenItHoldsLess) {
    FakeFolder folder;
    auto& pk3 =
        folder.add("beach.pk3",
                   {{"maps/beach.bsp", "IBSP"},
                    {"levelshots/beach.jpg", "JPG"},
                    {"scripts/beach.arena", arenaFor("beach") + "junk", arenaFor("beach").size()}});
    EXPECT_THAT(folder.check(), IsEmpty()); // "junk" lies past the bytes the game reads
    pk3.back().stated = 200;
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("beach.arena:0: error: the entry unpacks to " +
                                      std::to_string(arenaFor("beach").size() + 4) +
                                      " bytes, fewer than the 200 its archive states"),
                            HasSubstr("not \"junk\"")));
}

TEST(ArchiveCheck, EntriesTheGameCannotUnpack) {
    FakeFolder folder;
    folder.add("pack.pk3", {{"maps/a.bsp", "IBSP", {}, 14},
                            {"maps/b.bsp", "IBSP"},
                            {"levelshots/a.tga", "TGA"},
                            {"levelshots/b.tga", "TGA"},
                            {"scripts/a.arena", arenaFor("a")},
                            {"scripts/b.arena", arenaFor("b"), {}, 12},
                            {"scripts/c.arena", "damaged"}});
    EXPECT_THAT(folder.check(),
                ElementsAre("pack.pk3:maps/a.bsp:0: error: the entry is packed with LZMA; the "
                            "game's unzip code reads only stored and deflated entries, so it "
                            "cannot read the entry: the map \"a\" cannot start",
                            // iortcw's minizip reads a bzip2 entry's bytes as they stand:
                            // here the arena itself.
                            "pack.pk3:scripts/b.arena:0: error: the entry is packed with bzip2; "
                            "the retail build's unzip code reads only stored and deflated "
                            "entries, so it cannot read the entry (iortcw reads its packed bytes "
                            "as they are, as text) (retail)",
                            "pack.pk3:scripts/c.arena:0: error: the entry cannot be unpacked (its "
                            "deflated data is damaged); the game reads no arena from it",
                            "pack.pk3:maps/b.bsp:0: warning: no arena file the menu loads names "
                            "the map \"b\"; the menu does not list it (retail)"));
}

TEST(ArchiveCheck, EveryMapWithoutAnArenaIsNamed) {
    FakeFolder folder;
    folder.add("pack.pk3", {{"maps/mp_a.bsp", "IBSP"},
                            {"maps/mp_b.bsp", "IBSP"},
                            {"MAPS\\MP_C.BSP", "IBSP"},
                            {"maps/sub/mp_d.bsp", "IBSP"},
                            {"levelshots/mp_a.tga", "TGA"},
                            {"scripts/mp_a.arena", arenaFor("mp_a")}});
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("maps/mp_b.bsp:0: warning: no arena file the menu loads "
                                      "names the map \"mp_b\""),
                            HasSubstr("MAPS\\MP_C.BSP:0: warning: no arena file the menu loads "
                                      "names the map \"mp_c\""),
                            HasSubstr("maps/sub/mp_d.bsp:0: warning: no arena file the menu loads "
                                      "names the map \"sub/mp_d\"")));
}

TEST(ArchiveCheck, AMapPastTheGamesArenasGoesUnlistedForEveryBuildAsked) {
    // 65 arena files of one arena each: the game keeps 64, so one map is listed by no build,
    // whichever builds the check is asked about.
    FakeFolder folder;
    std::vector<FakeEntry> entries;
    for (int i = 0; i < 65; ++i) {
        const auto map = "mp_" + std::to_string(100 + i);
        entries.emplace_back("maps/" + map + ".bsp", "IBSP");
        entries.emplace_back("scripts/" + map + ".arena", arenaFor(map));
    }
    folder.add("pack.pk3", std::move(entries));
    for (const auto builds : {game::BuildSet::all(), game::BuildSet{game::GameBuild::retail}}) {
        const auto lines = folder.check(builds);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("no arena file the menu loads names the "
                                                     "map") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(lines);
    }
}

TEST(ArchiveCheck, NamesAreComparedAsTheGameDoesWhateverTheirCaseAndSeparator) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"MAPS\\Beach.BSP", "IBSP"},
                             {"LevelShots\\BEACH.TGA", "TGA"},
                             {"Scripts\\Beach.Arena", arenaFor("beach")},
                             {"scripts\\custom\\beach.arena", arenaFor("Beach")},
                             {"scripts/a/b/deep.arena", arenaFor("deep")},
                             {"scripts/.arena", arenaFor("dot")}});
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("scripts/a/b/deep.arena:0: error: an arena file the menu "
                                      "does not list: it stands two folders or more below "
                                      "scripts/"),
                            HasSubstr("scripts\\custom\\beach.arena:2: warning: map \"Beach\" is "
                                      "also defined at beach.pk3:Scripts\\Beach.Arena:2"),
                            HasSubstr("scripts/.arena:2: error: map \"dot\" has no"),
                            HasSubstr("scripts/.arena:2: warning: map \"dot\" differs from the "
                                      "file's own name \"\""),
                            HasSubstr("scripts/.arena:2: warning: map \"dot\" has no")));
    EXPECT_THAT(folder.reads, ElementsAre("Scripts\\Beach.Arena", "scripts\\custom\\beach.arena",
                                          "scripts/.arena"));
}

TEST(ArchiveCheck, EntryNameTooLongForTheGamesBufferIsAnError) {
    const auto longName = "scripts/" + std::string(242, 'x') + ".arena"; // 256 bytes
    const auto fits = "scripts/" + std::string(241, 'x') + ".arena";
    FakeFolder folder;
    folder.add("long.pk3", {{longName, arenaFor("x")}, {fits, arenaFor("x")}});
    const auto found = folder.check();
    ASSERT_FALSE(found.empty());
    EXPECT_THAT(found[0], HasSubstr(":0: error: the name is 256 bytes long; the game reads entry "
                                    "names into 256 bytes (MAX_ZPATH)"));
    EXPECT_EQ(folder.checked, 1); // the 255-byte name is read
}

TEST(ArchiveCheck, FileNameWarningOnlyForAFileOfOneArena) {
    std::string pack;
    FakeFolder folder;
    auto& pk3 = folder.add("pack.pk3");
    for (int i = 0; i < 13; ++i) {
        const auto map = "mp_" + std::to_string(i);
        pack += arenaFor(map);
        pk3.push_back({"maps/" + map + ".bsp", "IBSP"});
        pk3.push_back({"levelshots/" + map + ".jpg", "JPG"});
    }
    pk3.push_back({"scripts/pack.arena", pack});
    pk3.push_back({"maps/single.bsp", "IBSP"});
    pk3.push_back({"levelshots/single.tga", "TGA"});
    pk3.push_back({"scripts/other.arena", arenaFor("single")});
    EXPECT_THAT(folder.check(),
                ElementsAre("pack.pk3:scripts/other.arena:2: warning: map \"single\" differs from "
                            "the file's own name \"other\""));
}

TEST(ArchiveCheck, LevelshotsAsTheMenuLooksForThem) {
    struct Case {
        std::string map, levelshot, finding; // finding empty: none
    };
    const Case cases[] = {
        {"beach", "levelshots/beach.tga", ""},
        {"beach", "LEVELSHOTS\\Beach.JPG", ""},
        {"beach", "levelshots/beach_small.tga",
         "has no \"levelshots/beach.tga\" or .jpg; the "
         "menu shows its placeholder picture"},
        {"beach", "levelshots/beach.png",
         "the retail build finds no \"levelshots/beach.tga\" or "
         ".jpg and shows its placeholder picture; only iortcw"},
        // A map name with a dot gets no ".tga" added by the retail renderer.
        {"beach.v2", "levelshots/beach.v2.tga", "the retail build finds no"},
    };
    for (const auto& c : cases) {
        FakeFolder folder;
        folder.add("beach.pk3", {{"maps/" + c.map + ".bsp", "IBSP"},
                                 {c.levelshot, "IMG"},
                                 {"scripts/" + c.map + ".arena", arenaFor(c.map)}});
        const auto found = folder.check();
        if (c.finding.empty()) {
            EXPECT_THAT(found, IsEmpty()) << c.levelshot;
        } else {
            EXPECT_THAT(found, ElementsAre(HasSubstr(c.finding))) << c.levelshot;
        }
    }
}

TEST(ArchiveCheck, ArchiveZippedWithItsFolderFindsNothing) {
    FakeFolder folder;
    folder.add("mp_x.pk3", {{"mp_x/", ""},
                            {"mp_x/maps/mp_x.bsp", "IBSP"},
                            {"mp_x/scripts/mp_x.arena", arenaFor("mp_x")}});
    folder.add("textures.pk3", {{"textures/wall.tga", "TGA"}});
    EXPECT_THAT(folder.check(),
                ElementsAre("mp_x.pk3:0: error: every file sits below the folder \"mp_x/\"; the "
                            "game looks for scripts/ and maps/ at the top of the archive and "
                            "finds none of them (was the folder zipped along with its files?)"));
}

TEST(ArchiveCheck, ArenaFilesWhereTheMenuDoesNotLookAreNamedWithTheirPlace) {
    struct Case {
        std::string entry, finding;
    };
    const std::string notListed = "pack.pk3:";
    const Case cases[] = {
        {"scripts/mp_forest.arena.txt",
         "the name ends in \".txt\" (Notepad adds it unless \"All files\" is chosen), and the "
         "menu lists only names ending in .arena: rename it to scripts/mp_forest.arena"},
        {"mp_forest.arena",
         "it stands at the top of the archive, and the menu lists the arena files of scripts/ "
         "only: move it to scripts/mp_forest.arena"},
        {"Maps/mp_forest.arena",
         "it stands in Maps/, and the menu lists the arena files of scripts/ only: move it to "
         "scripts/mp_forest.arena"},
        {"script/MP_Forest.arena",
         "its folder is script/, without the s, and the menu lists the arena files of scripts/ "
         "only: move it to scripts/MP_Forest.arena"},
        {"scripts/maps/forest/mp_forest.arena",
         "it stands two folders or more below scripts/, and the menu lists the arena files of "
         "scripts/ and of the folders directly in it only: move it to scripts/mp_forest.arena"},
        {"maps/mp_forest.arena.txt",
         "it stands in maps/, and the menu lists the arena files of scripts/ only: move it to "
         "scripts/mp_forest.arena (without the \".txt\" Notepad adds)"},
    };
    for (const auto& c : cases) {
        FakeFolder folder;
        folder.add("pack.pk3", {{"maps/mp_forest.bsp", "IBSP"},
                                {"levelshots/mp_forest.jpg", "JPG"},
                                {c.entry, arenaFor("mp_forest")}});
        EXPECT_THAT(folder.check(),
                    // No word of the .bsp it is for (AR303): the fix is the same.
                    ElementsAre("pack.pk3:" + c.entry +
                                ":0: error: an arena file the menu does not list: " + c.finding))
            << c.entry;
    }
}

TEST(ArchiveCheck, MapsAndLevelshotsInAFolderOfAnotherNameAreNamed) {
    FakeFolder folder;
    folder.add("pack.pk3", {{"map/mp_forest.bsp", "IBSP"},
                            {"levelshot/MP_Forest.jpg", "JPG"},
                            {"scripts/mp_forest.arena", arenaFor("mp_forest")}});
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("has no \"maps/mp_forest.bsp\" beside it in this archive; "
                                      "the game cannot load it; the archive has "
                                      "\"map/mp_forest.bsp\", but the game looks for maps in "
                                      "maps/ only: move it there"),
                            HasSubstr("the menu shows its placeholder picture; the archive has "
                                      "\"levelshot/MP_Forest.jpg\", but the menu looks in "
                                      "levelshots/ only: move it there")));
}

TEST(ArchiveCheck, MacOsMetadataIsLeftAsideAndNamed) {
    const std::string appleDouble("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X", 16);
    FakeFolder folder;
    // Finder's Compress of a folder: the folder on top, its metadata beside it.
    folder.add("mp_forest.pk3", {{"mp_forest/maps/mp_forest.bsp", "IBSP"},
                                 {"mp_forest/scripts/mp_forest.arena", arenaFor("mp_forest")},
                                 {"mp_forest/.DS_Store", "Bud1"},
                                 {"__MACOSX/mp_forest/scripts/._mp_forest.arena", appleDouble}});
    // The same files zipped from inside the folder: the "._" file is listed by the menu.
    folder.add("mp_lake.pk3", {{"maps/mp_lake.bsp", "IBSP"},
                               {"levelshots/mp_lake.jpg", "JPG"},
                               {"scripts/mp_lake.arena", arenaFor("mp_lake")},
                               {"scripts/._mp_lake.arena", appleDouble},
                               {".DS_Store", "Bud1"}});
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("mp_lake.pk3:0: warning: 2 of its entries are macOS "
                                      "metadata (__MACOSX/, .DS_Store, ._ files), which the game "
                                      "has no use for"),
                            "mp_forest.pk3:0: error: every file sits below the folder "
                            "\"mp_forest/\"; the game looks for scripts/ and maps/ at the top of "
                            "the archive and finds none of them (was the folder zipped along "
                            "with its files?) (macOS metadata left aside)",
                            HasSubstr("mp_forest.pk3:0: warning: 2 of its entries are macOS")));
    // The menu reads the "._" file too; it is counted, and its bytes are not taken for text.
    EXPECT_EQ(folder.checked, 2);
}

TEST(ArchiveCheck, DamagedDirectoryKeepsTheEntriesBeforeIt) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                             {"levelshots/beach.tga", "TGA"},
                             {"scripts/beach.arena", arenaFor("beach")}});
    folder.directoryProblems["beach.pk3"] = "its directory is damaged";
    EXPECT_THAT(folder.check(),
                ElementsAre("beach.pk3:0: error: the archive's directory cannot be read past "
                            "its first 3 entries (its directory is damaged); the game reads only "
                            "those"));
    EXPECT_EQ(folder.checked, 1);
}

TEST(ArchiveCheck, TheGameRefusesMapsFromPak0) {
    FakeFolder folder;
    folder.add("pak0.pk3", {{"maps/beach.bsp", "IBSP"},
                            {"maps/escape1.bsp", "IBSP"}, // single-player: not reported
                            {"levelshots/beach.tga", "TGA"},
                            {"scripts/beach.arena", arenaFor("beach")}});
    EXPECT_THAT(folder.check(),
                ElementsAre("pak0.pk3:scripts/beach.arena:2: error: map \"beach\" is found first "
                            "in pak0.pk3, and the game refuses to load a map from pak0.pk3"));
    folder.add("a.pk3", {{"maps/beach.bsp", "IBSP"}});
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("pak0.pk3; iortcw goes on to the copy in a.pk3, the retail "
                                      "build stops there")));
}

TEST(ArchiveCheck, OnlyTheCopyTheGameSearchesFirstIsReadAndTheOthersAreNamed) {
    FakeFolder folder;
    folder.add("pak5.pk3", {{"maps/x.bsp", "IBSP"},
                            {"levelshots/x.tga", "TGA"},
                            {"scripts/x.arena", "broken {"},
                            {"scripts/y.arena", arenaFor("y")}});
    folder.add("pak6.pk3", {{"SCRIPTS/X.ARENA", arenaFor("x")}});
    // Searched before both: an empty copy of y removes it from the menu.
    folder.add("zz.pk3", {{"scripts/y.arena", "// removed\n"}});
    EXPECT_THAT(folder.check(),
                ElementsAre("pak5.pk3:scripts/y.arena:0: warning: removed by zz.pk3, whose copy "
                            "holds no arena: the menu lists no map from either copy",
                            "pak5.pk3:scripts/x.arena:0: warning: replaced by pak6.pk3, whose "
                            "copy the game reads instead"));
    EXPECT_THAT(folder.reads, ElementsAre("scripts/y.arena", "SCRIPTS/X.ARENA"));
}

TEST(ArchiveCheck, EachBuildSortsANameWithAByteOf0x80OrMoreAsItsCharDoes) {
    // paksort's FS_PathCmp: where char is signed "\xC3\xA9" sorts before "a", so a.pk3 comes
    // last and is searched first; where it is unsigned it is the other way round.
    FakeFolder folder;
    folder.add(
        "a.pk3",
        {{"maps/x.bsp", "IBSP"}, {"levelshots/x.tga", "TGA"}, {"scripts/x.arena", arenaFor("x")}});
    folder.add("\xC3\xA9.pk3", {{"scripts/x.arena", arenaFor("x")}});
    EXPECT_THAT(
        folder.check(),
        ElementsAre("\xC3\xA9.pk3:scripts/x.arena:0: warning: replaced by a.pk3, whose copy "
                    "the game reads instead (retail, iortcw on x86)",
                    "a.pk3:scripts/x.arena:0: warning: replaced by \xC3\xA9.pk3, whose copy "
                    "the game reads instead (iortcw on ARM)"));
    EXPECT_EQ(folder.checked, 1);
}

TEST(ArchiveCheck, LooseFilesAreSearchedAfterThePk3FilesInRetailAndBeforeInIortcw) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                             {"levelshots/beach.tga", "TGA"},
                             {"scripts/beach.arena", arenaFor("beach")}});
    // FS_AddGameDirectory: retail puts the folder on the search path before its pk3 files,
    // iortcw after them, and the last one added is searched first.
    folder.addLoose({{"scripts/beach.arena", arenaFor("my beach")}});
    EXPECT_THAT(
        folder.check(),
        ElementsAre("(loose):scripts/beach.arena:0: warning: replaced by beach.pk3, whose copy the "
                    "game reads instead (retail)",
                    HasSubstr("(loose):scripts/beach.arena:2: error: map \"my beach\" holds a "
                              "blank"),
                    HasSubstr("(loose):scripts/beach.arena:2: error: map \"my beach\" has no "
                              "\"maps/my beach.bsp\""),
                    HasSubstr("(loose):scripts/beach.arena:2: warning: map \"my beach\" differs"),
                    HasSubstr("(loose):scripts/beach.arena:2: warning: map \"my beach\" has no "
                              "\"levelshots/my beach.tga\""),
                    "beach.pk3:scripts/beach.arena:0: warning: replaced by the loose file "
                    "scripts/beach.arena outside the pk3 files, whose copy the game reads instead "
                    "(iortcw)",
                    HasSubstr("beach.pk3:maps/beach.bsp:0: warning: no arena file the menu loads "
                              "names the map \"beach\"; the menu does not list it (iortcw)")));
}

TEST(ArchiveCheck, LooseMapsAndLevelshotsServeTheArenasOfThePk3Files) {
    FakeFolder folder;
    folder.add("beach.pk3", {{"scripts/beach.arena", arenaFor("beach")}});
    folder.addLoose({{"maps/beach.bsp", "IBSP"}, {"levelshots/beach.jpg", "JPG"}});
    EXPECT_THAT(folder.check(), IsEmpty());
}

TEST(ArchiveCheck, SameMapInTwoListedArenasNamesBoth) {
    FakeFolder folder;
    folder.add("a.pk3", {{"maps/beach.bsp", "IBSP"},
                         {"levelshots/beach.tga", "TGA"},
                         {"scripts/beach.arena", arenaFor("beach")}});
    folder.add("b.pk3", {{"scripts/b.arena", arenaFor("BEACH")}});
    // b.pk3 is searched first, so its arena is the one loaded first.
    EXPECT_THAT(folder.check(),
                ElementsAre(HasSubstr("b.arena:2: warning: map \"BEACH\" differs"),
                            "a.pk3:scripts/beach.arena:2: warning: map \"beach\" is also defined "
                            "at b.pk3:scripts/b.arena:2; the menu lists it twice"));
}

TEST(ArchiveCheck, ArenaFilesBeyondTheMenusListAreNamedInTheGamesOrder) {
    // Each name costs its length and one byte; nine of 100 characters and one more fill 1,010 of
    // the 1,024 bytes, and once one name no longer fits the list takes no other, however short.
    std::vector<FakeEntry> first, second;
    for (int i = 0; i < 12; ++i) {
        const auto name = std::string(94, 'a' + static_cast<char>(i)) + ".arena";
        (i < 6 ? first : second).push_back({"scripts/" + name, arenaFor(name.substr(0, 94))});
    }
    second.push_back({"scripts/s.arena", arenaFor("s")});
    FakeFolder folder;
    folder.add("z.pk3", first); // searched first
    folder.add("a.pk3", second);
    const auto found = folder.check();
    EXPECT_EQ(folder.checked, 10);
    std::vector<std::string> beyond;
    for (const auto& line : found) {
        if (line.find("the menu's list of arena files is full") != std::string::npos) {
            beyond.push_back(line.substr(0, line.find(":0:")));
        }
    }
    EXPECT_THAT(beyond, ElementsAre("a.pk3:scripts/" + std::string(94, 'k') + ".arena",
                                    "a.pk3:scripts/" + std::string(94, 'l') + ".arena",
                                    "a.pk3:scripts/s.arena"));
}

TEST(ArchiveCheck, AMapBeyondTheMenusListIsOneFindingWithBothReasons) {
    // Ten names of 100 characters fit the menu's 1,024 bytes, the eleventh does not.
    std::vector<FakeEntry> pack;
    for (int i = 0; i < 11; ++i) {
        const auto map = "m" + std::to_string(i);
        const auto file = std::string(94, 'a' + static_cast<char>(i)) + ".arena";
        pack.push_back({"scripts/" + file, arenaFor(map)});
        pack.push_back({"maps/" + map + ".bsp", "IBSP"});
        pack.push_back({"levelshots/" + map + ".jpg", "JPG"});
    }
    FakeFolder folder;
    folder.add("pack.pk3", pack);
    // No word of the .bsp of its own (AR303): the one cause is said once.
    std::vector<std::string> aboutM10;
    for (const auto& line : folder.check()) {
        if (line.find("m10") != std::string::npos) {
            aboutM10.push_back(line);
        }
    }
    EXPECT_THAT(aboutM10,
                ElementsAre("pack.pk3:scripts/" + std::string(94, 'k') +
                            ".arena:0: error: the menu's list of arena files is full before "
                            "this one: the names listed before it in the game's search order "
                            "fill its 1024 bytes (UI_LoadArenas), so the menu never loads it, "
                            "and the menu does not list the map it defines (\"m10\")"));
}

} // namespace
