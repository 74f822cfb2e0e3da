/*
 * Runs the write command through runCli and judges it by its exit status, its two output streams
 * and the bytes left in a temporary folder. The expected bytes come from a golden file, from the
 * core composing the same request, or from fragments such as the map and longname lines. Status 0
 * covers a clean file or warnings, 1 covers a refusal, a system failure, an error finding or a
 * warning under --strict, and 2 covers a misused command line. Tests that seed a file first read
 * it back afterwards, since a refusal must leave it as it was and --force or an allowed
 * replacement must not.
 */
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "arena/arena.hpp"
#include "base/system_error.hpp"
#include "base/utf8_path.hpp"
#include "tests/cli/cli_run.hpp"
#include "tests/support/byte_compare.hpp"
#include "tests/support/name_outside_code_page.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::runCli;
using testsupport::sameBytes;

// GoogleTest builds a new fixture object for each test, so each gets its own folder and no file
// carries over. Tests that expect the folder to be empty rely on this.
class WriteCommand : public ::testing::Test {
  protected:
    // The string is in the platform's narrow encoding, which on Windows need not be UTF-8. Names
    // outside ASCII are therefore joined as text or through base::pathFromUtf8 instead.
    std::string target(const std::string& name) const { return (folder.path() / name).string(); }
    testsupport::TempFolder folder;
};

TEST_F(WriteCommand, DefaultsGiveTheGoldenFile) {
    const auto run = runCli({"write", target("beach.arena")});
    EXPECT_EQ(run.status, 0) << run.err;
    // A script that forgot --name hears which name went in, on standard error only.
    EXPECT_EQ(run.err, "rtcw-arena write: no --name given: wrote the display name \"Beach "
                       "Landing\", the window's start value\n");
    // Standard output is kept for the arena text itself, asked for with "-"; notices and findings
    // go to standard error.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(sameBytes(readBytes(target("beach.arena")),
                          readBytes(fs::path(BRENLOW_GOLDEN_DIR) / "beach.arena")));
    // Given, even as that same name, it is no news; nor in a report of findings as data.
    EXPECT_EQ(runCli({"write", "--name", "Beach Landing", target("beach.arena")}).err, "");
    EXPECT_EQ(runCli({"write", "--format=json", target("beach.arena")}).err.find("no --name"),
              std::string::npos);
}

