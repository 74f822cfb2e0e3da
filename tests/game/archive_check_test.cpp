/*
 * Runs the folder checker over archives held in memory and compares what it reports, turned into
 * lines of text, with the findings expected. FakeFolder gives game::checkGameFolder one
 * FolderArchive per table entry; the checker opens each through a callback that builds a
 * FakeReader, pulls names and bytes from it, and reports through callbacks that append to one
 * list. Most situations are rows of folderCases(), run by one parameterized test; those that need
 * big loops, a choice of builds or a filter on the findings are tests of their own. Where a whole
 * list is compared, the order of the findings counts too. A FakeFolder adds to its log and its
 * counter with each check, so they are read after a single check of a fresh folder.
 */
#include "game/archive_check.hpp"
#include "game/arena_check.hpp"
#include "game/build_names.hpp"

#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;

// The map's name stands on the text's second line, which is why findings about a map expect ":2:".
// The text ends in a line break, so several results joined together make one file of several
// arenas. For "beach" it is 55 bytes long.
std::string arenaFor(const std::string& map) {
    return "{\nmap \"" + map + "\"\nlongname \"Beach Landing\"\ntype \"wolfmp\"\n}\n";
}

/// One entry of an archive held in memory.
struct FakeEntry {
    // Lets a row give two, three or four values in braces. A row that needs a method but no stated
    // size passes {} in third place, as {"maps/a.bsp", "IBSP", {}, 14} does.
    FakeEntry(std::string name, std::string bytes, std::optional<std::uint64_t> stated = {},
              int method = 8)
        : name(std::move(name)), bytes(std::move(bytes)), stated(stated), method(method) {}

    // Kept as the row spells it, with its case and its "/" or "\", since findings print the name
    // that way and several rows test how such spellings are compared.
    std::string name;
    std::string bytes;
    // A value other than the real size plays an archive whose directory states a wrong one, larger
    // or smaller.
    std::optional<std::uint64_t> stated; // unset: the size of `bytes`
    // The zip method number told to the checker, 8 for deflated and 0 for stored. Nothing here is
    // really packed: `bytes` is what a read gives back, whatever the number.
    int method;
};

/// A problem in the words a row gives it (none for no words), as a reader would report it.
std::optional<pk3::ArchiveProblem> worded(const std::string& words) {
    // A look-up with no entry ends here as an empty string, so a table needs rows only for the
    // archives that have a problem.
    if (words.empty()) {
        return std::nullopt;
    }
    // Each worded problem has the same fault kind, so the words alone tell one from another; the
    // expected findings quote them as the row gives them.
    return pk3::ArchiveProblem{pk3::ArchiveFault::systemReading, 0, words};
}

// Plays an archive reader from a list of entries. It keeps references to the entries and to the
// log of reads, both owned by the FakeFolder, so that folder must outlive the reader and its lists
// must not be changed while the reader is in use.
class FakeReader final : public pk3::ArchiveReader {
  public:
    // `alike` is false for an archive the two unzip codes read differently; FakeFolder passes it
    // on the strength of its iortcwEntries table.
    FakeReader(const std::vector<FakeEntry>& entries, std::string directoryProblem,
               std::vector<std::string>& reads, bool alike = true)
        : entries_(entries), directoryProblem_(std::move(directoryProblem)), reads_(reads),
          alike_(alike) {}

    // Tells the checker whether one reading of the archive holds for both unzip codes. The rows
    // with an iortcwEntries item depend on a false here to have each reading checked.
    bool readsAlike() override { return alike_; }

    // Visits the entries in the order of the row and then returns the directory's problem, if it
    // has one.
    std::optional<pk3::ArchiveProblem>
    forEachEntry(const std::function<void(const pk3::ArchiveEntry&)>& visit) override {
        // The index goes out with each entry as its position, the number read() takes to find the
        // entry again. Names would not do for this, as two entries may share one.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto& entry = entries_[i];
            // With no stated size the real one is given, so an ordinary entry agrees with its
            // directory.
            visit({entry.name, entry.stated.value_or(entry.bytes.size()), entry.method, i});
        }
        // The problem comes after the visits, as with a directory that breaks off: an archive of
        // three entries with a problem has shown all three by then, and the finding says "past its
        // first 3 entries".
        return worded(directoryProblem_);
    }
    // Gives at most `limit` bytes of the entry at `position`, and logs its name.
    pk3::EntryBytes read(std::uint64_t position, std::size_t limit) override {
        // at() throws for a position outside the list, so a wrong position fails the test rather
        // than reading past the end.
        const auto& entry = entries_.at(position);
        // Logged before the content is looked at, so a read that fails is in the log as well.
        reads_.push_back(entry.name);
        // The content "damaged" is a signal and not text: an entry holding exactly that word fails
        // to unpack. A row that wants broken arena text has to use another word, such as "broken".
        if (entry.bytes == "damaged") {
            return {{}, pk3::ArchiveProblem{pk3::ArchiveFault::deflateDamaged}};
        }
        // Content shorter than the limit comes back whole and with no problem reported. So an
        // entry of 59 bytes that states 200 gives 59, and it is left to the checker to notice the
        // shortfall.
        return {entry.bytes.substr(0, limit), {}};
    }

  private:
    // A reference, so opening an archive of thousands of entries copies none of them.
    const std::vector<FakeEntry>& entries_;
    std::string directoryProblem_;
    // Shared by all readers of one folder, which puts the reads of several archives into one
    // sequence.
    std::vector<std::string>& reads_;
    bool alike_;
};

/// A folder of archives held in memory; check() reports each finding as one line,
/// "ARCHIVE:ENTRY:LINE: level: message", and records the entries read.
struct FakeFolder {
    // Archives by file name, in the order the row lists them, which need not be the order the game
    // searches them. A finding names its archive by the index in this list.
    std::vector<std::pair<std::string, std::vector<FakeEntry>>> archives;
    /// The archive of the folder's loose files, if any: its entries are the files' paths.
    std::optional<std::size_t> loose = std::nullopt;
    // Keyed by the archive's file name, as are the three tables below. The same problem is given
    // to either unzip code's reader.
    std::map<std::string, std::string> directoryProblems = {};
    /// Archives iortcw's unzip code reads otherwise than the retail build's: what it lists.
    std::map<std::string, std::vector<FakeEntry>> iortcwEntries = {};
    /// Of those, the ones the retail build cannot open at all, and why.
    std::map<std::string, std::string> retailCannotOpen = {};
    /// Of those, the ones it crashes loading, and why.
    std::map<std::string, std::string> retailCrashes = {};
    // Names of the entries read, from all archives together, in the order of the reads. It is not
    // emptied between checks.
    std::vector<std::string> reads = {};
    // How often the checker reported an arena file as checked. A file refused for its size counts
    // too, though it is not read.
    int checked = 0;

