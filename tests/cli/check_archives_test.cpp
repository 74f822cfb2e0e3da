// rtcw-arena check on real pk3 files, read as the game reads them.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_run.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::runCli;

// The text ends with a line break, so two results can be joined into one file of two arenas, as
// pack.arena does below. Map and longname are the same word and the type is one the check accepts,
// so the arena gives no finding by itself and a test can vary only what lies around it.
std::string arenaFor(const std::string& map) {
    return "{\nmap \"" + map + "\"\nlongname \"" + map + "\"\ntype \"wolfmp\"\n}\n";
}

// Fixture that builds archives and map folders below a temporary folder of its own. GoogleTest
// makes a new fixture object for each test, so each starts with its own TempFolder. A path from
// zip() serves twice: as the argument of the check and as the start of the lines expected from it.
class CheckArchives : public ::testing::Test {
  protected:
    std::string zip(const std::string& name, const std::vector<testsupport::ZipEntry>& entries) {
        // The name may hold folders, such as "main/pak5.pk3", so the separators are turned into
        // the system's own and the parent folder is made before writing. The string returned has
        // to equal the path the check prints, character for character, because expected output is
        // built from it.
        const auto path = (folder.path() / name).make_preferred();
        fs::create_directories(path.parent_path());
        testsupport::writeZipEntries(path, entries);
        return path.string();
    }

    /// A map's folder as a map maker has it before zipping: its arena, .bsp and levelshot.
    fs::path mapFolder(const std::string& map) {
        const auto path = folder.path() / map;
        fs::create_directories(path / "scripts");
        fs::create_directories(path / "maps");
        fs::create_directories(path / "levelshots");
        // Each stream is a temporary that ends with its statement, so the file is closed and
        // complete before zip is run on the folder. The .bsp and .jpg hold four letters each: the
        // tests need them to exist under the right name, not to be loadable.
        std::ofstream(path / "scripts" / (map + ".arena")) << arenaFor(map);
        std::ofstream(path / "maps" / (map + ".bsp")) << "IBSP";
        std::ofstream(path / "levelshots" / (map + ".jpg")) << "JFIF";
        return path;
    }

    testsupport::TempFolder folder;
};

TEST_F(CheckArchives, ReadsEntryNamesAndMethodsAsTheGameDoes) {
    // The third value of an entry is its zip packing method: 0 is stored and 14 is LZMA. The first
    // three names mix case and backslashes, yet must match one another as map, levelshot and arena
    // of "beach". pack.arena sits one folder below scripts/, which still counts, and names two
    // maps.
    const auto pk3 = zip("pack.pk3", {{"MAPS\\Beach.BSP", "IBSP", 0},
                                      {"levelshots\\beach.jpg", "JFIF", 0},
                                      {"Scripts\\Beach.Arena", arenaFor("beach")},
                                      {"maps/a.bsp", "IBSP"},
                                      {"maps/b.bsp", "IBSP"},
                                      {"levelshots/a.tga", "TGA"},
                                      {"levelshots/b.tga", "TGA"},
                                      {"scripts/custom/pack.arena", arenaFor("a") + arenaFor("b")},
                                      {"scripts/lzma.arena", "\x5d\x00\x00\x80\x00", 14}});
    const auto run = runCli({"check", pk3});
    EXPECT_EQ(run.status, 1);
    // Only the LZMA entry gives a finding, and it is left out of the count: the 2 files are
    // Beach.Arena and pack.arena. A missing match for any of the three maps would add a line here,
    // as the whole output is compared.
    EXPECT_EQ(run.out, pk3 +
                           ":scripts/lzma.arena: error: the entry is packed with LZMA; the game's "
                           "unzip code reads only stored and deflated entries, so it cannot read "
                           "the entry [AR309]\n"
                           "2 arena files checked: 1 error, 0 warnings\n");
}