TEST_F(WriteCommand, TakesTheFileNameInUtf8) {
    using testsupport::kNameOutsideCodePage;
    // The folder is made from a real path while the command gets the same name as UTF-8 text, so
    // the two meet only if the command decodes its argument as UTF-8.
    const auto mapFolder = folder.path() / base::pathFromUtf8(kNameOutsideCodePage);
    // The folder has to exist before the run: write does not create missing folders, it fails on
    // them.
    fs::create_directory(mapFolder);
    const auto run =
        runCli({"write", "--name", "Beach Landing",
                folder.path().string() + "/" + std::string(kNameOutsideCodePage) + "/beach.arena"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ""); // the check after writing found the file and read it
    // The golden file fits here too, because the map name comes from the file's own name and the
    // folder leaves no trace in the bytes.
    EXPECT_TRUE(sameBytes(readBytes(mapFolder / "beach.arena"),
                          readBytes(fs::path(BRENLOW_GOLDEN_DIR) / "beach.arena")));
}

TEST_F(WriteCommand, GivesTheSameBytesAsTheCoreForTheSameValues) {
    // The name is split after \xA9 because a hex escape takes in every hex digit that follows, and
    // the "ba" of "barquement" would be read as part of it. The empty --axis-respawn is accepted
    // and must give the same bytes as a request whose axis time is never set.
    const auto run = runCli({"write", "--name",
                             "Plage d\xC3\xA9"
                             "barquement",
                             "--checkpoint", "--stopwatch", "--timelimit", "5", "--axis-respawn",
                             "", "--allied-respawn", "120", target("Plage.ARENA")});
    EXPECT_EQ(run.status, 0) << run.err;

    arena::ArenaRequest request;
    request.targetPath = target("expected.arena");
    // The title is that of the command's file, not of expected.arena, because the map line is made
    // from it. With "expected" there the two files would differ.
    request.fileTitle = "Plage.ARENA";
    request.longName = "Plage d\xC3\xA9"
                       "barquement";
    // The two true entries answer --checkpoint and --stopwatch; the false one is the type not
    // asked for.
    request.gameTypes = {false, true, true};
    request.timeLimit = "5";
    request.alliedRespawnTime = "120";
    // Composed and written by the core directly, so a difference in the bytes points at how the
    // command turns its options into a request.
    arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    EXPECT_TRUE(sameBytes(readBytes(target("Plage.ARENA")), readBytes(request.targetPath)));
}

TEST_F(WriteCommand, NoGameTypeMeansMultiplayerAndTwoBlanksAreAName) {
    // Two blanks pass where a single blank is refused as an empty name, so the command must not
    // trim the value before judging it.
    const auto run = runCli({"write", "--name", "  ", target("b.arena")});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto bytes = readBytes(target("b.arena"));
    // The type value ends in a blank inside its quotes and each line ends in CR LF; both are part
    // of the expected bytes.
    EXPECT_NE(bytes.find("longname\t\t\"  \"\r\ntype\t\t\t\"wolfmp \"\r\n"), std::string::npos)
        << testsupport::visibleBytes(bytes);
}

TEST_F(WriteCommand, ReportsTheCheckersFindingsButKeepsTheFile) {
    const auto run = runCli({"write", "--name", "a\\b", target("other.arena")});
    EXPECT_EQ(run.status, 0); // a warning
    EXPECT_TRUE(fs::exists(target("other.arena")));
    EXPECT_EQ(run.err, target("other.arena") +
                           ":3:1: warning: longname holds a backslash; the game drops it, so the "
                           "menu shows an empty name [AR204]\n");

    // --strict counts the warning; the file is written all the same.
    const auto strict = runCli({"write", "--strict", "--name", "a\\b", target("strict.arena")});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(fs::exists(target("strict.arena")));
}

TEST_F(WriteCommand, NamesEachCharacterTheCodePageCannotHold) {
    // "Łódź" is written "?ód?": each of the two is named once, where it stands in the file.
    const auto run = runCli({"write", "--format=json", "--name",
                             "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xC5\x81",
                             target("lodz.arena")});
    // The lost characters are warnings, so the file is written and the status stays 0. With
    // --format=json the report goes to standard error, hence the parse of run.err.
    EXPECT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.err);
    // Three characters of the name become "?", but the second Ł repeats the first and is not
    // reported again, which leaves two findings.
    ASSERT_EQ(report["findings"].size(), 2u) << run.err;
    const auto& first = report["findings"][0];
    EXPECT_EQ(first["code"], "AR221");
    EXPECT_EQ(first["line"], 3);
    // Columns count from 1 in the written line: "longname" takes 1 to 8, two tabs 9 and 10, the
    // quote 11, so Ł stands at 12. Then ó is 13, d is 14 and ź is 15, the column of the second
    // finding.
    EXPECT_EQ(first["column"], 12);
    EXPECT_EQ(first["message"], "longname: \"\xC5\x81\" (U+0141) cannot be written in the file's "
                                "code page (" +
                                    arena::codePageName() +
                                    "), so the file holds \"?\" in its place");
    EXPECT_EQ(report["findings"][1]["column"], 15);
    EXPECT_NE(report["findings"][1]["message"].get<std::string>().find("(U+017A)"),
              std::string::npos);
    // ó survives as the single byte F3. The literal is split before "d" because d is a hex digit
    // and would otherwise join the escape.
    EXPECT_NE(readBytes(target("lodz.arena"))
                  .find("\"?\xF3"
                        "d? ?\""),
              std::string::npos);

    // --strict fails the run on them, as on any warning.
    EXPECT_EQ(runCli({"write", "--strict", "--name", "\xE6\x97\xA5", target("jp.arena")}).status,
              1);
}