    // Returns the new archive's list of entries for the caller to fill. The reference holds only
    // until the next add(), because a growing vector may move its elements.
    std::vector<FakeEntry>& add(const std::string& fileName, std::vector<FakeEntry> entries = {}) {
        archives.emplace_back(fileName, std::move(entries));
        return archives.back().second;
    }

    // Hands the archives to the checker in their listed order and returns the findings as text, in
    // the order they were reported. Any stored problem or difference between the unzip codes takes
    // effect when the checker calls open or crashes.
    std::vector<std::string> check(game::BuildSet builds = game::BuildSet::all()) {
        std::vector<game::FolderArchive> folder;
        for (const auto& [name, entries] : archives) {
            game::FolderArchive archive;
            archive.fileName = name;
            // Each call makes a new reader, chosen by the unzip code asked for. The entries are
            // captured by reference and the name by value; `archives` must therefore stay as it is
            // until the check is over, while the name can be used as a key at any time.
            archive.open = [this, &entries = entries,
                            name = name](pk3::Unzip unzip) -> pk3::OpenedArchive {
                // Being listed in iortcwEntries is what marks an archive as read differently, even
                // when both lists hold the same entries.
                const auto other = iortcwEntries.find(name);
                const bool differs = other != iortcwEntries.end();
                // The refusal is for the retail code alone and is tested before any reader is
                // made. iortcw still opens the same archive, with the entries of its own list if
                // it has one.
                if (const auto refused = retailCannotOpen.find(name);
                    unzip == pk3::Unzip::retail && refused != retailCannotOpen.end()) {
                    return pk3::OpenedArchive::refused(*worded(refused->second));
                }
                // Retail gets the entries of `archives`, and the other unzip code gets those of
                // iortcwEntries where there are any. An archive without a listed problem gets an
                // empty string from directoryProblems[name], which adds that key to the map; this
                // is one reason a const FakeFolder cannot be checked.
                return {std::make_unique<FakeReader>(
                            differs && unzip != pk3::Unzip::retail ? other->second : entries,
                            directoryProblems[name], reads, !differs),
                        std::nullopt};
            };
            // Asked apart from open, so an archive can be given as one that crashes the retail
            // build and as one it cannot open, both at once.
            archive.crashes = [this, name = name](pk3::Unzip unzip) {
                const auto crash = retailCrashes.find(name);
                return unzip == pk3::Unzip::retail && crash != retailCrashes.end()
                           ? worded(crash->second)
                           : std::nullopt;
            };
            // The archive is not yet in the list, so the list's size is the index it is about to
            // get: with loose = 1 the second archive is marked. Moved below the push_back, this
            // would mark the one before it.
            archive.looseFiles = loose && folder.size() == *loose;
            folder.push_back(std::move(archive));
        }
        std::vector<std::string> lines;
        game::ArchiveReport report;
        // Writes a finding as archive, entry, line, level, message, builds and rule code. The
        // callbacks capture local variables by reference, which holds because the check runs to
        // its end inside this call.
        report.finding = [&](const game::ArchiveFinding& found) {
            // A finding that belongs to no single archive has no index and is written as
            // "(folder)".
            std::string line = found.archive ? archives[*found.archive].first : "(folder)";
            // A finding about the archive as a whole has no entry, and its line then starts like
            // "huge.pk3:0:", with the line number straight after the name.
            line += found.entry.empty() ? "" : ":" + found.entry;
            line += ":" + std::to_string(found.diagnostic.line);
            line += found.diagnostic.level == game::DiagnosticLevel::error ? ": error: "
                                                                           : ": warning: ";
            // The suffix is worked out against all builds, even when check() was asked about
            // fewer. The rule code comes last so that tests can pick findings by how they end.
            lines.push_back(line + found.diagnostic.message +
                            game::buildSuffix(found.diagnostic.builds, game::BuildSet::all()) +
                            " [" + found.diagnostic.code + "]");
        };
        // An unreadable archive becomes a line of its own. No row expects one, so where a whole
        // list is compared it makes the test fail instead of passing unseen.
        report.unreadable = [&](const game::ArchiveFinding&, const pk3::ArchiveProblem& problem) {
            lines.push_back("unreadable: " + pk3::describe(problem));
        };
        report.arenaFileChecked = [&] { ++checked; };
        // A new checker for each call, so no arena seen in one check can count as a duplicate in
        // the next.
        game::ArenaChecker checker;
        game::checkGameFolder(folder, checker, report, builds);
        return lines;
    }
};

/// A finding that holds `part` and ends in its rule code.
Matcher<const std::string&> has(const std::string& code, const std::string& part) {
    // Checks the part and the rule code but nothing between them. A row that cares which builds a
    // finding names must put that suffix into `part` or spell out the whole line.
    return AllOf(HasSubstr(part), EndsWith(" [" + code + "]"));
}

/// The three files of a map the menu lists with its picture.
std::vector<FakeEntry> mapFiles(const std::string& map) {
    // A pk3 with these three entries gives no findings by itself, so whatever a row reports comes
    // from what it changes or adds.
    return {{"maps/" + map + ".bsp", "IBSP"},
            {"levelshots/" + map + ".tga", "TGA"},
            {"scripts/" + map + ".arena", arenaFor(map)}};
}

/// The folder's own files outside its pk3 files, stored as they are.
std::vector<FakeEntry> stored(std::vector<FakeEntry> entries) {
    // Works on its own copy of the list, so the caller's entries keep their method.
    for (auto& entry : entries) {
        entry.method = 0;
    }
    return entries;
}

/// `text` filled up with blanks to `size` bytes.
std::string paddedTo(std::string text, std::size_t size) {
    // resize() would also cut a longer text, so `size` has to be at least the text's length. The
    // blanks land after the closing brace and change nothing in the arena.
    text.resize(size, ' ');
    return text;
}