TEST_F(CheckArchives, ABzip2EntryIsReadAsEachBuildsUnzipCodeReadsIt) {
    // iortcw's minizip, built without bzip2, hands the entry's bytes over as they are: an arena
    // labelled bzip2 but stored reads whole there, and the retail build cannot read it.
    const auto pk3 = zip("pack.pk3", {{"maps/beach.bsp", "IBSP", 0},
                                      {"levelshots/beach.jpg", "JFIF", 0},
                                      {"scripts/beach.arena", arenaFor("beach"), 12}});
    // The archive stays the same and only the chosen build changes: iortcw must give status 0,
    // retail an error with status 1. Method 12 in the entry is the bzip2 label, while the bytes
    // behind it are plain arena text.
    auto run = runCli({"check", "--builds=iortcw", pk3});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1 arena file checked for iortcw: 0 errors, 0 warnings\n");
    run = runCli({"check", "--builds=retail", pk3});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(":scripts/beach.arena: error: the entry is packed with bzip2; "
                                   "the retail build's unzip code reads only stored and deflated "
                                   "entries"));
}

TEST_F(CheckArchives, AnArchiveOfAnotherKindRenamedToPk3IsNamedByItsKind) {
    // A tar file has no signature at its start, only the name of its first member, here 19
    // characters long. Its mark is "ustar" at offset 257 of the header, so the buffer is filled
    // with zeros first and both pieces are laid over it.
    std::string tar(1024, '\0');
    tar.replace(0, 19, "scripts/beach.arena");
    tar.replace(257, 6, std::string("ustar\0", 6));
    // The lengths are given because some signatures hold a zero byte, where a string built from
    // the bare literal would stop. The letters after each signature are filler and no valid
    // archive data, so the kind has to be told from the leading bytes.
    const std::pair<std::string, std::string> kinds[] = {
        {"RAR", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(100, 'r')},
        {"7-Zip", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + std::string(100, 's')},
        {"gzip", std::string("\x1F\x8B\x08\x00", 4) + std::string(100, 'g')},
        {"tar", tar},
    };
    for (const auto& [kind, bytes] : kinds) {
        const auto path = folder.path() / ("mp_" + kind + ".pk3");
        std::ofstream(path, std::ios::binary) << bytes;
        const auto run = runCli({"check", path.string()});
        // An archive of another kind is a finding with status 1, not an unreadable path with
        // status 2. That is why standard error must stay empty and the summary counts an error
        // without the word "unreadable".
        EXPECT_EQ(run.status, 1) << kind << run.out << run.err;
        EXPECT_EQ(run.out, path.string() + ": error: a " + kind +
                               " archive, not a zip: the game reads only zip archives and loads "
                               "nothing from it; pack its files again as a zip (scripts/ and "
                               "maps/ at the top) and name it .pk3 [AR330]\n"
                               "0 arena files checked: 1 error, 0 warnings\n")
            << kind;
        EXPECT_EQ(run.err, "") << kind;
    }
}

TEST_F(CheckArchives, APk3InsideAPk3IsNamed) {
    const auto inner =
        zip("inner/mp_forest.pk3",
            {{"maps/mp_forest.bsp", "IBSP"}, {"scripts/mp_forest.arena", arenaFor("mp_forest")}});
    // The inner pk3 is written as a real archive first, then read back in binary so that its bytes
    // go into the outer one unchanged. It is stored there with method 0, and it holds a map and a
    // matching arena that would be listed if the pk3 stood by itself.
    std::ifstream in(inner, std::ios::binary);
    const std::string innerBytes((std::istreambuf_iterator<char>(in)), {});
    const auto pk3 = zip("mp_pack.pk3", {{"mp_forest.pk3", innerBytes, 0}});
    const auto run = runCli({"check", pk3});
    // A warning alone would leave the status at 0. The 1 comes with AR316, because the outer
    // archive has no arena file of its own.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(pk3 + ":mp_forest.pk3: warning: a pk3 inside a pk3: the game "
                                         "opens only the pk3 files of its game folder"));
    EXPECT_THAT(run.out, HasSubstr("[AR316]")); // and so it lists no map
}