TEST_F(WriteCommand, NeverReplacesTheGamesOwnPk3sOrOneHoldingAMapWhateverTheFlags) {
    const auto map = testsupport::zipBytes({{"maps/victim.bsp", std::string(5000, 'b')}});
    // packed.arena has an accepted ending and is refused for what it holds. MP_PAK0.pk3 holds the
    // same map yet gets the reason about its name, so that rule comes before the one about
    // content.
    const std::pair<std::string, std::string> cases[] = {
        {"victim.pk3", "it is a pk3 that holds another map (maps/victim.bsp)"},
        {"packed.arena", "it is a pk3 that holds another map (maps/victim.bsp)"},
        {"MP_PAK0.pk3", "MP_PAK0.pk3 is one of the game's own pk3s"},
    };
    for (const auto& [name, reason] : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the command runs.
        std::ofstream(target(name), std::ios::binary) << map;
        // --force is given from the start, because this refusal, unlike the one for files that are
        // merely no arena file, must hold against it.
        const auto run = runCli({"write", "--force", target(name)});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_THAT(run.err, ::testing::HasSubstr(reason + ", which"));
        EXPECT_THAT(run.err, ::testing::EndsWith("nothing written, whatever the flags.\n"));
        EXPECT_TRUE(sameBytes(readBytes(target(name)), map)) << name;
    }
}

TEST_F(WriteCommand, RefusesToReplaceWhatIsNoArenaFile) {
    // The archive holds a levelshot and no map. With a .bsp in maps/ it would fall under the
    // refusal that --force cannot lift, and the forced runs below would fail.
    const std::string pk3 =
        testsupport::zipBytes({{"levelshots/victim.jpg", std::string(5000, 'b')}});
    const std::string notArena = "its name does not end in \".arena\", so it is no arena file";
    struct Case {
        std::string name, bytes, reason;
    };
    // victim.pk3 is a zip too, but its reason speaks of the name: the ending is judged before the
    // content. The NUL case passes its length, 4, because a string built from the bare literal
    // would stop at the first NUL and hold just "{".
    const Case cases[] = {
        {"victim.pk3", pk3, notArena},
        {"notes.txt", "{\r\nmap \"notes\"\r\n}\r\n", notArena},
        {"packed.arena", pk3, "it is a zip archive (a pk3?), not arena text"},
        {"binary.ARENA", std::string("{\0\0\0", 4),
         "it holds a NUL byte, which arena text does not"},
        // Anywhere in the file, not only at its start.
        {"late.arena", std::string(70000, 'x') + '\0',
         "it holds a NUL byte, which arena text does not"},
    };
    for (const auto& c : cases) {
        std::ofstream(target(c.name), std::ios::binary) << c.bytes;
        const auto run = runCli({"write", target(c.name)});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "rtcw-arena write: not replacing " + target(c.name) + ": " + c.reason +
                               "; nothing written. --force replaces it all the same.\n");
        EXPECT_TRUE(sameBytes(readBytes(target(c.name)), c.bytes)) << c.name;

        // The same file again with --force: the new text in it proves that the refusal above was
        // the one thing in the way.
        const auto forced = runCli({"write", "--force", target(c.name)});
        EXPECT_NE(readBytes(target(c.name)).find("Beach Landing"), std::string::npos)
            << c.name << forced.err;
    }

    // An arena file is replaced as the window replaces it, whatever its letter case.
    std::ofstream(target("old.ARENA"), std::ios::binary) << "{\r\nmap \"old\"\r\n}\r\n";
    EXPECT_EQ(runCli({"write", target("old.ARENA")}).status, 0);
    EXPECT_NE(readBytes(target("old.ARENA")).find("Beach Landing"), std::string::npos);
}