/// A folder and what checking it finds, in the order found.
struct FolderCase {
    // Also becomes the test's name in GoogleTest, so it must be unique among the rows and made of
    // letters, digits and underscores.
    const char* name;
    // Holds the archives themselves, so each row stands alone and can be run or changed without
    // the others.
    FakeFolder folder;
    // Compared one by one with the lines reported, so an extra, missing or moved finding fails the
    // row. An empty list means the checker must find nothing.
    std::vector<Matcher<const std::string&>> findings;
    // Left unset, the count is not compared at all, which differs from expecting 0.
    std::optional<int> checked = std::nullopt; // the arena files checked, where it tells
    // Doubled braces at a row's `.reads` make the list inside the optional. Entries that must not
    // be read are tested by their absence here.
    std::optional<std::vector<std::string>> reads = std::nullopt; // the entries read, in order
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure, in place of
// a dump of the struct's bytes.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds the rows in a function rather than one table, since some need loops or values shared
// between rows. Designated initializers must follow the order in which the struct declares its
// fields; those left out keep their defaults.
std::vector<FolderCase> folderCases() {
    std::vector<FolderCase> cases;
    // One broken arena file gives two findings, as the map it should have named is then listed by
    // no arena in that build. iortcw reads the sound copy and adds nothing.
    cases.push_back({
        .name = "AnArchiveTheUnzipCodesReadOtherwiseIsCheckedAsEachReadsIt",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.tga", "TGA"},
                                  {"scripts/beach.arena", "broken"}}}},
                   .iortcwEntries = {{"beach.pk3", mapFiles("beach")}}},
        // The retail build's copy is the broken one: its findings are that build's alone.
        .findings = {"beach.pk3:scripts/beach.arena:1: error: the file must start with \"{\", not "
                     "\"broken\"; the game ignores the whole file (retail) [AR107]",
                     "beach.pk3:maps/beach.bsp:0: warning: no arena file the menu loads names "
                     "the map \"beach\"; the menu does not list it (retail) [AR303]"},
        .checked = 1, // one file, read by each unzip code
    });
    // Both lists hold the same entry; the archive is in iortcwEntries so that it counts as read
    // differently. Retail is refused at opening, so the arena's error is iortcw's alone, though
    // its text is the same in both lists.
    cases.push_back({
        .name = "AnArchiveOnlyIortcwOpensIsCheckedAsIortcwReadsIt",
        .folder = {.archives = {{"beach.pk3", {{"scripts/beach.arena", "broken"}}}},
                   .iortcwEntries = {{"beach.pk3", {{"scripts/beach.arena", "broken"}}}},
                   .retailCannotOpen = {{"beach.pk3",
                                         "not a zip archive, or its directory is damaged"}}},
        .findings = {"beach.pk3:0: error: the retail build's unzip code cannot open it (not a zip "
                     "archive, or its directory is damaged), so that build lists none of its "
                     "maps; iortcw's, which reads Zip64 too, opens it (retail) [AR333]",
                     "beach.pk3:scripts/beach.arena:1: error: the file must start with \"{\", not "
                     "\"broken\"; the game ignores the whole file (iortcw) [AR107]"},
        .checked = 1,
    });
    // The archive is listed as refused and as crashing, yet one finding is expected: the crash is
    // reported in place of the AR333 that a mere refusal gives. The count of 40001 is past the
    // 32767 files the message allows.
    cases.push_back({
        .name = "AnArchiveTheRetailBuildCrashesLoadingIsItsErrorAndIortcwsReadingStands",
        .folder = {.archives = {{"huge.pk3", mapFiles("beach")}},
                   .iortcwEntries = {{"huge.pk3", mapFiles("beach")}},
                   .retailCannotOpen = {{"huge.pk3", "its end record counts 40001 entries"}},
                   .retailCrashes = {{"huge.pk3", "its end record counts 40001 entries"}}},
        .findings = {"huge.pk3:0: error: its end record counts 40001 entries: the game does not "
                     "start while it is in its folder; pack fewer than 32768 files into one pk3 "
                     "(retail) [AR332]"},
        .checked = 1, // by iortcw
    });
    // The first arena is really a few dozen bytes long, but its stated size alone has it refused,
    // so it is missing from the reads. It defines the same map as the second file, and no
    // duplicate is reported because it is never loaded.
    cases.push_back({
        .name = "RefusesArenasOfTheGameLimitOrMoreAndReadsNoneStatedSo",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.tga", "TGA"},
                                  {"scripts/stated.arena", arenaFor("beach"), 500'000'000},
                                  {"scripts/beach.arena", arenaFor("beach")}}}}},
        .findings = {"beach.pk3:scripts/stated.arena:0: error: the entry is 8192 bytes or more "
                     "(the archive states 500000000); the game refuses it whole "
                     "(MAX_ARENAS_TEXT) [AR302]"},
        .checked = 2,
        .reads = {{"scripts/beach.arena"}},
    });
    // Neither entry states a size, so the directory gives the real ones, 8192 and 8191. Both files
    // count as checked, but just the shorter is read.
    cases.push_back({
        // UI_LoadArenasFromFile refuses a file of MAX_ARENAS_TEXT bytes, and reads one a byte
        // shorter.
        .name = "AnArenaEntryOfTheLimitExactlyIsRefusedAndOneByteShorterRead",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.tga", "TGA"},
                                  {"scripts/limit.arena", paddedTo(arenaFor("beach"), 8192)},
                                  {"scripts/beach.arena", paddedTo(arenaFor("beach"), 8191)}}}}},
        .findings = {"beach.pk3:scripts/limit.arena:0: error: the entry is 8192 bytes or more "
                     "(the archive states 8192); the game refuses it whole (MAX_ARENAS_TEXT) "
                     "[AR302]"},
        .checked = 2,
        .reads = {{"scripts/beach.arena"}},
    });
    // Kept in a variable because the next two rows work out stated sizes and expected numbers from
    // its length.
    const auto beach = arenaFor("beach");
    // The entry holds 59 bytes and states 55, exactly the arena without "junk". A checker that
    // read all of it would report the extra word, as the next row shows.
    cases.push_back({
        .name = "AnEntryIsReadNoFurtherThanItsStatedSize",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.jpg", "JPG"},
                                  {"scripts/beach.arena", beach + "junk", beach.size()}}}}},
        .findings = {}, // "junk" lies past the bytes the game reads
    });
    // Here the stated size is larger than the content, so the read reaches "junk". Two findings
    // are expected: one for the 59 bytes where 200 were stated, and one for the word after the
    // arena, since the text that did arrive is still checked.
    cases.push_back({
        .name = "AnEntryThatUnpacksToLessThanItsStatedSizeIsNamed",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.jpg", "JPG"},
                                  {"scripts/beach.arena", beach + "junk", 200}}}}},
        .findings = {has("AR311", "beach.arena:0: error: the entry unpacks to " +
                                      std::to_string(beach.size() + 4) +
                                      " bytes, fewer than the 200 its archive states"),
                     has("AR108", "not \"junk\"")},
    });
    // Each broken entry has its own consequence. Map "a" is named by a good arena but its .bsp
    // cannot be read by either build. Map "b" has a good .bsp, but its arena is lost to retail
    // alone, so the last finding carries "(retail)". The content "damaged" makes the reader report
    // broken deflate data for c.arena.
    cases.push_back({
        .name = "EntriesTheGameCannotUnpack",
        .folder = {.archives = {{"pack.pk3",
                                 {{"maps/a.bsp", "IBSP", {}, 14},
                                  {"maps/b.bsp", "IBSP"},
                                  {"levelshots/a.tga", "TGA"},
                                  {"levelshots/b.tga", "TGA"},
                                  {"scripts/a.arena", arenaFor("a")},
                                  {"scripts/b.arena", arenaFor("b"), {}, 12},
                                  {"scripts/c.arena", "damaged"}}}}},
        .findings = {"pack.pk3:maps/a.bsp:0: error: the entry is packed with LZMA; the game's "
                     "unzip code reads only stored and deflated entries, so it cannot read the "
                     "entry: the map \"a\" cannot start [AR309]",
                     // iortcw's minizip reads a bzip2 entry's bytes as they stand: here the
                     // arena itself.
                     "pack.pk3:scripts/b.arena:0: error: the entry is packed with bzip2; the "
                     "retail build's unzip code reads only stored and deflated entries, so it "
                     "cannot read the entry (iortcw reads its packed bytes as they are, as text) "
                     "(retail) [AR309]",
                     "pack.pk3:scripts/c.arena:0: error: the entry cannot be unpacked (its "
                     "deflated data is damaged); the game reads no arena from it [AR310]",
                     "pack.pk3:maps/b.bsp:0: warning: no arena file the menu loads names the map "
                     "\"b\"; the menu does not list it (retail) [AR303]"},
    });
    // Messages give a map's name in lower case, without maps/ and .bsp and with "/" between
    // folders, while the entry itself is printed as the archive spells it. The maps without an
    // arena have no levelshot either, and that is not reported: pictures are looked for on behalf
    // of arenas.
    cases.push_back({
        .name = "EveryMapWithoutAnArenaIsNamed",
        .folder = {.archives = {{"pack.pk3",
                                 {{"maps/mp_a.bsp", "IBSP"},
                                  {"maps/mp_b.bsp", "IBSP"},
                                  {"MAPS\\MP_C.BSP", "IBSP"},
                                  {"maps/sub/mp_d.bsp", "IBSP"},
                                  {"levelshots/mp_a.tga", "TGA"},
                                  {"scripts/mp_a.arena", arenaFor("mp_a")}}}}},
        .findings = {has("AR303", "maps/mp_b.bsp:0: warning: no arena file the menu loads names "
                                  "the map \"mp_b\""),
                     has("AR303", "MAPS\\MP_C.BSP:0: warning: no arena file the menu loads names "
                                  "the map \"mp_c\""),
                     has("AR303", "maps/sub/mp_d.bsp:0: warning: no arena file the menu loads "
                                  "names the map \"sub/mp_d\"")},
    });
    // An arena file one folder below scripts/ is listed and one two folders below is not, so
    // deep.arena is missing from the reads. The map "Beach" counts as a second "beach". The entry
    // scripts/.arena is listed too, and its own name without the ending is empty.
    cases.push_back({
        .name = "NamesAreComparedAsTheGameDoesWhateverTheirCaseAndSeparator",
        .folder = {.archives = {{"beach.pk3",
                                 {{"MAPS\\Beach.BSP", "IBSP"},
                                  {"LevelShots\\BEACH.TGA", "TGA"},
                                  {"Scripts\\Beach.Arena", arenaFor("beach")},
                                  {"scripts\\custom\\beach.arena", arenaFor("Beach")},
                                  {"scripts/a/b/deep.arena", arenaFor("deep")},
                                  {"scripts/.arena", arenaFor("dot")}}}}},
        .findings = {has("AR318", "scripts/a/b/deep.arena:0: error: an arena file the menu does "
                                  "not list: it stands two folders or more below scripts/"),
                     has("AR313", "scripts\\custom\\beach.arena:2: warning: map \"Beach\" is "
                                  "also defined at beach.pk3:Scripts\\Beach.Arena:2"),
                     has("AR210", "scripts/.arena:2: error: map \"dot\" has no"),
                     has("AR211", "scripts/.arena:2: warning: map \"dot\" differs from the "
                                  "file's own name \"\""),
                     has("AR315", "scripts/.arena:2: warning: map \"dot\" has no")},
        .reads = {{"Scripts\\Beach.Arena", "scripts\\custom\\beach.arena", "scripts/.arena"}},
    });
    // "scripts/" is 8 bytes and ".arena" 6, so 242 letters make a name of 256 bytes and 241 make
    // 255. The first does not fit the buffer with its end byte. The second is read, and its 247
    // bytes without the folder bring a finding of another rule.
    cases.push_back({
        .name = "EntryNameTooLongForTheGamesBufferIsAnError",
        .folder = {.archives = {{"long.pk3",
                                 {{"scripts/" + std::string(242, 'x') + ".arena", arenaFor("x")},
                                  {"scripts/" + std::string(241, 'x') + ".arena",
                                   arenaFor("x")}}}}},
        .findings = {has("AR317", ":0: error: the name is 256 bytes long; the game reads entry "
                                  "names into 256 bytes (MAX_ZPATH)"),
                     has("AR115", "the file's name is 247 bytes"),
                     has("AR210", "has no \"maps/x.bsp\""), has("AR211", "differs"),
                     has("AR315", "has no \"levelshots/x.tga\"")},
        .checked = 1, // the 255-byte name is read
    });
    // Filled apart from its row because the entries come from a loop.
    FakeFolder manyArenas;
    {
        std::string pack;
        // This reference stays good as no other archive is added to the folder.
        auto& pk3 = manyArenas.add("pack.pk3");
        // Puts 13 arenas into one file, none of them for a map named "pack". Each has its .bsp and
        // its picture, so the file's name is all that could be reported.
        for (int i = 0; i < 13; ++i) {
            const auto map = "mp_" + std::to_string(i);
            pack += arenaFor(map);
            pk3.push_back({"maps/" + map + ".bsp", "IBSP"});
            pk3.push_back({"levelshots/" + map + ".jpg", "JPG"});
        }
        pk3.push_back({"scripts/pack.arena", pack});
        pk3.push_back({"maps/single.bsp", "IBSP"});
        pk3.push_back({"levelshots/single.tga", "TGA"});
        // The one arena that stands alone in its file, under a name that differs from its map's.
        pk3.push_back({"scripts/other.arena", arenaFor("single")});
    }
    // The folder is moved into the row, so manyArenas must not be used after this.
    cases.push_back({
        .name = "FileNameWarningOnlyForAFileOfOneArena",
        .folder = std::move(manyArenas),
        .findings = {"pack.pk3:scripts/other.arena:2: warning: map \"single\" differs from the "
                     "file's own name \"other\" [AR211]"},
    });
    // The misplaced folder is reported once for the archive, not once more for each map and arena
    // that seems to be missing. The second pk3 has neither scripts/ nor maps/ and gets no finding:
    // holding no maps is no fault by itself.
    cases.push_back({
        .name = "ArchiveZippedWithItsFolderFindsNothing",
        .folder = {.archives = {{"mp_x.pk3",
                                 {{"mp_x/", ""},
                                  {"mp_x/maps/mp_x.bsp", "IBSP"},
                                  {"mp_x/scripts/mp_x.arena", arenaFor("mp_x")}}},
                                {"textures.pk3", {{"textures/wall.tga", "TGA"}}}}},
        .findings = {"mp_x.pk3:0: error: every file sits below the folder \"mp_x/\"; the game "
                     "looks for scripts/ and maps/ at the top of the archive and finds none of "
                     "them (was the folder zipped along with its files?) [AR307]"},
    });
    // The files lie in "map/" and "levelshot/", each without its last letter. They do not serve
    // the arena, but they are recognized by name, ignoring case, and the message says where to
    // move them.
    cases.push_back({
        .name = "MapsAndLevelshotsInAFolderOfAnotherNameAreNamed",
        .folder = {.archives = {{"pack.pk3",
                                 {{"map/mp_forest.bsp", "IBSP"},
                                  {"levelshot/MP_Forest.jpg", "JPG"},
                                  {"scripts/mp_forest.arena", arenaFor("mp_forest")}}}}},
        .findings = {has("AR210", "has no \"maps/mp_forest.bsp\" beside it in this archive; the "
                                  "game cannot load it; the archive has \"map/mp_forest.bsp\", "
                                  "but the game looks for maps in maps/ only: move it there"),
                     has("AR315", "the menu shows its placeholder picture; the archive has "
                                  "\"levelshot/MP_Forest.jpg\", but the menu looks in "
                                  "levelshots/ only: move it there")},
    });
    // The length has to be given: the text starts with a zero byte and holds more, and without the
    // length the string would end at the first and be empty. The escapes make 8 bytes and "Mac OS
    // X" another 8.
    const std::string appleDouble("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X", 16);
    // In mp_forest.pk3 the __MACOSX/ folder lies beside mp_forest/, so the files share no single
    // top folder until the metadata is left out. Each archive has two metadata entries.
    // mp_lake.pk3 comes first in the findings although it is listed second, and both files counted
    // as checked are its own, since the other archive has nothing in scripts/ at its top.
    cases.push_back({
        .name = "MacOsMetadataIsLeftAsideAndNamed",
        .folder = {.archives =
                       {// Finder's Compress of a folder: the folder on top, its metadata beside.
                        {"mp_forest.pk3",
                         {{"mp_forest/maps/mp_forest.bsp", "IBSP"},
                          {"mp_forest/scripts/mp_forest.arena", arenaFor("mp_forest")},
                          {"mp_forest/.DS_Store", "Bud1"},
                          {"__MACOSX/mp_forest/scripts/._mp_forest.arena", appleDouble}}},
                        // The same zipped from inside the folder: the menu lists the "._" file.
                        {"mp_lake.pk3",
                         {{"maps/mp_lake.bsp", "IBSP"},
                          {"levelshots/mp_lake.jpg", "JPG"},
                          {"scripts/mp_lake.arena", arenaFor("mp_lake")},
                          {"scripts/._mp_lake.arena", appleDouble},
                          {".DS_Store", "Bud1"}}}}},
        .findings = {has("AR319", "mp_lake.pk3:0: warning: 2 of its entries are macOS metadata "
                                  "(__MACOSX/, .DS_Store, ._ files), which the game has no use "
                                  "for"),
                     "mp_forest.pk3:0: error: every file sits below the folder \"mp_forest/\"; "
                     "the game looks for scripts/ and maps/ at the top of the archive and finds "
                     "none of them (was the folder zipped along with its files?) (macOS "
                     "metadata left aside) [AR307]",
                     has("AR319", "mp_forest.pk3:0: warning: 2 of its entries are macOS")},
        // The menu reads the "._" file too; it is counted, and its bytes are not taken for text.
        .checked = 2,
    });
    // The problem is told after all three entries were visited, so the map, its picture and its
    // arena are still matched with each other, and the damage is the one finding.
    cases.push_back({
        .name = "DamagedDirectoryKeepsTheEntriesBeforeIt",
        .folder = {.archives = {{"beach.pk3", mapFiles("beach")}},
                   .directoryProblems = {{"beach.pk3", "its directory is damaged"}}},
        .findings = {"beach.pk3:0: error: the archive's directory cannot be read past its first 3 "
                     "entries (its directory is damaged); the game reads only those [AR306]"},
        .checked = 1,
    });
    // Shared by the next two rows, each of which copies it.
    auto pak0 = mapFiles("beach");
    pak0.push_back({"maps/escape1.bsp", "IBSP"}); // single-player: not reported
    // The arena is read and its map's .bsp is there; the finding comes from the name of the
    // archive in which that .bsp is found first.
    cases.push_back({
        .name = "TheGameRefusesMapsFromPak0",
        .folder = {.archives = {{"pak0.pk3", pak0}}},
        .findings = {"pak0.pk3:scripts/beach.arena:2: error: map \"beach\" is found first in "
                     "pak0.pk3, and the game refuses to load a map from pak0.pk3 [AR314]"},
    });
    // pak0.pk3 sorts after a.pk3 and so is searched first. The second copy is of use to a build
    // that goes on searching, and the message tells the two builds apart.
    cases.push_back({
        .name = "OnlyIortcwGoesOnPastAMapInPak0",
        .folder = {.archives = {{"pak0.pk3", pak0}, {"a.pk3", {{"maps/beach.bsp", "IBSP"}}}}},
        .findings = {has("AR314", "pak0.pk3; iortcw goes on to the copy in a.pk3, the retail "
                                  "build stops there")},
    });
    // The two arenas read are the winning copies, one from zz.pk3 and one from pak6.pk3. The text
    // "broken {" in pak5.pk3 would bring an error if it were read. Paths are matched ignoring
    // case, so SCRIPTS/X.ARENA replaces scripts/x.arena, while the map and picture for it still
    // come from pak5.pk3.
    cases.push_back({
        .name = "OnlyTheCopyTheGameSearchesFirstIsReadAndTheOthersAreNamed",
        .folder =
            {.archives = {{"pak5.pk3",
                           {{"maps/x.bsp", "IBSP"},
                            {"levelshots/x.tga", "TGA"},
                            {"scripts/x.arena", "broken {"},
                            {"scripts/y.arena", arenaFor("y")}}},
                          {"pak6.pk3", {{"SCRIPTS/X.ARENA", arenaFor("x")}}},
                          // Searched before both: an empty copy of y removes it from the menu.
                          {"zz.pk3", {{"scripts/y.arena", "// removed\n"}}}}},
        .findings = {"pak5.pk3:scripts/y.arena:0: warning: removed by zz.pk3, whose copy holds no "
                     "arena: the menu lists no map from either copy [AR312]",
                     "pak5.pk3:scripts/x.arena:0: warning: replaced by pak6.pk3, whose copy the "
                     "game reads instead [AR312]"},
        .reads = {{"scripts/y.arena", "SCRIPTS/X.ARENA"}},
    });
    // Each copy is reported as replaced by the other, for different builds, so the build suffixes
    // are what this row tests. The path counts once as a checked file although the builds read
    // different copies of it.
    cases.push_back({
        // paksort's FS_PathCmp: where char is signed "\xC3\xA9" sorts before "a", so a.pk3 comes
        // last and is searched first; where it is unsigned it is the other way round.
        .name = "EachBuildSortsANameWithAByteOf0x80OrMoreAsItsCharDoes",
        .folder = {.archives = {{"a.pk3", mapFiles("x")},
                                {"\xC3\xA9.pk3", {{"scripts/x.arena", arenaFor("x")}}}}},
        .findings = {"\xC3\xA9.pk3:scripts/x.arena:0: warning: replaced by a.pk3, whose copy the "
                     "game reads instead (retail, iortcw on x86) [AR312]",
                     "a.pk3:scripts/x.arena:0: warning: replaced by \xC3\xA9.pk3, whose copy the "
                     "game reads instead (iortcw on ARM) [AR312]"},
        .checked = 1,
    });
    // The two copies name different maps, which shows whose copy is read. Retail takes the one in
    // the pk3 and finds nothing more to say. iortcw takes the loose one, so every fault of "my
    // beach" comes from there, and the pk3's own map is left without an arena in iortcw alone.
    cases.push_back({
        // FS_AddGameDirectory: retail puts the folder on the search path before its pk3 files,
        // iortcw after them, and the last one added is searched first.
        .name = "LooseFilesAreSearchedAfterThePk3FilesInRetailAndBeforeInIortcw",
        .folder = {.archives = {{"beach.pk3", mapFiles("beach")},
                                {"(loose)",
                                 stored({{"scripts/beach.arena", arenaFor("my beach")}})}},
                   .loose = 1},
        .findings = {"(loose):scripts/beach.arena:0: warning: replaced by beach.pk3, whose copy "
                     "the game reads instead (retail) [AR312]",
                     has("AR209", "(loose):scripts/beach.arena:2: error: map \"my beach\" holds "
                                  "a blank"),
                     has("AR210", "(loose):scripts/beach.arena:2: error: map \"my beach\" has no "
                                  "\"maps/my beach.bsp\""),
                     has("AR211", "(loose):scripts/beach.arena:2: warning: map \"my beach\" "
                                  "differs"),
                     has("AR315", "(loose):scripts/beach.arena:2: warning: map \"my beach\" has "
                                  "no \"levelshots/my beach.tga\""),
                     "beach.pk3:scripts/beach.arena:0: warning: replaced by the loose file "
                     "scripts/beach.arena outside the pk3 files, whose copy the game reads "
                     "instead (iortcw) [AR312]",
                     has("AR303", "beach.pk3:maps/beach.bsp:0: warning: no arena file the menu "
                                  "loads names the map \"beach\"; the menu does not list it "
                                  "(iortcw)")},
    });
    // The arena and the files it needs are in different places, and nothing is reported: a map or
    // picture is looked for in the whole folder and not just in the arena's own archive.
    cases.push_back({
        .name = "LooseMapsAndLevelshotsServeTheArenasOfThePk3Files",
        .folder = {.archives = {{"beach.pk3", {{"scripts/beach.arena", arenaFor("beach")}}},
                                {"(loose)", stored({{"maps/beach.bsp", "IBSP"},
                                                    {"levelshots/beach.jpg", "JPG"}})}},
                   .loose = 1},
        .findings = {},
    });
    // The names differ in case and still count as one map. The arena in b.pk3 uses the .bsp and
    // the picture of a.pk3, so nothing is reported as missing.
    cases.push_back({
        .name = "SameMapInTwoListedArenasNamesBoth",
        .folder = {.archives = {{"a.pk3", mapFiles("beach")},
                                {"b.pk3", {{"scripts/b.arena", arenaFor("BEACH")}}}}},
        // b.pk3 is searched first, so its arena is the one loaded first.
        .findings = {has("AR211", "b.arena:2: warning: map \"BEACH\" differs"),
                     "a.pk3:scripts/beach.arena:2: warning: map \"beach\" is also defined at "
                     "b.pk3:scripts/b.arena:2; the menu lists it twice [AR313]"},
    });
    // Both archives hold the same three complete files. If either were checked, the shared paths
    // would bring a finding about a replaced copy.
    cases.push_back({
        .name = "Pk3FilesTheGameDoesNotLoadAreNamed",
        .folder = {.archives = {{"sp_beach.pk3", mapFiles("beach")},
                                {"zz_beach.pk3", mapFiles("beach")}}},
        .findings = {"sp_beach.pk3:0: warning: its name starts with \"sp_\": the multiplayer game "
                     "never loads it; nothing in it is checked [AR304]",
                     "zz_beach.pk3:0: warning: its name starts with \"zz_\": the game opens "
                     "\"mp_beach.pk3\" in its place; nothing in it is checked [AR304]"},
    });
    // The .bsp gets a finding as well, because an arena file that cannot be opened leaves its map
    // unlisted.
    cases.push_back({
        // FS_FOpenFileRead refuses a path holding "..", though the menu lists the name.
        .name = "AnArenaFileTheGameCannotOpenIsNamed",
        .folder = {.archives = {{"beach.pk3",
                                 {{"maps/beach.bsp", "IBSP"},
                                  {"levelshots/beach.tga", "TGA"},
                                  {"scripts/beach..arena", arenaFor("beach")}}}}},
        .findings = {"beach.pk3:scripts/beach..arena:0: error: the menu lists it as "
                     "\"scripts/beach..arena\" but the game cannot open that path, so nothing is "
                     "loaded from it [AR308]",
                     has("AR303", "no arena file the menu loads names the map \"beach\"")},
    });
    return cases;
}

