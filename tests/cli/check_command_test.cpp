/*
 * Runs the check command through runCli on files, folders and archives written for each test, then
 * compares the exit status and both output streams. The fixture's helpers write an input and
 * return its path, which becomes an argument and also the start of the expected lines. Status 0
 * means no errors, 1 means errors or, under --strict, warnings, and 2 means an unreadable path or
 * a wrong command line. Later fixtures build on the first to vary options, to watch that checking
 * leaves the folder as it was, and to try FIFOs and devices. One test calls the path-to-URI
 * function directly.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/system_error.hpp"
#include "base/utf8_path.hpp"
#include "cli/sarif_reporter.hpp"
#include "tests/cli/cli_run.hpp"
#include "tests/support/byte_compare.hpp"
#include "tests/support/name_outside_code_page.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::runCli;

// An arena that gives no finding when saved as beach.arena. It uses CRLF line ends, runs of tabs
// and a blank after wolfmp on purpose, so every test that expects silence from it also covers
// these forms.
const std::string kBeach = "{\r\nmap\t\t\t\"beach\"\r\nlongname\t\t\"Beach Landing\"\r\n"
                           "type\t\t\t\"wolfmp \"\r\n}\r\n";
const std::string kOther = "{\nmap other\nlongname Other\ntype wolfmp\n}\n";

// Base fixture of the command's tests. Inputs have to be written with put() or putZip() before
// runCli is called, and tests give names with "/" whatever the system.
class CheckCommand : public ::testing::Test {
  protected:
    /// With the system's own separators, as the folder walk reports the files it finds.
    std::string path(const std::string& name) const {
        return (folder.path() / name).make_preferred().string();
    }

    std::string put(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        // Binary mode keeps Windows from turning line ends into CRLF, which would change the bytes
        // a test laid down. The stream ends with the statement, so the file is complete when the
        // path is returned.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string putZip(const std::string& name, const testsupport::ZipEntries& entries) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        testsupport::writeZip(path(name), entries);
        return path(name);
    }

    testsupport::TempFolder folder;
};

// A loose arena file given by name is not held against any .bsp: there is no maps/ folder here,
// and still nothing is reported.
TEST_F(CheckCommand, CleanFileReportsOnlyTheSummary) {
    const auto run = runCli({"check", put("beach.arena", kBeach)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1 arena file checked: 0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CheckCommand, ReportsCompilerStyleAndExits1OnErrors) {
    const auto file = put("beach.arena", "{\nmap beach\nlongname \"Beach\"\ntype ffa\n}\n");
    const auto run = runCli({"check", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, file + ":4:6: error: type \"ffa\" holds none of wolfmp, wolfsw, wolfcp; "
                              "the map is listed under no game type [AR212]\n"
                              "1 arena file checked: 1 error, 0 warnings\n");
}

TEST_F(CheckCommand, WarningsAloneKeepStatus0) {
    const auto run = runCli({"check", put("beach.arena", kOther)});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(":2:5: warning: map \"other\" differs"), std::string::npos) << run.out;
}

TEST_F(CheckCommand, HoldsEachMapOfAPk3AgainstTheBspsBesideIt) {
    // Two entries count as arena files here. The one two folders below scripts/ is named as
    // misplaced but never parsed, or its text "garbage" would give a syntax error as well.
    // other.arena lacks both its .bsp and its levelshot: the first is an error at the map's value,
    // the second a warning with a line only.
    const auto pk3 = putZip("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                                          {"scripts/beach.arena", kBeach},
                                          {"scripts/other.arena", kOther},
                                          {"scripts/sub/deeper/ignored.arena", "garbage"},
                                          {"levelshots/beach.jpg", "JFIF"}});
    const auto run = runCli({"check", pk3});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, pk3 +
                           ":scripts/sub/deeper/ignored.arena: error: an arena file the menu "
                           "does not list: it stands two folders or more below scripts/, and the "
                           "menu lists the arena files of scripts/ and of the folders directly in "
                           "it only: move it to scripts/ignored.arena [AR318]\n" +
                           pk3 +
                           ":scripts/other.arena:2:5: error: map \"other\" has no "
                           "\"maps/other.bsp\" beside it in this archive; the game cannot load "
                           "it [AR210]\n" +
                           pk3 +
                           ":scripts/other.arena:2: warning: map \"other\" has no "
                           "\"levelshots/other.tga\" or .jpg; the menu shows its placeholder "
                           "picture [AR315]\n" +
                           "2 arena files checked: 2 errors, 1 warning\n");
}

TEST_F(CheckCommand, AMisplacedArenaFileIsTheOneErrorOfAnArchiveThatListsNone) {
    // The only arena text ends in ".arena.txt", so the menu lists nothing from this archive. Two
    // findings could say so, and the more exact one is to stand alone.
    const auto pk3 = putZip(
        "mp_forest.pk3", {{"maps/mp_forest.bsp", "IBSP"}, {"scripts/mp_forest.arena.txt", kBeach}});
    const auto run = runCli({"check", "--quiet", pk3});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("[AR318]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[AR316]"), std::string::npos) << run.out; // said once, with its fix
    // Left out, it leaves the archive's own error to say that the menu lists nothing from it.
    const auto ignored = runCli({"check", "--quiet", "--ignore=AR318", pk3});
    EXPECT_EQ(ignored.status, 1);
    EXPECT_NE(ignored.out.find("[AR316]"), std::string::npos) << ignored.out;
}

TEST_F(CheckCommand, ArchivesTheGameDoesNotLoadAreNamedWithTheFix) {
    // A complete map with arena, .bsp and levelshot, so that the name of the archive is the only
    // thing left to report in each case below.
    const testsupport::ZipEntries forest{
        {"maps/mp_forest.bsp", "IBSP"},
        {"levelshots/mp_forest.jpg", "JFIF"},
        {"scripts/mp_forest.arena", "{\nmap mp_forest\nlongname Forest\ntype wolfmp\n}\n"}};
    const std::string rename = ": error: a zip archive, but its name does not end in .pk3: the "
                               "game loads only .pk3 files and reads nothing from it; rename it "
                               "to ";
    // A zip given by name, a pk3 under an arena file's name, and a zip in a folder.
    for (const auto& [name, renamed] : {std::pair{"given/mp_forest.zip", "mp_forest.pk3"},
                                        std::pair{"given/mp_forest.arena", "mp_forest.pk3"},
                                        std::pair{"given/mp_forest", "mp_forest.pk3"}}) {
        const auto zip = putZip(name, forest);
        // All three names must lead to the same new name: ".zip" and ".arena" are replaced, and a
        // name without an ending gets .pk3 added. --quiet drops the summary, so the one finding is
        // the whole output.
        const auto run = runCli({"check", "--quiet", zip});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.out,
                  zip + rename + renamed + " (what it holds is checked as if it were) [AR320]\n")
            << name;
        fs::remove(zip);
    }
    // A zip of no entry is its end record alone: a zip all the same, not arena text.
    const auto empty =
        put("given/empty.arena", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // The input is the 4-byte signature and 18 zero bytes, together the 22 bytes of an end record
    // with no entries and no comment. Its name ends in .arena, so the content has to decide what
    // it is.
    EXPECT_NE(runCli({"check", "--quiet", empty}).out.find(rename + "empty.pk3"),
              std::string::npos);
    // The ending is recognised in capitals too, and the suggested name keeps the case of the rest:
    // MP_Forest.ZIP becomes MP_Forest.pk3. The summary shows that the arena inside was checked
    // despite the wrong name.
    const auto inFolder = putZip("release/MP_Forest.ZIP", forest);
    const auto walked = runCli({"check", path("release")});
    EXPECT_EQ(walked.out, inFolder + rename +
                              "MP_Forest.pk3 (what it holds is checked as if it were) [AR320]\n"
                              "1 arena file checked: 1 error, 0 warnings\n");

    // An unzipped pk3: a folder the game reads nothing from.
    put("unzipped/mp_forest.pk3/scripts/mp_forest.arena", kBeach);
    // AR211 is ignored because the arena text names the map beach while the file is
    // mp_forest.arena. What remains is the one error about the folder.
    const auto folderRun = runCli({"check", "--quiet", "--ignore=AR211", path("unzipped")});
    EXPECT_EQ(folderRun.status, 1);
    EXPECT_EQ(folderRun.out, path("unzipped/mp_forest.pk3") +
                                 ": error: a folder, not an archive: the game loads .pk3 zip "
                                 "archives only and reads nothing from a folder; zip what is in "
                                 "it (scripts/ and maps/ at the top, not the folder itself) into "
                                 "mp_forest.pk3 [AR321]\n");
}

TEST_F(CheckCommand, GithubFormatGivesOneWorkflowCommandPerFinding) {
    // The comma in the file name and the percent sign in the type are there to be escaped. The
    // value in quotes starts at column 7 of its line, one after the opening quote.
    const auto file = put("a,b.arena", "{\nmap beach\nlongname \"x\"\ntype \"50%\"\n}\n");
    const auto pk3 = putZip("beach.pk3", {{"maps/beach.bsp", "IBSP"},
                                          {"levelshots/beach.jpg", "JFIF"},
                                          {"scripts/beach.arena", kOther}});
    const auto run = runCli({"check", "--format=github", "--ignore=AR211", file, pk3});
    EXPECT_EQ(run.status, 1);
    // Builds the expected form of the path. In a workflow command a comma separates properties and
    // a colon is part of the closing "::", so neither may stand bare in the file name. After a
    // replacement the search goes on at the "%" just written, which matches neither character, so
    // the loop moves forward. A Windows drive letter brings a colon as well.
    std::string escapedFile = file;
    for (std::size_t at = 0; (at = escapedFile.find_first_of(":,", at)) != std::string::npos;) {
        escapedFile.replace(at, 1, escapedFile[at] == ':' ? "%3A" : "%2C");
    }
    std::string escapedPk3 = pk3;
    for (std::size_t at = 0; (at = escapedPk3.find(':', at)) != std::string::npos;) {
        escapedPk3.replace(at, 1, "%3A");
    }
    // The file's name keeps its comma escaped, the message its percent sign; a finding in an
    // archive's entry is on the archive without a line, its entry and line named in the message,
    // as an annotation points at lines of files of the repository.
    EXPECT_EQ(run.out, "::error file=" + escapedFile +
                           ",line=4,col=7,title=AR212::type \"50%25\" holds none of wolfmp, "
                           "wolfsw, wolfcp; the map is listed under no game type\n"
                           "::error file=" +
                           escapedPk3 +
                           ",title=AR210::scripts/beach.arena:2:5: map \"other\" has no "
                           "\"maps/other.bsp\" beside it in this archive; the game cannot load it\n"
                           "::warning file=" +
                           escapedPk3 +
                           ",title=AR315::scripts/beach.arena:2: map \"other\" has no "
                           "\"levelshots/other.tga\" or .jpg; the menu shows its placeholder "
                           "picture\n"
                           "::warning file=" +
                           escapedPk3 +
                           ",title=AR303::maps/beach.bsp: no arena file the menu loads names the "
                           "map \"beach\"; the menu does not list it\n");
}

// The style is passed in, so the rules for both systems are tested on either one. Only the calls
// at the end leave it out and depend on the system the test runs on.
TEST(SarifUri, PathsAreUriReferencesOfEachSystem) {
    using cli::PathStyle;
    // Under posix a backslash is an ordinary character and becomes %5C; under windows it is a
    // separator and becomes "/". Bytes outside ASCII are encoded one by one, so é gives %C3%A9,
    // and a byte that is not UTF-8, FF, gives %FF. A Windows path with a root but no drive,
    // \maps\x.arena, gets no file: scheme.
    struct Case {
        PathStyle style;
        std::string_view path, uri;
    };
    // A relative name stays relative, with what could pass for a drive or a scheme encoded; an
    // absolute one is a file: URI, a Windows server's name its host.
    constexpr Case cases[] = {
        {PathStyle::posix, "release/mp forest.pk3", "release/mp%20forest.pk3"},
        {PathStyle::posix, "c::d.arena", "c%3A%3Ad.arena"},
        {PathStyle::posix, "a:b.arena", "a%3Ab.arena"},
        {PathStyle::posix, "p\\q.arena", "p%5Cq.arena"},
        {PathStyle::posix, "/tmp/a#b?.arena", "file:///tmp/a%23b%3F.arena"},
        {PathStyle::posix, "/tmp/caf\xC3\xA9 \xFF.arena", "file:///tmp/caf%C3%A9%20%FF.arena"},
        {PathStyle::windows, "C:\\x", "file:///C:/x"},
        {PathStyle::windows, "c:/maps\\caf\xC3\xA9.arena", "file:///c:/maps/caf%C3%A9.arena"},
        {PathStyle::windows, "\\\\server\\share\\x", "file://server/share/x"},
        {PathStyle::windows, "//server/share/a b", "file://server/share/a%20b"},
        {PathStyle::windows, "\\\\?\\C:\\x", "file:///C:/x"},
        {PathStyle::windows, "\\\\?\\UNC\\server\\share\\x", "file://server/share/x"},
        {PathStyle::windows, "p\\q.arena", "p/q.arena"},
        {PathStyle::windows, "a:b.arena", "a%3Ab.arena"},
        {PathStyle::windows, "\\maps\\x.arena", "/maps/x.arena"},
    };
    for (const auto& [style, path, uri] : cases) {
        EXPECT_EQ(cli::uriOfPath(path, style), uri) << path;
    }
#ifdef _WIN32
    EXPECT_EQ(cli::uriOfPath("C:\\x"), "file:///C:/x");
#else
    EXPECT_EQ(cli::uriOfPath("c::d"), "c%3A%3Ad");
#endif
}

TEST_F(CheckCommand, WalksAFolderInSortedOrder) {
    // Written in the order b, a, c, while the report must come in the order a, c, with b giving no
    // finding. So neither the order of creation nor that of the file system may show through.
    put("maps/b/beach.arena", kBeach);
    const auto bad = put("maps/a/bad.arena", "map beach\n");
    put("maps/readme.txt", "not an arena");
    // Capitals in .PK3, Scripts and .Arena must not hide the archive or its entry from the walk.
    // With b/beach.arena and a/bad.arena it makes the 3 files counted; readme.txt is passed over.
    const auto pk3 = putZip("maps/c/other.PK3", {{"Scripts/Other.Arena", kOther}});
    const auto run = runCli({"check", path("maps")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              bad +
                  ":1:1: error: the file must start with \"{\", not \"map\"; the game ignores "
                  "the whole file [AR107]\n" +
                  pk3 +
                  ":Scripts/Other.Arena:2:5: error: map \"other\" has no \"maps/other.bsp\" "
                  "beside it in this archive; the game cannot load it [AR210]\n" +
                  pk3 +
                  ":Scripts/Other.Arena:2: warning: map \"other\" has no "
                  "\"levelshots/other.tga\" or .jpg; the menu shows its placeholder picture "
                  "[AR315]\n" +
                  "3 arena files checked: 2 errors, 1 warning\n");
}

TEST_F(CheckCommand, LooseFilesOfAGameFolderAreSearchedWithItsPk3Files) {
    putZip("Main/beach.pk3", {{"scripts/beach.arena", kBeach},
                              {"maps/beach.bsp", "IBSP"},
                              {"levelshots/beach.tga", "TGA"}});
    // The loose copy loses to the pk3 file in retail and wins in iortcw; the loose map and
    // levelshot serve the loose arena file of its own.
    const auto loose =
        put("Main/scripts/beach.arena", "{\nmap \"beach\"\nlongname Loose\ntype wolfmp }");
    // This arena finds its .bsp and its levelshot as loose files in the same game folder, so it
    // gives no finding. The file is called omaha while the map is "other", which is why AR211 is
    // ignored.
    put("Main/scripts/omaha.arena", kOther);
    put("Main/maps/other.bsp", "IBSP");
    put("Main/levelshots/other.jpg", "JPG");
    const auto run = runCli({"check", "--ignore=AR211", path("Main")});
    // The two copies of scripts/beach.arena count as one file, so with omaha.arena the total is 2.
    // Each copy gets a warning for the build in which it loses, and warnings alone leave the
    // status at 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loose +
                           ": warning: replaced by beach.pk3, whose copy the game reads instead "
                           "(retail) [AR312]\n" +
                           path("Main/beach.pk3") +
                           ":scripts/beach.arena: warning: replaced by the loose file "
                           "scripts/beach.arena outside the pk3 files, whose copy the game reads "
                           "instead (iortcw) [AR312]\n"
                           "2 arena files checked: 0 errors, 2 warnings\n");
}

TEST_F(CheckCommand, ReadsFilesAndArchivesBelowAFolderNamedOutsideTheCodePage) {
    using testsupport::kNameOutsideCodePage;
    // The files are written through fs::path instead of put(), because put() goes through a narrow
    // string, and on Windows a name outside the code page does not survive that. The command gets
    // the name as UTF-8 and has to convert it in the same way.
    const auto maps = folder.path() / base::pathFromUtf8(kNameOutsideCodePage);
    fs::create_directory(maps);
    std::ofstream(maps / "beach.arena", std::ios::binary) << kBeach;
    testsupport::writeZip(maps / "beach.pk3", {{"maps/beach.bsp", "IBSP"},
                                               {"levelshots/beach.tga", "TGA"},
                                               {"scripts/beach.arena", kBeach}});
    const auto run =
        runCli({"check", folder.path().string() + "/" + std::string(kNameOutsideCodePage)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 arena files checked: 0 errors, 0 warnings\n");
}

TEST_F(CheckCommand, CountsTheArenaLimitAcrossAllPaths) {
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "{ map beach type wolfmp longname x }\n";
    }
    const auto second = put("two/beach.arena", many);
    const auto run = runCli({"check", put("one/beach.arena", many), second});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(second + ":25:1: error: the game keeps 64 arenas"), std::string::npos)
        << run.out;
}

TEST_F(CheckCommand, PathThatCannotBeReadGivesStatus2) {
    const auto missing = path("missing.arena");
    const auto run = runCli({"check", put("beach.arena", kBeach), missing});
    // The first path is read without findings, and still the one that cannot be read sets the
    // status. The reason goes to standard error, while the summary on standard output only counts
    // it.
    EXPECT_EQ(run.status, 2);
#ifdef _WIN32
    // In Windows' own words for ERROR_FILE_NOT_FOUND, as the window gives them.
    const auto reason = base::systemMessage(std::error_code(2, std::system_category()));
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(run.err, "rtcw-arena: cannot read " + missing + ": " + reason + "\n");
    EXPECT_NE(run.out.find("1 arena file checked: 0 errors, 0 warnings, 1 unreadable"),
              std::string::npos)
        << run.out;
}

TEST_F(CheckCommand, CheckNeedsAPath) {
    const auto run = runCli({"check"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("PATH is required"), std::string::npos) << run.err;
}

// Hostile input: each gets a clear message, and nothing is written anywhere.
TEST_F(CheckCommand, JsonHoldsEveryFindingWhereItIsAndTheTotals) {
    const auto pk3 =
        putZip("beach.pk3", {{"maps/beach.bsp", "IBSP"}, {"scripts/beach.arena", kOther}});
    const auto missing = path("missing.arena");
    // Without the findings about levelshots and the map no arena names, which are not the point.
    const auto run = runCli({"check", "--format=json", "--ignore=AR303,AR315",
                             put("beach.arena", kBeach), pk3, missing});
    // The run has both an error, which alone would give 1, and an unreadable path: 2 wins.
    // Standard output must still be one whole JSON document.
    EXPECT_EQ(run.status, 2);
    const auto report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report["findings"].size(), 2u) << run.out;
    // Compared as a whole object, so an added or missing key fails the test. nlohmann reads the
    // outer list of name and value pairs as an object, and the list of three strings under
    // "builds" as an array.
    const nlohmann::json expected{
        {"file", pk3},
        {"entry", "scripts/beach.arena"},
        {"line", 2},
        {"column", 5},
        {"severity", "error"},
        {"code", "AR210"},
        {"message", "map \"other\" has no \"maps/other.bsp\" beside it in this archive; the game "
                    "cannot load it"},
        {"builds", {"retail", "iortcw", "iortcw-arm"}},
    };
    EXPECT_EQ(report["findings"][0], expected);
    // kOther is saved here inside beach.arena, so its map "other" also differs from the file's
    // name: one text gives both the error and the warning.
    EXPECT_EQ(report["findings"][1]["code"], "AR211");
    EXPECT_EQ(report["findings"][1]["severity"], "warning");
    EXPECT_EQ(
        report["totals"],
        nlohmann::json::parse(R"({"files": 2, "errors": 1, "warnings": 1, "unreadable": 1})"));
    EXPECT_EQ(report["version"], 1);
    EXPECT_EQ(report["tool"],
              nlohmann::json::parse(R"({"name": "rtcw-arena", "version": "1.00"})"));
    EXPECT_EQ(report["statistics"], nlohmann::json::parse(R"({"AR210": 1, "AR211": 1})"));
    // ASSERT and not EXPECT, since the lines below read element 0, which has to exist.
    ASSERT_EQ(report["unreadable"].size(), 1u);
    EXPECT_EQ(report["unreadable"][0]["path"], missing);
    EXPECT_FALSE(report["unreadable"][0]["reason"].get<std::string>().empty());
    // The unreadable path is still told on standard error, for the person at the terminal.
    EXPECT_NE(run.err.find("rtcw-arena: cannot read " + missing), std::string::npos);
}

#ifndef _WIN32
TEST_F(CheckCommand, JsonKeepsANameThatIsNotUtf8ExactBesideItsDisplayForm) {
    // A file name in Latin-1, as an old archive or disk may hold it: "caf\xE9\\x.arena".
    const auto file = put("caf\xE9\\x.arena", "");
    const auto run = runCli({"check", "--format=json", file});
    const auto finding = nlohmann::json::parse(run.out)["findings"].at(0);
    EXPECT_EQ(finding["file"], folder.path().string() + "/caf\xEF\xBF\xBD\\x.arena"); // U+FFFD
    // In file_bytes the byte becomes \xE9 and the name's own backslash is doubled, so the two
    // cannot be mistaken for each other and the exact name can be got back. The display form in
    // "file" has lost that byte.
    EXPECT_EQ(finding["file_bytes"], folder.path().string() + "/caf\\xE9\\\\x.arena");
    EXPECT_FALSE(nlohmann::json::parse(run.out)["findings"].at(0).contains("entry_bytes"));
}
#endif

TEST_F(CheckCommand, JsonLinksAFindingToTheOtherPlaceItNames) {
    const auto pk3 = putZip("pack.pk3", {{"maps/beach.bsp", "IBSP"},
                                         {"levelshots/beach.jpg", "JFIF"},
                                         {"scripts/a.arena", kBeach},
                                         {"scripts/b.arena", kBeach}});
    const auto run = runCli({"check", "--format=json", "--ignore=AR211", pk3});
    const auto findings = nlohmann::json::parse(run.out)["findings"];
    // Both entries define the map beach, and one finding covers the pair: it is reported on
    // b.arena and points back to a.arena. "related" holds the line of the map but no column.
    ASSERT_EQ(findings.size(), 1u) << run.out;
    EXPECT_EQ(findings[0]["code"], "AR313");
    EXPECT_EQ(findings[0]["entry"], "scripts/b.arena");
    EXPECT_EQ(findings[0]["related"],
              (nlohmann::json{{"file", pk3}, {"entry", "scripts/a.arena"}, {"line", 2}}));
}

TEST_F(CheckCommand, StatisticsCountTheFindingsOfEachCode) {
    // --quiet drops the summary but not the table asked for with --statistics. The empty a.arena
    // gives AR109 and kOther in b.arena gives AR211, listed in the order of their codes.
    const auto run =
        runCli({"check", "--quiet", "--statistics", put("a.arena", ""), put("b.arena", kOther)});
    EXPECT_NE(run.out.find("     1  AR109  the file holds no arena\n"
                           "     1  AR211  map differs from the file's own name\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CheckCommand, JsonNamesAFindingAboutAWholeFileWithoutLineOrEntry) {
    // The option's value is given as a separate argument here, while other tests join it with "=".
    // Missing places must be null and not left out, so a reader of the JSON finds the same keys in
    // each finding.
    const auto run = runCli({"check", "--format", "json", put("empty.arena", "")});
    const auto finding = nlohmann::json::parse(run.out)["findings"].at(0);
    EXPECT_TRUE(finding["line"].is_null());
    EXPECT_TRUE(finding["column"].is_null());
    EXPECT_TRUE(finding["entry"].is_null());
    EXPECT_EQ(finding["code"], "AR109");
}

TEST_F(CheckCommand, BuildsNameTheirFindingsAndChooseWhichCount) {
    // The retail build keeps the first "map", iortcw the last: "my beach", which cannot start.
    const auto file =
        put("beach.arena", "{\nmap beach\nMAP \"my beach\"\ntype wolfmp longname x }");
    // MAP and map are the same key, so the arena has two values for it. With AR224 and AR211
    // ignored, only the result of each build's choice is left: "beach" is a usable name, "my
    // beach" is not.
    const auto all = runCli({"check", "--ignore=AR224,AR211", file});
    EXPECT_EQ(all.status, 1);
    // The text says "(iortcw)", yet the run for iortcw-arm alone further down gives an error too.
    // Column 6 is the first letter inside the quotes.
    EXPECT_EQ(all.out,
              file + ":3:6: error: map \"my beach\" holds a blank: the map command reads "
                     "the name as \"my\"; the menu lists it but cannot start it (iortcw) [AR209]\n"
                     "1 arena file checked: 1 error, 0 warnings\n");
    // The summary names the builds only when they were chosen with --builds; the run above, with
    // the default, leaves them out.
    const auto retail = runCli({"check", "--ignore=AR224,AR211", "--builds=retail", file});
    EXPECT_EQ(retail.status, 0);
    EXPECT_EQ(retail.out, "1 arena file checked for retail: 0 errors, 0 warnings\n");
    // Alone, a build's findings need no suffix; in JSON they name it all the same.
    const auto arm =
        runCli({"check", "--ignore=AR224,AR211", "--builds=iortcw-arm", "--format=json", file});
    EXPECT_EQ(arm.status, 1);
    const auto report = nlohmann::json::parse(arm.out);
    EXPECT_EQ(report["builds"], nlohmann::json::parse(R"(["iortcw-arm"])"));
    ASSERT_EQ(report["findings"].size(), 1u) << arm.out;
    EXPECT_EQ(report["findings"][0]["builds"], nlohmann::json::parse(R"(["iortcw-arm"])"));
    // One wrong name in the list refuses the whole command, although "retail" before it is valid.
    const auto unknown = runCli({"check", "--builds=retail,arm", file});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--builds: takes retail, iortcw or iortcw-arm, with commas "
                               "between them, not 'arm'"),
              std::string::npos)
        << unknown.err;
}

// One run of the check with given options on one of three texts. An empty list of fragments means
// that standard output must be empty, and summary says whether the closing count is expected.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> options;
    const char* file; // "warnings", "error" or "clean", the texts below
    int status;
    std::vector<std::string> fragments; // parts of standard output
    bool summary = true;
};

// GoogleTest finds this function by its name and the namespace of the type, and prints the case's
// name when a test fails.
void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.name;
}

// One file whose map differs from its name (a warning, AR211) and lacks a longname (AR206).
const std::string kWarningsOnly = "{\nmap other\ntype wolfmp\n}\n";
// Its only finding is AR212, so ignoring that code leaves nothing to report.
const std::string kOneError = "{\nmap beach\nlongname x\ntype ffa\n}\n";

// --strict judges what is left after --ignore: with both AR211 and AR206 ignored, the same file
// passes. The codes may be given by comma or by repeating the option, and in lower case. --strict
// must not change the status of a file without findings.
const OutcomeCase kOutcomes[] = {
    {"WarningsAlone", {}, "warnings", 0, {":2:5: warning:", ":1:1: warning:", "2 warnings"}},
    {"WarningsUnderStrict", {"--strict"}, "warnings", 1, {"2 warnings"}},
    {"ErrorUnderStrict", {"--strict"}, "error", 1, {"1 error"}},
    {"CleanUnderStrict", {"--strict"}, "clean", 0, {"0 errors, 0 warnings"}},
    {"StrictWithTheWarningsIgnored",
     {"--strict", "--ignore=AR211", "--ignore", "ar206"},
     "warnings",
     0,
     {"1 arena file checked: 0 errors, 0 warnings"}},
    {"IgnoredCodesByComma", {"--ignore=AR206,AR211"}, "warnings", 0, {"0 warnings"}},
    {"IgnoringTheErrorPasses", {"--ignore=AR212"}, "error", 0, {"0 errors"}},
    {"QuietLeavesOutTheSummary", {"-q"}, "warnings", 0, {":2:5: warning:"}, false},
    {"QuietAndCleanSaysNothing", {"--quiet", "--strict"}, "clean", 0, {}, false},
};

// CheckCommand is already derived from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CheckOutcome : public CheckCommand, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(CheckOutcome, ExitStatusAndOutputFollowTheOptions) {
    const auto& c = GetParam();
    const std::string file = c.file;
    auto arguments = std::vector<std::string>{"check"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // The file is called beach.arena in each case, because kWarningsOnly gets its AR211 from its
    // map "other" not matching that name. Any text other than "warnings" and "error" selects
    // kBeach, so a misspelt choice in the table would run as "clean".
    arguments.push_back(put("beach.arena", file == "warnings" ? kWarningsOnly
                                           : file == "error"  ? kOneError
                                                              : kBeach));
    const auto run = runCli(arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    for (const auto& fragment : c.fragments) {
        EXPECT_NE(run.out.find(fragment), std::string::npos) << run.out;
    }
    // The words " checked: " stand in the summary only, so finding them tells whether it was
    // printed.
    EXPECT_EQ(run.out.find(" checked: ") != std::string::npos, c.summary) << run.out;
    if (c.fragments.empty()) {
        EXPECT_EQ(run.out, "");
    }
}

// GoogleTest takes only letters, digits and underscores in these names and wants each one once,
// which the names in the table have to keep to.
INSTANTIATE_TEST_SUITE_P(Cases, CheckOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// terminal and noColor are what the program is told about its surroundings, option is what the
// user asks for.
struct ColorCase {
    const char* name;
    bool terminal, noColor;
    const char* option; // null: none
    bool colored;
};

TEST_F(CheckCommand, ColoursTheSeverityOnlyWhereItIsWanted) {
    // Without an option, colour needs a terminal and no NO_COLOR setting. An explicit "always" or
    // "never" overrules both, and "auto" acts as if no option were given.
    const ColorCase cases[] = {
        {"Terminal", true, false, nullptr, true},
        {"Pipe", false, false, nullptr, false},
        {"TerminalWithNoColor", true, true, nullptr, false},
        {"TerminalNever", true, false, "--color=never", false},
        {"PipeAlways", false, false, "--color=always", true},
        {"NoColorAlways", false, true, "--color=always", true},
        {"TerminalAuto", true, false, "--color=auto", true},
    };
    const auto file = put("beach.arena", kOneError);
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"check"};
        if (c.option) {
            arguments.push_back(c.option);
        }
        arguments.push_back(file);
        // The surroundings are passed in as values, so the result does not depend on where the
        // tests run or on the variables set there.
        cli::ProgramEnvironment environment;
        environment.outIsTerminal = c.terminal;
        environment.noColorSet = c.noColor;
        const auto run = runCli(arguments, environment);
        EXPECT_EQ(run.out.find("\x1b[1;31merror:\x1b[0m") != std::string::npos, c.colored)
            << c.name << ": " << run.out;
        // Looks for a bare escape byte besides the full sequence above: without colour not even a
        // reset code may be left in the output.
        EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.colored) << c.name;
        EXPECT_EQ(run.status, 1);
    }
}

// For inputs that are damaged or made to mislead. A test writes its files, calls snapshot(), then
// runs the check; TearDown compares the folder with the snapshot. Without the call, before stays
// empty and the comparison fails on the test's own files. Only paths are compared, so a new,
// removed or renamed file is noticed, a change of content is not.
class HostileInput : public CheckCommand {
  protected:
    void TearDown() override { EXPECT_EQ(listing(), before) << "the check changed the folder"; }
    std::vector<fs::path> listing() const {
        std::vector<fs::path> all;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            all.push_back(entry.path());
        }
        // A directory iterator gives entries in no fixed order, so two listings can be compared
        // only after sorting.
        std::sort(all.begin(), all.end());
        return all;
    }
    void snapshot() { before = listing(); }
    std::vector<fs::path> before;
};

TEST_F(HostileInput, CorruptOrTruncatedZipCannotBeRead) {
    // 5000 filler bytes end in the signature of an end record with nothing behind it, so the
    // search succeeds but the record has no fields. The second file is a real archive cut in half,
    // which loses the end record and is found unreadable in another way; its reason is left open
    // below.
    const auto garbage = put("garbage.pk3", std::string(5000, '\x9C') + "PK\x05\x06");
    testsupport::writeZip(path("whole.pk3"), {{"scripts/beach.arena", kBeach}});
    const auto whole = testsupport::readBytes(path("whole.pk3"));
    const auto truncated = put("truncated.pk3", whole.substr(0, whole.size() / 2));
    snapshot();
    const auto run = runCli({"check", garbage, truncated});
    EXPECT_EQ(run.status, 2);
    // The end record's fields lie past the end of the file, where the retail build's reads leave
    // whatever was on its stack: no archive to count on.
    EXPECT_NE(run.err.find("cannot read " + garbage + ": not a zip archive"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cannot read " + truncated + ": "), std::string::npos) << run.err;
}

// Two archives of one folder unreadable for the same reason are two unreadable files, each named:
// the reason alone does not make them one.
TEST_F(HostileInput, EachArchiveOfAFolderUnreadableAlikeIsNamed) {
    const auto first = put("main/a.pk3", std::string(5000, '\x9C'));
    const auto second = put("main/b.pk3", std::string(5000, '\x9C'));
    snapshot();
    // Only the folder is given, so the archives are found by the walk, and both must still be told
    // by their own path.
    const auto run = runCli({"check", path("main")});
    EXPECT_EQ(run.status, 2);
    for (const auto& pk3 : {first, second}) {
        EXPECT_NE(run.err.find("cannot read " + pk3 + ": not a zip archive"), std::string::npos)
            << run.err;
    }
    EXPECT_NE(run.out.find("2 unreadable"), std::string::npos) << run.out;
}

TEST_F(HostileInput, EntryClaimingHundredsOfMegabytesIsRefusedUnread) {
    testsupport::writeZip(path("plain.pk3"), {{"scripts/beach.arena", kBeach}});
    auto bytes = testsupport::readBytes(path("plain.pk3"));
    // The archive is small and sound except for the stated size. Status 1 and the message with
    // 500000000 show that the number in the directory is enough to refuse the entry, before
    // anything of that size is unpacked.
    testsupport::claimUnpackedSize(bytes, 500'000'000);
    const auto big = put("big.pk3", bytes);
    snapshot();
    const auto run = runCli({"check", big});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(big + ":scripts/beach.arena: error: the entry is 8192 bytes or more "
                                 "(the archive states 500000000)"),
              std::string::npos)
        << run.out << run.err;
}

TEST_F(HostileInput, EntryNamesLeadingOutOfTheArchiveAreNotRead) {
    // The archive sits in sub/ so that a "../escape.arena" written next to it would land in the
    // temporary folder, where TearDown's listing would show it. The first three names leave the
    // archive by "..", by ".." behind a real folder, and by a root. The last stays inside and only
    // carries a terminal code.
    const auto pk3 = putZip("sub/escape.pk3", {{"../escape.arena", kBeach},
                                               {"scripts/../../escape.arena", kBeach},
                                               {"/etc/escape.arena", kBeach},
                                               {"scripts/\x1b[2J.arena", kOther}});
    snapshot();
    const auto run = runCli({"check", pk3});
    EXPECT_EQ(run.status, 1);
    for (const auto* name :
         {"../escape.arena", "scripts/../../escape.arena", "/etc/escape.arena"}) {
        EXPECT_NE(run.out.find(pk3 + ":" + name +
                               ": error: the entry's name leads out of the archive (\"..\" or a "
                               "root); it is not read [AR301]"),
                  std::string::npos)
            << run.out;
    }
    // The entry with a terminal escape in its name is checked, and the escape never printed.
    EXPECT_NE(run.out.find(".arena:2:5: error: map \"other\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
}

TEST_F(HostileInput, KeysAndFileNamesCannotSteerTheTerminalOrForgeALine) {
    // A key that clears the screen, given twice so that a finding names it.
    const std::string clear = "\x1b[2J\x1b[H";
    const auto arena =
        "{ map beach type wolfmp longname x \"" + clear + "\" 1 \"" + clear + "\" 2 }";
    // The same text is checked loose and inside an archive, since the two are reported under
    // different kinds of path.
    std::vector<std::string> paths{
        put("beach.arena", arena),
        putZip("beach.pk3", {{"maps/beach.bsp", "IBSP"}, {"scripts/beach.arena", arena}})};
#ifndef _WIN32
    // A file name holding a line end, meant to add a line of its own to the report.
    paths.push_back(put("x.arena\nforged.arena:1: error: forged", "{ map x }"));
    // An archive's name in the message of a finding about another archive (a map defined twice).
    const std::string twice = "{ map beach type wolfmp longname x }";
    // Both archives define the map beach, so the finding on b.pk3 has to name the other archive,
    // whose name holds the codes. Windows allows neither control characters nor line ends in file
    // names, which is why this part is left out there.
    putZip("folder/z" + clear + ".pk3", {{"maps/beach.bsp", "IBSP"}, {"scripts/one.arena", twice}});
    putZip("folder/b.pk3", {{"scripts/two.arena", twice}});
    paths.push_back(path("folder"));
#endif
    snapshot();
    auto arguments = paths;
    arguments.insert(arguments.begin(), "check");
    const auto run = runCli(arguments);
    // Both streams are searched, as names may appear in findings and in error messages. "forged"
    // may appear inside a line but not at the start of one.
    for (const auto& text : {run.out, run.err}) {
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_EQ(text.find("\nforged"), std::string::npos) << text;
    }
    EXPECT_NE(run.out.find("\\e[2J\\e[H is given 2 times"), std::string::npos) << run.out;
    // Column 48 is the opening quote of the key's second copy. The first copy's quote is at 36,
    // its 7 bytes take 37 to 43, the closing quote is at 44, and " 1 " fills 45 to 47. The escape
    // bytes are thus counted in the column, though they are shown as \e.
    EXPECT_NE(run.out.find("beach.pk3:scripts/beach.arena:1:48: warning: \\e[2J\\e[H is given"),
              std::string::npos)
        << run.out;
#ifndef _WIN32
    EXPECT_NE(run.out.find("also defined at z\\e[2J\\e[H.pk3:scripts/one.arena:1"),
              std::string::npos)
        << run.out;
#endif
}

TEST_F(HostileInput, BinaryGarbageGetsFindingsNotACrash) {
    std::string garbage;
    // The bytes look random but are the same in each run: 13, 252, 235 and so on. As 7919 is odd,
    // each stretch of 256 steps yields each byte value once, zero and control bytes included. 8000
    // bytes stay below the 8192 at which an entry is refused unread, so the parser really gets
    // them.
    for (int i = 0; i < 8000; ++i) {
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    }
    const auto file = put("garbage.arena", garbage);
    const auto pk3 = putZip("garbage.pk3", {{"scripts/garbage.arena", garbage}});
    snapshot();
    const auto run = runCli({"check", file, pk3});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("2 arena files checked"), std::string::npos) << run.out;
}

} // namespace

#ifndef _WIN32
namespace {

/// Only regular files are read or written: anything else is turned away at once, never waited on.
class OtherFileTypes : public CheckCommand {
  protected:
    // The parent folder must exist already, as mkfifo does not make it; put() does so where a test
    // needs one. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    std::string fifo(const std::string& name) const {
        EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0) << name;
        return path(name);
    }
    // The common end of the messages of check and write, which both have to turn such files away
    // in the same words.
    static constexpr const char* kRefused = ": not a regular file (a FIFO, a socket or a device)";
};

TEST_F(OtherFileTypes, CheckRefusesThemByNameAndGoesOn) {
    const auto arenaFifo = fifo("beach.arena");
    const auto pk3Fifo = fifo("beach.pk3");
    // Opening a FIFO for reading waits until something opens it for writing, and nothing does
    // here, so a check that simply opened it would hang the test. The ordinary file comes last to
    // show that the run goes on after three refusals.
    const auto run =
        runCli({"check", arenaFifo, pk3Fifo, "/dev/null", put("ok/beach.arena", kBeach)});
    EXPECT_EQ(run.status, 2);
    for (const auto& refused : {arenaFifo, pk3Fifo, std::string("/dev/null")}) {
        EXPECT_NE(run.err.find("rtcw-arena: cannot read " + refused + kRefused), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(run.out, "1 arena file checked: 0 errors, 0 warnings, 3 unreadable\n");
}

TEST_F(OtherFileTypes, AFolderPassesOverThem) {
    // Writing this file first also makes maps/, which the FIFO needs. The FIFO has a proper arena
    // name, so only its type can keep it out.
    put("maps/other/beach.arena", kBeach);
    fifo("maps/beach.arena");
    const auto run = runCli({"check", path("maps")});
    // Found by a walk, the FIFO is no error and is not counted as unreadable. Given by name, as in
    // the test before, the same kind of file gives status 2.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 arena file checked: 0 errors, 0 warnings\n");
}

TEST_F(OtherFileTypes, WriteRefusesThemAsATarget) {
    const auto target = fifo("beach.arena");
    for (const auto& refused : {target, std::string("/dev/null")}) {
        // Opening a FIFO for writing would wait for a reader. A refused target of write gives
        // status 1, where an unreadable input of check gives 2.
        const auto run = runCli({"write", refused});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "rtcw-arena: cannot write " + refused + kRefused + "\n");
    }
    // The target must still be the FIFO itself: a write that put a new file in place under the
    // same name would have turned it into a regular one.
    EXPECT_TRUE(fs::is_fifo(target));
}

} // namespace
#endif