TEST_F(WriteCommand, RefusesAFileWithOtherNamesAndReplacesOnlyThisOneWhenForced) {
    const std::string old = "{\r\nmap \"old\"\r\n}\r\n";
    std::ofstream(target("first.arena"), std::ios::binary) << old;
    // A hard link is a second name for the same file, so writing into that file in place would
    // change what first.arena holds as well.
    fs::create_hard_link(target("first.arena"), target("second.arena"));
    const auto run = runCli({"write", target("second.arena")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "rtcw-arena write: not replacing " + target("second.arena") +
                           ": it has 2 names (hard links); the others would keep the old bytes"
                           "; nothing written. --force replaces it all the same.\n");
    EXPECT_EQ(readBytes(target("first.arena")), old);

    EXPECT_EQ(runCli({"write", "--force", target("second.arena")}).status, 0);
    EXPECT_NE(readBytes(target("second.arena")).find("Beach Landing"), std::string::npos);
    EXPECT_EQ(readBytes(target("first.arena")), old); // a new file, not the old one rewritten
}

#ifndef _WIN32
TEST_F(WriteCommand, JudgesAndReplacesTheFileALinkLeadsTo) {
    const std::string notes = "{\r\nmy notes\r\n}\r\n";
    std::ofstream(target("notes.txt"), std::ios::binary) << notes;
    // The target is relative and is resolved from the link's own folder. sym.arena has the right
    // ending, so the refusal shows that the name judged is the one the link leads to.
    fs::create_symlink("notes.txt", target("sym.arena"));
    const auto refused = runCli({"write", target("sym.arena")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "rtcw-arena write: not replacing " + target("sym.arena") +
                               ": it is a symbolic link to " + target("notes.txt") +
                               ", and its name does not end in \".arena\", so it is no arena "
                               "file; nothing written. --force replaces it all the same.\n");
    EXPECT_EQ(readBytes(target("notes.txt")), notes);

    // A link to an arena file, through another link: the file is replaced, keeping its mode,
    // and both links still lead to it.
    fs::create_directory(folder.path() / "real");
    std::ofstream(target("real/beach.arena"), std::ios::binary) << "{\r\n}\r\n";
    // 0640 differs from what a newly made file commonly gets, such as 0644, so a replacement that
    // did not carry the mode over would show.
    fs::permissions(target("real/beach.arena"), fs::perms(0640));
    fs::create_symlink("real/beach.arena", target("hop.arena"));
    fs::create_symlink("hop.arena", target("beach.arena"));
    // The path runs beach.arena, hop.arena, real/beach.arena. Replacing the first name itself
    // would turn that link into a plain file and leave the real one with its old bytes.
    const auto written = runCli({"write", target("beach.arena")});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(fs::is_symlink(target("beach.arena")));
    EXPECT_TRUE(fs::is_symlink(target("hop.arena")));
    EXPECT_NE(readBytes(target("real/beach.arena")).find("Beach Landing"), std::string::npos);
    EXPECT_EQ(fs::status(target("real/beach.arena")).permissions(), fs::perms(0640));

    // A link that leads to no file yet: the file is made where it leads.
    fs::create_symlink("made.arena", target("new.arena"));
    EXPECT_EQ(runCli({"write", target("new.arena")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(target("new.arena")));
    EXPECT_NE(readBytes(target("made.arena")).find("Beach Landing"), std::string::npos);

    // A link to itself can never be resolved. It is reported as a system failure, "cannot write"
    // with the system's words, rather than as a refusal that --force could lift.
    fs::create_symlink("loop.arena", target("loop.arena"));
    const auto loop = runCli({"write", target("loop.arena")});
    EXPECT_EQ(loop.status, 1);
    EXPECT_EQ(loop.err, "rtcw-arena: cannot write " + target("loop.arena") +
                            ": Too many levels of symbolic links\n");
}
#endif

TEST_F(WriteCommand, EmptyNameIsRefusedInTheWindowsWords) {
    const std::vector<std::vector<std::string>> cases{
        {"--name", ""},
        {"--name", " "},
        {"--name="}, // in a script, --name="$UNSET": an empty name, not the next word
        {"--name=", "--stopwatch"},
    };
    // The file name goes last, after the options, so a "--name=" that wrongly took the next word
    // would swallow --stopwatch or the path and give another message.
    for (const auto& arguments : cases) {
        std::vector<std::string> all{"write"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.push_back(target("beach.arena"));
        const auto run = runCli(all);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "rtcw-arena write: " + std::string(arena::kNameMissingMessage) +
                               " (--name is empty or a single blank); nothing written.\n");
        // An empty folder shows that the name is checked before any file is made, leaving no
        // partial or temporary file behind.
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST_F(WriteCommand, TwoDashesEndTheOptions) {
    // A file whose name starts with a dash, in the current folder: the one way to name it.
    const auto before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked; otherwise later tests would start in this test's folder.
    fs::current_path(folder.path());
    const auto written = runCli({"write", "--stopwatch", "--", "-x.arena"});
    const auto checked = runCli({"check", "--quiet", "--", "-x.arena"});
    fs::current_path(before);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // The dash is part of the file's name and so reaches the map name as "-x".
    EXPECT_NE(readBytes(folder.path() / "-x.arena").find("map\t\t\t\"-x\""), std::string::npos);
}

TEST_F(WriteCommand, WritesAnyNameAsAskedAndReportsWhatTheGameMakesOfIt) {
    struct Case {
        std::string name;
        std::vector<std::string> codes; // each reported once, in this order
        int status;                     // 1 for an error finding
    };
    // The long name is 114 + 6 = 120 characters. A .bak ending or none at all gives a warning and
    // status 0, while the other two carry an error and give status 1; the file is written in each
    // case.
    const Case cases[] = {
        {"beach.arena.bak", {"AR114"}, 0}, // the menu lists *.arena only
        {"beach", {"AR114"}, 0},
        {std::string(114, 'n') + ".arena", {"AR115", "AR217"}, 1}, // name and map too long
        // The map is written in the code page and compared with the file's name there: only the
        // map command's cut at the byte of 0x80 or more remains.
        {"caf\xC3\xA9.arena", {"AR216"}, 1},
    };
    for (const auto& c : cases) {
        // Joined as text: the name is UTF-8, which a path made from a narrow string is not on
        // Windows.
        const auto run = runCli({"write", folder.path().string() + "/" + c.name});
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_TRUE(fs::exists(folder.path() / base::pathFromUtf8(c.name))) << c.name;
        std::vector<std::string> codes;
        // Collects the codes in the order printed: from "[AR114]" it skips the bracket and takes
        // the five characters AR114, then searches on from the next character. A finding printed
        // twice would appear twice and fail the comparison.
        for (std::size_t at = run.err.find("[AR"); at != std::string::npos;
             at = run.err.find("[AR", at + 1)) {
            codes.push_back(run.err.substr(at + 1, 5));
        }
        EXPECT_EQ(codes, c.codes) << c.name << "\n" << run.err;
    }
}

// The reason is the system's own, so the message begins "rtcw-arena: cannot write", not
// "rtcw-arena write:" as the refusals do. The command line itself was sound, hence status 1 and
// not 2.
TEST_F(WriteCommand, UnwritablePathGivesItsReasonAndStatus1) {
    const auto path = target("no such folder/beach.arena");
    const auto run = runCli({"write", path});
    EXPECT_EQ(run.status, 1);
#ifdef _WIN32
    // In Windows' own words for ERROR_PATH_NOT_FOUND, as the window gives them.
    const auto reason = base::systemMessage(std::error_code(3, std::system_category()));
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(run.err, "rtcw-arena: cannot write " + path + ": " + reason + "\n");
}

// One misuse of the command line and a piece of the message it must bring. withFile comes last and
// has a default, so most rows can leave it out.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments; // FILE is added at the end when `withFile`
    const char* said;
    bool withFile = true;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the struct's raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

// WriteCommand is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WriteUsageError : public WriteCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(WriteUsageError, SaysWhatWasWrongWritesNothingAndExits2) {
    // A copy, because GetParam returns a const reference and the file's path may have to be
    // appended.
    auto arguments = GetParam().arguments;
    if (GetParam().withFile) {
        arguments.push_back(target("beach.arena"));
    }
    const auto run = runCli(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    // Holds for the rows with a valid target as well: a usage error must be found before anything
    // is written.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// OptionWithoutValue names its own file ahead of the option, since a path added at the end would
// become the value of --timelimit. " 5" has two characters and so passes the length limit; it must
// fail for its blank.
const UsageCase kUsageCases[] = {
    {"TimeLimitOfThreeDigits", {"write", "--timelimit", "100"}, "--timelimit takes at most 2"},
    {"TimeLimitWithALetter", {"write", "--timelimit", "1a"}, "--timelimit"},
    {"AxisRespawnOfFourDigits", {"write", "--axis-respawn", "1000"}, "--axis-respawn"},
    {"NegativeAlliedRespawn", {"write", "--allied-respawn=-5"}, "--allied-respawn"},
    {"BlankInANumber", {"write", "--timelimit", " 5"}, "--timelimit"},
    {"OptionWithoutValue", {"write", "beach.arena", "--timelimit"}, "--timelimit", false},
    {"NoFile", {"write"}, "FILE is required", false},
    {"UnknownOption", {"write", "--maps"}, "--maps"},
    {"StandardOutputWithoutAMapName", {"write", "-"}, "needs --map", false},
    {"MapNameForAFile", {"write", "--map", "beach"}, "--map is for writing to standard output"},
};

// Names each test after its row instead of its index. GoogleTest accepts only letters, digits and
// underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, WriteUsageError, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteCommand, WritesTheBytesToStandardOutputAndReportsOnError) {
    // With "-" there is no file name to take the map from, so --map supplies it; with "beach" the
    // output must equal the golden file byte for byte.
    const auto run = runCli({"write", "--name", "Beach Landing", "--map", "beach", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(sameBytes(run.out, readBytes(fs::path(BRENLOW_GOLDEN_DIR) / "beach.arena")));
    EXPECT_EQ(run.err, "");

    const auto named = runCli({"write", "--map", "my beach", "--name", "a\\b", "-"});
    EXPECT_EQ(named.status, 1); // written, with an error finding
    EXPECT_NE(named.out.find("map\t\t\t\"my beach\"\r\n"), std::string::npos);
    // Column 8 is the start of the value, not the blank itself: "map" takes 1 to 3, three tabs 4
    // to 6 and the quote 7. <stdout> stands where the file's path would.
    EXPECT_NE(named.err.find("<stdout>:2:8: error: map \"my beach\" holds a blank"),
              std::string::npos)
        << named.err;
    EXPECT_NE(named.err.find("<stdout>:3:1: warning: longname holds a backslash"),
              std::string::npos)
        << named.err;
}

TEST_F(WriteCommand, ReportsInJsonAndLeavesOutIgnoredRules) {
    const auto run = runCli({"write", "--format=json", "--name", "a\\b", target("other.arena")});
    EXPECT_EQ(run.status, 0);
    const auto report = nlohmann::json::parse(run.err);
    ASSERT_EQ(report["findings"].size(), 1u) << run.err;
    EXPECT_EQ(report["findings"][0]["code"], "AR204");
    EXPECT_EQ(report["totals"]["warnings"], 1);

    // Leaving the rule out empties the report altogether. --name is given, so the notice about the
    // default name does not appear either.
    const auto ignored = runCli({"write", "--ignore=AR204", "--name", "a\\b", target("b.arena")});
    EXPECT_EQ(ignored.status, 0);
    EXPECT_EQ(ignored.err, "");
}

} // namespace