// Has no state of its own; it ties the rows to the test below.
class FolderCheck : public ::testing::TestWithParam<FolderCase> {};

// Runs once for each row, with the order of the findings included in the comparison.
TEST_P(FolderCheck, FindsWhatTheGameDoesWithTheFolder) {
    const auto& c = GetParam();
    // A copy, because GetParam() gives a const row and check() writes to the folder's log, counter
    // and table of problems.
    auto folder = c.folder;
    // Has to come before the comparisons below, since the check is what fills the counter and the
    // log.
    EXPECT_THAT(folder.check(), ElementsAreArray(c.findings));
    if (c.checked) {
        EXPECT_EQ(folder.checked, *c.checked);
    }
    if (c.reads) {
        EXPECT_THAT(folder.reads, ElementsAreArray(*c.reads));
    }
}

// Without this function GoogleTest would number the rows; with it a single row can be picked by
// its name.
INSTANTIATE_TEST_SUITE_P(ArchiveCheck, FolderCheck, ::testing::ValuesIn(folderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// All 21,000 files define the same map, and both builds find the same about each. The test is that
// a large number of findings still comes out merged: none twice and none marked for one build.
TEST(ArchiveCheck, AFolderOfMoreFindingsThanAreHeldBackGetsEachOnceForEveryBuild) {
    FakeFolder folder;
    std::vector<FakeEntry> entries;
    for (int i = 0; i < 21000; ++i) {
        // The number makes each path different, so each file is an arena file of its own and none
        // replaces another.
        entries.emplace_back("scripts/" + std::to_string(i) + ".arena", arenaFor("m"));
    }
    folder.add("many.pk3", std::move(entries));
    const auto lines = folder.check();
    EXPECT_GT(lines.size(), 21000u);
    // A set drops equal lines, so the sizes agree only if no line was reported twice.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    for (const auto& line : lines) {
        EXPECT_THAT(line, Not(HasSubstr("(retail)")));
        // The bracket is left open so that "(iortcw on x86)" and "(iortcw on ARM)" are caught as
        // well.
        EXPECT_THAT(line, Not(HasSubstr("(iortcw")));
    }
}

// There are no levelshots here, so other warnings are expected too; the test counts the findings
// of one rule.
TEST(ArchiveCheck, AMapPastTheGamesArenasGoesUnlistedForEveryBuildAsked) {
    // 65 arena files of one arena each: the game keeps 64, so one map is listed by no build,
    // whichever builds the check is asked about.
    FakeFolder folder;
    std::vector<FakeEntry> entries;
    for (int i = 0; i < 65; ++i) {
        // Starting at 100 gives all names the same length. "mp_100.arena" takes 13 bytes in the
        // menu's list, so 65 of them take 845 of its 1,024, and the limit reached is the one on
        // arenas and not the one on the list.
        const auto map = "mp_" + std::to_string(100 + i);
        entries.emplace_back("maps/" + map + ".bsp", "IBSP");
        entries.emplace_back("scripts/" + map + ".arena", arenaFor(map));
    }
    folder.add("pack.pk3", std::move(entries));
    // Asking for retail alone must give the same count: the finding may not depend on another
    // build being there to compare with.
    for (const auto builds : {game::BuildSet::all(), game::BuildSet{game::GameBuild::retail}}) {
        const auto lines = folder.check(builds);
        // 65 maps less the 64 kept leaves one. The comparison is for exactly one, so a map
        // reported once per build would fail.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.ends_with("[AR303]"); }),
                  1)
            << ::testing::PrintToString(lines);
    }
}