TEST_F(CheckArchives, FolderOfPk3sIsSearchedAsTheGameSearchesIt) {
    const auto pak5 = zip("main/pak5.pk3", {{"maps/x.bsp", "IBSP"},
                                            {"levelshots/x.tga", "TGA"},
                                            {"scripts/x.arena", "not an arena"},
                                            {"scripts/y.arena", arenaFor("x")}});
    // X.arena replaces x.arena although the case differs. The y.arena here holds only a comment,
    // so it hides the copy in pak5.pk3 without offering an arena in its place, which is worded as
    // "removed" and not "replaced".
    zip("main/pak6.pk3", {{"scripts/X.arena", arenaFor("x")}, {"scripts/y.arena", "// gone\n"}});
    const auto run = runCli({"check", (folder.path() / "main").string()});
    // The text "not an arena" in pak5's x.arena gives no syntax error, since that copy is never
    // the one read. The .bsp and levelshot of pak5 still serve the arena in pak6, so map x gives
    // no finding about missing files. The 2 files counted are both of pak6.
    EXPECT_EQ(run.status, 0) << run.out;
    // pak6.pk3 is searched first: its copies are the ones read, in the order it lists them.
    EXPECT_EQ(run.out, pak5 +
                           ":scripts/x.arena: warning: replaced by pak6.pk3, whose copy the game "
                           "reads instead [AR312]\n" +
                           pak5 +
                           ":scripts/y.arena: warning: removed by pak6.pk3, whose copy holds no "
                           "arena: the menu lists no map from either copy [AR312]\n"
                           "2 arena files checked: 0 errors, 2 warnings\n");
}

TEST_F(CheckArchives, InputWithNoArenaFileTheGameListsIsAnError) {
    // Three inputs that list no map for different reasons: maps.pk3 has .bsp files without an
    // arena, zipped.pk3's files all sit one folder too deep, and the last is an empty folder. Each
    // must be told apart in one run.
    const auto maps = zip("maps.pk3", {{"maps/a.bsp", "IBSP"}, {"maps/b.bsp", "IBSP"}});
    const auto zipped = zip("zipped/mp_c.pk3", {{"mp_c/scripts/mp_c.arena", arenaFor("mp_c")},
                                                {"mp_c/maps/mp_c.bsp", "IBSP"}});
    fs::create_directory(folder.path() / "empty");
    const auto empty = (folder.path() / "empty").string();
    const auto run = runCli({"check", maps, zipped, empty});
    EXPECT_EQ(run.status, 1);
    const auto noArena = ": error: holds no arena file the game lists";
    EXPECT_THAT(run.out, HasSubstr(maps + ":maps/a.bsp: warning: no arena file the menu loads "
                                          "names the map \"a\"; the menu does not list it"));
    EXPECT_THAT(run.out, HasSubstr(maps + ":maps/b.bsp: warning: no arena file"));
    EXPECT_THAT(run.out, HasSubstr(maps + noArena));
    EXPECT_THAT(run.out, HasSubstr(zipped + ": error: every file sits below the folder \"mp_c/\""));
    // The top folder is why it lists none, and says so with the fix: no second error.
    EXPECT_THAT(run.out, Not(HasSubstr(zipped + noArena)));
    EXPECT_THAT(run.out, HasSubstr(empty + noArena));
    // The .bsp below mp_c/ is covered by the error about the top folder, so it must not be named
    // again as a map without an arena.
    EXPECT_THAT(run.out, Not(HasSubstr("mp_c.bsp: warning")));
}