// Each case changes just the map's name and the picture's path.
TEST(ArchiveCheck, LevelshotsAsTheMenuLooksForThem) {
    struct Case {
        std::string map, levelshot, finding; // finding empty: none
    };
    // The small picture shows that the whole name must match and not just its beginning. The .png
    // shows a picture that one build finds and the other does not.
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
        // The .bsp and the arena are both named after the map, so the levelshot is all that can be
        // reported.
        folder.add("beach.pk3", {{"maps/" + c.map + ".bsp", "IBSP"},
                                 {c.levelshot, "IMG"},
                                 {"scripts/" + c.map + ".arena", arenaFor(c.map)}});
        const auto found = folder.check();
        // HasSubstr with an empty text matches any line, so a case without a finding needs its own
        // comparison with an empty list.
        if (c.finding.empty()) {
            EXPECT_THAT(found, IsEmpty()) << c.levelshot;
        } else {
            EXPECT_THAT(found, ElementsAre(has("AR315", c.finding))) << c.levelshot;
        }
    }
}

// Each case is the same arena file under a path or name the menu passes over.
TEST(ArchiveCheck, ArenaFilesWhereTheMenuDoesNotLookAreNamedWithTheirPlace) {
    struct Case {
        std::string entry, finding;
    };
    const std::string notListed = "pack.pk3:";
    // The texts are compared in full, since the path to move the file to is part of what is
    // tested. It keeps the file's own case, as in scripts/MP_Forest.arena. The last case has two
    // faults, the folder and the ending, and gets one finding that covers both.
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
        // The map and its picture are in their right places, which leaves the arena file as the
        // only thing wrong.
        folder.add("pack.pk3", {{"maps/mp_forest.bsp", "IBSP"},
                                {"levelshots/mp_forest.jpg", "JPG"},
                                {c.entry, arenaFor("mp_forest")}});
        // ElementsAre with one line also tests that nothing else is said.
        EXPECT_THAT(folder.check(),
                    // No word of the .bsp it is for (AR303): the fix is the same.
                    ElementsAre("pack.pk3:" + c.entry +
                                ":0: error: an arena file the menu does not list: " + c.finding +
                                " [AR318]"))
            << c.entry;
    }
}

TEST(ArchiveCheck, ArenaFilesBeyondTheMenusListAreNamedInTheGamesOrder) {
    // Each name costs its length and one byte; nine of 100 characters and one more fill 1,010 of
    // the 1,024 bytes, and once one name no longer fits the list takes no other, however short.
    std::vector<FakeEntry> first, second;
    // Letters "a" to "f" go to the archive searched first and "g" to "l" to the other, so the list
    // fills up in the second archive and the order across archives matters.
    for (int i = 0; i < 12; ++i) {
        // 94 letters and ".arena" make 100 characters; "scripts/" is not part of what the list
        // holds.
        const auto name = std::string(94, 'a' + static_cast<char>(i)) + ".arena";
        (i < 6 ? first : second).push_back({"scripts/" + name, arenaFor(name.substr(0, 94))});
    }
    // This name would take 8 bytes, and 1,010 and 8 make 1,018, which would still fit. It is
    // expected among those left out because the list closed at the name with "k".
    second.push_back({"scripts/s.arena", arenaFor("s")});
    FakeFolder folder;
    folder.add("z.pk3", first); // searched first
    folder.add("a.pk3", second);
    const auto found = folder.check();
    // Ten names fit, and the three left out do not count as checked.
    EXPECT_EQ(folder.checked, 10);
    std::vector<std::string> beyond;
    for (const auto& line : found) {
        if (line.ends_with("[AR305]")) {
            // Cuts the line at ":0:" to keep the archive and entry, so the test does not hang on
            // the wording.
            beyond.push_back(line.substr(0, line.find(":0:")));
        }
    }
    EXPECT_THAT(beyond, ElementsAre("a.pk3:scripts/" + std::string(94, 'k') + ".arena",
                                    "a.pk3:scripts/" + std::string(94, 'l') + ".arena",
                                    "a.pk3:scripts/s.arena"));
}