TEST_F(CheckArchives, ALooseArenaFileSavedAsTextIsNamedInAFolderCheck) {
    // In an install's main/, among its pk3 files, and in a folder of nothing else.
    zip("main/pak1.pk3", {{"maps/x.bsp", "IBSP"}});
    const auto main = folder.path() / "main";
    fs::create_directories(main / "scripts");
    fs::create_directories(main / "maps");
    std::ofstream(main / "maps" / "mp_forest.bsp") << "IBSP";
    // The arena text is valid and its map has a loose .bsp in main/maps, so the ending ".txt" is
    // the only thing that keeps it from being listed.
    const auto text = main / "scripts" / "mp_forest.arena.txt";
    std::ofstream(text, std::ios::binary) << arenaFor("mp_forest");
    auto run = runCli({"check", main.string()});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(text.string() + ": error: an arena file the menu does not list: "
                                                   "the name ends in \".txt\""));
    EXPECT_THAT(run.out, HasSubstr("rename it to scripts/mp_forest.arena [AR318]"));
    // Its map is named with it, not once more as a map no arena names.
    EXPECT_THAT(run.out, Not(HasSubstr("mp_forest.bsp: warning")));
    // Given scripts/ itself, the check no longer sees the file as part of a game folder, so the
    // name is only a warning. The status is still 1, through the AR316 expected below. The map
    // must also not be said to differ from the file name because of the extra ending.
    run = runCli({"check", (main / "scripts").string()});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(text.string() + ": warning: the file's name does not end in "
                                                   "\".arena\""));
    EXPECT_THAT(run.out, Not(HasSubstr("differs from the file's own name")));
    EXPECT_THAT(run.out, HasSubstr("[AR316]"));
}