TEST(ArchiveCheck, ANameJoinsTheMenusListWhileTwoBytesAreLeftAfterIt) {
    // FS_GetFileList copies a name and its end byte while the bytes so far, those and one more
    // stay below the buffer's 1,024: after nine names of 100 characters (909 bytes) a name of
    // 112 fits and one of 113 does not.
    for (const std::size_t length : {112u, 113u}) {
        FakeFolder folder;
        auto& pk3 = folder.add("pack.pk3");
        for (int i = 0; i < 9; ++i) {
            // A comment alone defines no arena, so the files take their place in the list without
            // adding maps.
            pk3.push_back({"scripts/" + std::string(94, 'a' + static_cast<char>(i)) + ".arena",
                           "// no arena\n"});
        }
        // ".arena" is 6 of the name's characters, so the rest is filled with "z".
        const auto last = "scripts/" + std::string(length - 6, 'z') + ".arena";
        pk3.push_back({last, "// no arena\n"});
        std::vector<std::string> beyond;
        for (const auto& line : folder.check()) {
            if (line.ends_with("[AR305]")) {
                beyond.push_back(line.substr(0, line.find(":0:")));
            }
        }
        // At 112 nothing may be left out; at 113 it is the last name alone.
        const auto expected =
            length == 112 ? std::vector<std::string>{} : std::vector{"pack.pk3:" + last};
        EXPECT_EQ(beyond, expected) << length;
    }
}