TEST_F(CheckArchives, TheFixOfMacMetadataLeavesItOut) {
#ifdef _WIN32
    GTEST_SKIP() << "runs Info-ZIP's zip through a POSIX shell";
#else
    // The folder as Finder leaves it, zipped as it stands, then again with the command AR319
    // gives, run as given.
    const auto map = mapFolder("mp_mac");
    for (const auto* metadata : {".DS_Store", "scripts/.DS_Store", "maps/._mp_mac.bsp"}) {
        std::ofstream(map / metadata) << "Bud1";
    }
    const auto pk3 = folder.path() / "mp_mac.pk3";
    const auto zipHere = [&](const std::string& command) {
        // zip adds to an archive that already exists. Without this removal the second run would
        // keep the metadata entries of the first, and the command under test would seem to fail.
        fs::remove(pk3);
        return std::system(("cd '" + map.string() + "' && " + command + " >/dev/null").c_str());
    };
    ASSERT_EQ(zipHere("zip -X -r ../mp_mac.pk3 ."), 0);
    auto run = runCli({"check", pk3.string()});
    const std::string lead = "in the folder that holds scripts/ and maps/: ";
    const auto start = run.out.find(lead);
    const auto end = run.out.find(" [AR319]");
    // Both positions have to be found before the command is cut out: with npos the arithmetic
    // below would wrap round and take the wrong text or throw. The command is what stands between
    // the lead and the code AR319.
    ASSERT_NE(start, std::string::npos) << run.out;
    ASSERT_NE(end, std::string::npos) << run.out;
    const auto fix = run.out.substr(start + lead.size(), end - start - lead.size());
    // The patterns are in single quotes so that the shell hands them to zip as they are, instead
    // of expanding them to file names of the folder. The text is pinned, then run unchanged by the
    // same helper as the first archive.
    EXPECT_EQ(fix, "zip -X -r ../mp_mac.pk3 . -x '.*' '*/.*' '__MACOSX/*'");
    ASSERT_EQ(zipHere(fix), 0) << fix;
    run = runCli({"check", pk3.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1 arena file checked: 0 errors, 0 warnings\n");
#endif
}

TEST_F(CheckArchives, AnArchiveOf32768EntriesIsTheRetailBuildsCrashAndReadByIortcw) {
    std::vector<testsupport::ZipEntry> entries{{"maps/beach.bsp", "IBSP", 0},
                                               {"levelshots/beach.jpg", "JFIF", 0},
                                               {"scripts/beach.arena", arenaFor("beach"), 0}};
    // Counting starts at the 3 entries already there, so fillers s/3 to s/32767 bring the total to
    // exactly 32768. That is the first count a signed 16-bit number cannot hold: it reads as
    // -32768. The fillers are empty and lie outside the folders the check looks in.
    for (int i = static_cast<int>(entries.size()); i < 32768; ++i) {
        entries.push_back({"s/" + std::to_string(i), "", 0});
    }
    const auto pk3 = zip("mp_huge.pk3", entries);
    auto run = runCli({"check", pk3});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, pk3 + ": error: its end record counts 32768 entries; the retail build "
                             "reads 32768 or more as a negative count and crashes loading the "
                             "archive (FS_LoadZipFile): the game does not start while it is in "
                             "its folder; pack fewer than 32768 files into one pk3 (retail) "
                             "[AR332]\n"
                             "1 arena file checked: 1 error, 0 warnings\n");
    run = runCli({"check", "--builds=iortcw", pk3});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(CheckArchives, AZip64ArchiveIsAnErrorOfTheRetailBuildAndReadByIortcw) {
#ifdef _WIN32
    GTEST_SKIP() << "runs Info-ZIP's zip through a POSIX shell";
#else
    const auto map = mapFolder("mp_z64");
    // zip -fz writes Zip64 records and the classic end record's offset as 0xffffffff.
    ASSERT_EQ(std::system(("cd '" + map.string() +
                           "' && zip -q -fz -X -r ../mp_z64.pk3 scripts maps levelshots")
                              .c_str()),
              0);
    const auto pk3 = (folder.path() / "mp_z64.pk3").string();
    auto run = runCli({"check", pk3});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, pk3 + ": error: the archive's directory cannot be read (its directory is "
                             "damaged): the game lists none of its entries, so none of its maps "
                             "(retail) [AR306]\n"
                             "1 arena file checked: 1 error, 0 warnings\n");
    run = runCli({"check", "--builds=iortcw,iortcw-arm", pk3});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
#endif
}

TEST_F(CheckArchives, FindsTheDirectoryBehindAPrefixALongCommentOrManyEntries) {
    const std::string arena = arenaFor("beach");
    // The two archives differ in size only. 3000 extra directory records of at least 46 bytes plus
    // a name of 20 or more make a directory of over 190000 bytes.
    std::vector<testsupport::ZipEntry> many{{"maps/beach.bsp", "IBSP"},
                                            {"levelshots/beach.jpg", "JFIF"},
                                            {"scripts/beach.arena", arena}};
    for (int i = 0; i < 3000; ++i) { // a directory larger than any one read of the archive
        many.push_back({"levelshots/shot" + std::to_string(i) + ".jpg", "JFIF", 0});
    }
    const auto plain = testsupport::zipBytes({{"maps/beach.bsp", "IBSP"},
                                              {"levelshots/beach.jpg", "JFIF", 0},
                                              {"scripts/beach.arena", arena}});
    // The end record is searched for from the end back as far as the game looks (64 KiB less a
    // byte), and the last signature found is the one taken, even one inside the comment.
    const auto withComment = [&](std::size_t length, const std::string& inside = "") {
        auto bytes = plain;
        // The last two bytes of an archive without a comment are the comment length of its 22-byte
        // end record, low byte first. For 65513, which is 0xFFE9, they become E9 and FF. The
        // comment itself is then appended, starting with the text of "inside" and filled up with
        // 'c' to the stated length.
        bytes[bytes.size() - 2] = static_cast<char>(length & 0xFF);
        bytes[bytes.size() - 1] = static_cast<char>(length >> 8);
        return bytes + inside + std::string(length - inside.size(), 'c');
    };
    const std::string read = "1 arena file checked: 0 errors, 0 warnings\n";
    const std::string unreadable = "0 arena files checked: 0 errors, 0 warnings, 1 unreadable\n";
    // The comment lengths lie on both sides of the limit. A comment of 65513 bytes and the 22-byte
    // record make 65535, the last distance still searched; one byte more puts the signature out of
    // reach. In "false end" the 4-byte signature in the comment is followed by 96 letters that are
    // read as a record and make no sense.
    const struct {
        std::string name, bytes, out;
    } cases[] = {{"prefixed", std::string(70000, 'M') + plain, read}, // a self-extractor's program
                 {"commented", withComment(65535 - 22), read},
                 {"too far", withComment(65535 - 21), unreadable},
                 {"false end", withComment(100, "PK\x05\x06"), unreadable},
                 {"many", testsupport::zipBytes(many), read}};
    for (const auto& c : cases) {
        const auto path = (folder.path() / (c.name + ".pk3")).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto run = runCli({"check", path});
        EXPECT_EQ(run.out, c.out) << c.name << run.err;
    }
}

} // namespace