TEST(ArchiveCheck, TheGamesListOfFilesHoldsMaxFoundFilesLessOne) {
    // FS_AddFileToList stops at MAX_FOUND_FILES - 1 names, before it looks for the name.
    FakeFolder folder;
    auto& pk3 = folder.add("pack.pk3");
    // 4,096 files are one more than the list holds. Names from 10000 on all have five digits, so
    // their order as text is their order as numbers, and the one left over is the last, 14095.
    for (int i = 0; i < 4096; ++i) {
        pk3.push_back({"scripts/" + std::to_string(10000 + i) + ".arena", "// no arena\n"});
    }
    std::vector<std::string> full;
    for (const auto& line : folder.check()) {
        // The menu's own list of 1,024 bytes is full long before this, at 12 bytes a name, and its
        // findings have the same rule code. The name of the limit tells the two kinds apart.
        if (line.find("MAX_FOUND_FILES") != std::string::npos) {
            full.push_back(line);
        }
    }
    EXPECT_THAT(full, ElementsAre(has("AR305", "pack.pk3:scripts/14095.arena:0: error: the "
                                               "game's list of files is full (4095 names")));
}

// The file left out has its map and picture in place, so a checker that looked at each map by
// itself would report the .bsp a second time.
TEST(ArchiveCheck, AMapBeyondTheMenusListIsOneFindingWithBothReasons) {
    // Ten names of 100 characters fit the menu's 1,024 bytes, the eleventh does not.
    std::vector<FakeEntry> pack;
    // The eleventh file has the letter "k" and the map "m10". Ten names take 1,010 bytes, and
    // another 101 do not fit.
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
        // Looks in the whole line, so a separate finding about maps/m10.bsp or its picture would
        // be collected as well. None of "m0" to "m9" contains this text.
        if (line.find("m10") != std::string::npos) {
            aboutM10.push_back(line);
        }
    }
    // The line has no build suffix, so the finding must hold for every build.
    EXPECT_THAT(aboutM10,
                ElementsAre("pack.pk3:scripts/" + std::string(94, 'k') +
                            ".arena:0: error: the menu's list of arena files is full before "
                            "this one: the names listed before it in the game's search order "
                            "fill its 1024 bytes (UI_LoadArenas), so the menu never loads it, "
                            "and the menu does not list the map it defines (\"m10\") [AR305]"));
}

} // namespace
