/*
 * Feeds small arena files, written as strings or read from disk, to game::ArenaChecker and
 * compares the findings with tables of expected ones. One parameterised suite checks line, level,
 * message part, code and builds; a second checks whole fixture files by line, level and builds
 * only. The plain tests cover what those tables leave out, such as columns, the file's own name,
 * the rule and explanation tables and how values are shown. A checker carries its arena count from
 * one check call to the next, so tests that need a fresh count make their own checker.
 */
#include "game/arena_check.hpp"
#include "game/build_names.hpp"
#include "game/game_paths.hpp"
#include "game/rule_explanations.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/display_text.hpp"
#include "tests/support/byte_compare.hpp"

namespace {

using namespace std::string_literals;
using Level = game::DiagnosticLevel;

/// A finding a case must produce: its line, its level, a part of its message, its code and the
/// builds it holds for.
struct Expected {
    // Counted from 1; 0 stands for a finding about the file as a whole, such as its size, its
    // encoding or its name.
    int line;
    Level level;
    // Searched for inside the message, so a row pins only the words that matter to it and the rest
    // of the wording can change without breaking the row.
    std::string fragment;
    std::string code;
    // A row that leaves this out claims that the finding holds for every build, and the test
    // checks that as strictly as a named set.
    game::BuildSet builds = game::BuildSet::all();
};

// One file to check, with everything that must be found in it. The list is complete and ordered: a
// finding too many, one missing or two in the wrong order fail the case, and an empty list asserts
// that the checker stays silent.
struct CheckCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // A std::string because some rows hold NUL bytes. Those rows need the s suffix on their
    // literal; without it the text would end at the first NUL.
    std::string text;
    std::vector<Expected> expected;
    // The default fits the map in kBrief, so rows that are not about names draw no AR211 warning.
    // Under this name "map other" draws one.
    std::string fileName = "beach.arena";
    // The maps that exist beside the arena, or nullopt when that is not known. The two cases
    // differ: nullopt leaves the search for the .bsp undone, while a list without the arena's map
    // must give AR210.
    std::optional<std::vector<std::string>> archiveMaps = std::nullopt;
};

/// Bytes from outside as findings show them: escaped, or on Windows in the system's code page.
std::string shown(std::string_view bytes) {
    return base::displayText(bytes);
}

std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A whole arena on one line, without a finding under the name beach.arena. It is 37 bytes long, so
// the size rows add 8192 - 37 = 8155 blanks to reach the refused size and 8154 to stay one byte
// below it. It must stay above kCases: both are filled at start-up in the order they are written,
// and the table reads this string.
const std::string kBrief = "{ map beach type wolfmp longname x }\n";
const std::string kHead = "{\nmap \"beach\"\nlongname \"Beach Landing\"\ntype \"wolfmp \"\n";
// Short names that keep the rows readable. The printing helpers compare with E too and call any
// other level a warning.
constexpr auto E = Level::error;
constexpr auto W = Level::warning;
using game::GameBuild;
// Where builds read a file differently, the checker gives separate findings for the groups that
// agree, and these sets name the groups. Retail stands alone where a key is repeated in other
// letter case, as it keeps the first and iortcw the last, and where the store is full.
constexpr game::BuildSet kRetail = {GameBuild::retail};
constexpr game::BuildSet kIortcw = {GameBuild::iortcw, GameBuild::iortcwUnsignedChar};
// With unsigned char a byte from 0x80 up is a large number and belongs to the word around it. With
// signed char it is negative, thus less than a blank, and is skipped or ends the word. 0xE9 is 233
// here and -23 there, so an unquoted Caf\xE9 is read whole here and as "Caf" by the other two
// builds.
constexpr game::BuildSet kArm = {GameBuild::iortcwUnsignedChar};

const CheckCase kCases[] = {
    {"CleanWithCommentsTabsAndLfOnly",
     "// by hand\n{ /* block\ncomment */\n\tmap\tbeach // the bsp\n longname \"Beach Landing\"\n"
     "type wolfmp\ntimelimit 10 axisRespawnTime 30\nalliedRespawnTime \"30\" }\n",
     {}},
    {"TwoArenasInOneFile", kBrief + kBrief, {}},
    {"FileOf8192Bytes",
     kBrief + std::string(8192 - kBrief.size(), ' '),
     {{0, E, "8192 bytes", "AR101"}}},
    {"FileOf8191BytesIsRead", kBrief + std::string(8191 - kBrief.size(), ' '), {}},
    {"FirstTokenIsNoBrace", "map beach\n" + kBrief, {{1, E, "must start with \"{\"", "AR107"}}},
    {"TextAfterAnArena", kBrief + "\nmap other\n", {{3, E, "next arena, not \"map\"", "AR108"}}},
    {"NoArenaAtAll", "// nothing here\n", {{0, E, "no arena", "AR109"}}},
    {"MoreThan64Arenas", repeated(kBrief, 65), {{65, E, "64 arenas at most", "AR110"}}},
    {"MapValueOnTheNextLine",
     "{\nmap\nbeach\ntype wolfmp\nlongname x\n}",
     {{2, E, "<NULL>", "AR207"}}},
    {"LongnameAndTypeWithoutValue",
     "{\nmap beach\nlongname\n\"Beach\"\ntype\n\"wolfmp\"\n}",
     {{3, E, "longname has no value", "AR207"}, {5, E, "type has no value", "AR207"}}},
    {"EmptyQuotesCountAsNoValue", kHead + "timelimit \"\"\n}", {{5, W, "reads 0", "AR208"}}},
    {"NumberOnTheNextLine", kHead + "timelimit\n10\n}", {{5, W, "<NULL>\" and reads 0", "AR208"}}},
    {"BackslashInMap",
     "{ map \"be\\ach\" type wolfmp longname x }",
     {{1, E, "backslash; the game drops it, so the game has no map", "AR203"}}},
    {"SemicolonInType",
     "{ map beach type \"wolfmp;\" longname x }",
     {{1, E, "semicolon", "AR203"}}},
    {"BackslashInLongname",
     "{ map beach type wolfmp longname \"a\\b\" }",
     {{1, W, "the menu shows an empty name", "AR204"}}},
    {"QuoteInsideLongname",
     "{\nmap beach\nlongname \"Say \"hi\" there\"\ntype wolfmp\n}",
     {{3, E, "double quote inside a value", "AR106"}}},
    {"QuoteInsideAKeyTheMenuNeverReads",
     "{\nmap beach\nlongname x\nauthor \"John \"JD\" Doe\"\ntype wolfmp\n}",
     {{4, W, "inside the value of \"author\", a key the menu never reads", "AR122"}}},
    {"QuoteInsideAKeyTheMenuNeverReadsTakesAMenuKeyAlong",
     "{\nmap beach\nlongname x\nauthor \"John \"JD\" type wolfmp\n}",
     {{1, E, "this arena has no type", "AR205"},
      {4, E, "double quote inside a value", "AR106"},
      {4, W, "is followed on its line by \"wolfmp\"", "AR218"}}},
    {"QuoteInsideLongnameAfterABlank",
     "{\nmap beach\nlongname \"12\" Commando\"\ntype wolfmp\n}",
     {{3, E, "double quote inside a value", "AR106"}}},
    {"QuoteSwallowsTheLinesAfterIt",
     "{\nmap beach\nlongname \"Say \"hi\" \"yo\ntype \"wolfmp \"\ntimelimit 10\n}\n",
     {{3, E, "double quote", "AR106"},
      {3, E, "no type; the map is listed under no game type (the quoted text opened here", "AR205"},
      {4, E, "never closed", "AR104"}}},
    {"LongNamePastTheBudget",
     "{\nmap beach\nlongname \"" + std::string(1000, 'x') + "\"\ntype wolfmp\ntimelimit 10\n}",
     {{4, E, "it loses type, timelimit", "AR201"}}},
    {"TypeWithoutAGameType",
     "{ map beach type ffa longname x }",
     {{1, E, "no game type", "AR212"}}},
    {"TypeLettersAreCaseSensitive",
     "{ map beach type WOLFMP longname x }",
     {{1, E, "no game type", "AR212"}}},
    {"TypeWithAnotherWord",
     "{ map beach type \"wolfmp ffa\" longname x }",
     {{1, W, "\"ffa\" is none of", "AR213"}}},
    {"TypeMissing", "{\nmap beach longname x }", {{1, E, "no type", "AR205"}}},
    {"MapMissing", "{\ntype wolfmp longname x }", {{1, E, "no map", "AR205"}}},
    {"MapWithABlank",
     "{ map \"my beach\" type wolfmp longname x }",
     {{1, E, "holds a blank", "AR209"}},
     "my beach.arena"},
    {"MapOtherThanTheFileName",
     "{ map other type wolfmp longname x }",
     {{1, W, "differs", "AR211"}}},
    {"MapInOtherLetterCase", "{ map BEACH type wolfmp longname x }", {}},
    {"LongnameMissing", "{ map beach type wolfmp }", {{1, W, "empty name", "AR206"}}},
    {"NumbersWithNonDigits",
     kHead + "timelimit 1o\naxisRespawnTime -5\n}",
     {{5, W, "the game reads 1", "AR214"}, {6, W, "the game reads -5", "AR214"}}},
    {"KeyGivenTwiceInOtherCase",
     "{\nmap beach\nMAP beach\ntype wolfmp longname x }",
     {{3, W, "in different letter case (lines 2, 3); the game keeps the one on line 2", "AR202",
       kRetail},
      {3, W, "keeps the one on line 3", "AR202", kIortcw}}},
    {"KeyGivenThreeTimes",
     "{\nmap a\nmap b\nmap beach\ntype wolfmp longname x }",
     {{3, W, "map is given 3 times (lines 2, 3, 4); the game keeps the one on line 4", "AR202"}}},
    {"ByteOrderMark", "\xEF\xBB\xBF" + kBrief, {{1, E, "byte-order mark", "AR102", kArm}}},
    {"ArenaNotClosed", "{ map beach type wolfmp longname x", {{1, W, "no closing", "AR111"}}},
    {"NulByte", kBrief + "\0{ garbage"s, {{2, W, "NUL", "AR103"}}},
    {"NulInsideQuotesEndsOnlyTheValue",
     "{ map beach type wolfmp longname \"Beach\0 Landing\" }"s,
     {{1, W, "no closing", "AR111"}, {1, W, "NUL byte inside quoted text", "AR112"}}},
    {"QuoteOpenAtTheEndReadsPastTheText",
     "{ map beach type wolfmp longname \"Beach",
     {{1, E, "steps past the end of the file's text", "AR104"}}},
    {"NulInsideQuotesOpensTextThatRunsPastTheEnd",
     "{\nmap beach\nlongname x\ntype \"wolfmp\0\"\n}\n"s,
     {{4, E, "after a NUL byte ended the quoted text before it, the double quote here opens",
       "AR104"}}},
    {"QuoteInsideAValueBeforeAComment",
     "{ map beach type wolfmp\nlongname \"Fort\"//Omaha\"\n}",
     {{2, E, "the comment after it takes the rest of the line", "AR106"}}},
    {"QuotedPairsInACommentOfTheirOwn",
     "{ map beach type wolfmp\nlongname \"Fort\" // the \"fort\" map\n}",
     {}},
    {"QuoteInsideAValueLeavesARefusedKey",
     "{ map beach type wolfmp\nlongname \"Fort\"\t\"; \"\n}",
     {{2, E, "a double quote inside a value ends it early", "AR106"}}},
    {"QuoteInsideAValueLeavesAKeyWithoutValue",
     "{ map beach type wolfmp\nlongname \"Fort\"  \"{\"\n}",
     {{2, E, "a double quote inside a value ends it early", "AR106"}}},
    {"PairsOnOneLineAreNoStrayQuote",
     "{ \"map\" \"beach\" \"type\" \"wolfmp\" \"longname\" \"x\" }",
     {}},
    {"QuoteOpenWhereTheNextArenaShouldBeIsWhereReadingStops",
     kBrief + "\"open",
     {{2, E, "expected \"{\" to open the next arena, not \"open\"", "AR108"}}},
    {"HighByteInAnUnquotedValue",
     "{ map beach type wolfmp\nlongname Caf\xE9 }",
     {{2,
       W,
       "longname \"" + shown("Caf\xE9") + "\" is not in double quotes, and this build's parser",
       "AR120",
       {GameBuild::retail, GameBuild::iortcw}},
      {2, E,
       "there the arena on line 1 has longname \"" + shown("Caf\xE9") +
           "\", where the others read \"Caf\"",
       "AR116", kArm}}},
    {"HighByteEndsAnUnquotedMap",
     "{ map caf\xE9\ntype wolfmp longname x }",
     {{1,
       E,
       "the menu lists the map \"caf\" instead",
       "AR121",
       {GameBuild::retail, GameBuild::iortcw}},
      {1, W, "map \"caf\" differs", "AR211", {GameBuild::retail, GameBuild::iortcw}},
      {1, W, "map \"" + shown("caf\xE9") + "\" differs", "AR211", kArm},
      {1, E,
       "there the arena on line 1 has map \"" + shown("caf\xE9") +
           "\", where the others read \"caf\"",
       "AR116", kArm}}},
    {"HighByteGluedToARoundSettingsKey",
     "{ map beach type wolfmp longname x\ntimelimit\xD6 5 }",
     {{2, W, "did you mean \"timelimit\"?", "AR219", kArm},
      {2, W, "there the arena on line 1 has timelimit none, where the others read \"5\"", "AR113",
       kArm}}},
    {"HighByteGluedToARoundSettingsKeyWithoutValue",
     "{ map beach type wolfmp longname x\ntimelimit\xD6\n}",
     {{2, W, "timelimit has no value on its line", "AR208", {GameBuild::retail, GameBuild::iortcw}},
      {2, W, "did you mean \"timelimit\"?", "AR219", kArm},
      {2, W, "has timelimit none, where the others read \"<NULL>\"", "AR113", kArm}}},
    {"HighBytesReadOtherwiseInARoundSettingAndThenInTheName",
     "{ map beach type wolfmp\ntimelimit \xD6 5\nlongname Caf\xE9 }",
     {{2, W, "is followed on its line by \"5\"", "AR218", kArm},
      {2, W, "\"" + shown("\xD6") + "\" is not a whole number", "AR214", kArm},
      {2, E, "has longname \"" + shown("Caf\xE9") + "\", where the others read \"Caf\"", "AR116",
       kArm},
      {3, W, "the menu shows \"Caf\"", "AR120", {GameBuild::retail, GameBuild::iortcw}}}},
    {"HighByteGluedToTheTypeKey",
     "{ map beach longname x\ntype\xE9 wolfmp }",
     {{1, E, "no type", "AR205", kArm},
      {2, E, "there the arena on line 1 has type none, where the others read \"wolfmp\"", "AR116",
       kArm}}},
    {"HighByteAfterTheLastArena",
     kBrief + "\xA0\n",
     {{2, E, "not \"" + shown("\xA0") + "\"; the game reads nothing from here on", "AR108", kArm}}},
    {"NoBreakSpaceAfterTheBrace",
     "{\xA0\nmap beach type wolfmp longname x }",
     {{1, E, "the file must start with \"{\", not \"" + shown("{\xA0") + "\"", "AR107", kArm},
      {1, E, "(unsigned char): there it lists no map from this file", "AR116", kArm}}},
    {"HighBytesInsideQuotesReadTheSameEverywhere",
     "{ map beach type wolfmp longname \"Caf\xE9\" }",
     {}},
    {"MapCutAtAHighByte",
     "{ map \"caf\xE9\" type wolfmp longname x }",
     {{1,
       E,
       "reads the name as \"caf\"; the menu lists it but cannot start it",
       "AR216",
       {GameBuild::retail, GameBuild::iortcw}}},
     "caf\xC3\xA9.arena"}, // its own name in the code page: no other finding
    {"KeyHoldingAQuote",
     "{ map beach type wolfmp longname x\nzz\"z 1 }",
     {{2, W, "the key \"zz\"z\" holds a double quote; Info_SetValueForKey refuses such a key",
       "AR223"}}},
    {"StoreOverflowsOnlyWithAKeyTheMenuNeverReads",
     "{\nmap beach\ntype wolfmp\nlongname x\nzzz \"" + std::string(1010, 'z') + "\"\n}",
     {{5, W, "it loses zzz, which the menu never reads", "AR222"}}},
    {"StoreOverflowsWithARoundSettingThatReadsZeroEitherWay",
     "{\nmap beach\ntype wolfmp\nlongname x\nzzz \"" + std::string(970, 'z') +
         "\"\nalliedRespawnTime \"\"\n}",
     {{6, W, "it loses alliedRespawnTime, which the menu never reads or reads as 0", "AR222"}}},
    {"StoreOverflowsWithARoundSettingThatCounts",
     "{\nmap beach\ntype wolfmp\nlongname x\nzzz \"" + std::string(970, 'z') +
         "\"\nalliedRespawnTime 20\n}",
     {{6, E, "it loses alliedRespawnTime", "AR201"}}},
    {"MapCutAtALineComment",
     "{ map \"a//b\" type wolfmp longname x }",
     {{1, E, "reads the name as \"a\"", "AR216"}},
     ""},
    {"MapCutAtABlockComment",
     "{ map \"/*x*/beach\" type wolfmp longname x }",
     {{1, E, "reads the name as \"beach\"", "AR216"}},
     ""},
    {"MapOf54Characters", "{ map " + std::string(54, 'm') + " type wolfmp longname x }", {}, ""},
    {"MapOf55Characters",
     "{ map " + std::string(55, 'm') + " type wolfmp longname x }",
     {{1, E, "64 (MAX_QPATH)", "AR217"}},
     ""},
    {"KeyInOtherCaseWithAValueOfItsOwn",
     "{\nmap beach\nMAP \"my beach\"\ntype wolfmp longname x }",
     {{3, E,
       "map is given 2 times in different letter case (lines 2, 3); the game keeps the one "
       "on line 2: the retail build keeps the first, iortcw the last",
       "AR224", kRetail},
      {3, E, "keeps the one on line 3", "AR224", kIortcw},
      {3, E, "holds a blank: the map command reads the name as \"my\"", "AR209", kIortcw},
      {3, W, "differs from the file's own name \"beach\"", "AR211", kIortcw}}},
    {"KeyInOtherCaseThreeTimes",
     "{\nmap \"my beach\"\nMAP beach\nmap beach\ntype wolfmp longname x }",
     {{3, W, "(lines 2, 3, 4); the game keeps the one on line 3", "AR202", kRetail},
      {3, W, "keeps the one on line 4", "AR202", kIortcw}}},
    {"StoreFullToItsLastCharacter",
     "{\nmap beach\ntype wolfmp\nlongname \"" + std::string(1024 - 10 - 12 - 10, 'x') +
         "\"\ntimelimit 10\n}",
     {{4, E, "it loses longname", "AR201", kIortcw},
      {5, E,
       "fatal error here (Info_SetValueForKey), loads no arena file at all and the map "
       "list stays empty",
       "AR215", kRetail}}},
    {"PairLongerThanTheStoreComesFirst",
     "{\nlongname \"" + std::string(1020, 'x') + "\"\nmap beach\ntype wolfmp\n}",
     {{2, E, "it loses longname", "AR201", kRetail},
      {2, E, "it loses longname (all but the first 1013 characters of its value), map, type",
       "AR201", kIortcw}}},
    {"UnquotedLongnameWithBlanks",
     "{\nmap beach\nlongname Beach Landing Zone\ntype wolfmp\n}",
     {{3, W, "by \"Landing Zone\": without double quotes the game keeps only \"Beach\"", "AR218"}}},
    {"UnquotedTypeWithBlanks",
     "{ map beach longname x\ntype wolfmp wolfsw\n}",
     {{2, W, "keeps only \"wolfmp\"", "AR218"}}},
    // What the map maker most likely meant, said with what the game does.
    {"MisspeltRoundKey",
     "{ map beach longname x type wolfmp\ntimelimt 10 }",
     {{2, W,
       "\"timelimt\" is no key the menu reads, and the arena has no timelimit, so the game "
       "reads 0: did you mean \"timelimit\"?",
       "AR219"}}},
    {"MisspeltKeyInOtherCase",
     "{ map beach longname x type wolfmp\nAxisRespwnTime 10 }",
     {{2, W, "did you mean \"axisRespawnTime\"?", "AR219"}}},
    {"MisspeltMapIsStillAnError",
     "{\nmpa beach\nlongname x type wolfmp }",
     {{1, E,
       "no map; the game has no map to load; \"mpa\" on line 2 is no key the menu reads: did "
       "you mean \"map\"?",
       "AR205"}}},
    {"KeyFarFromAnyIsNoMisspelling", "{ map beach longname x type wolfmp\nauthor me }", {}},
    {"TypeInCapitals",
     "{ map beach longname x type WolfSW }",
     {{1, E,
       "listed under no game type; the menu looks for the game types in lower case letters "
       "only (strstr in UI_LoadArenas): write \"wolfsw\"",
       "AR212"}}},
    {"TypeWordMisspelt",
     "{ map beach longname x type wolfpc }",
     {{1, E, "no game type; did you mean \"wolfcp\"?", "AR212"}}},
    // Mistakes of how the file was saved or written, named as the map maker knows them.
    {"SavedAsUtf16ByNotepad",
     "\xFF\xFE{\0\r\0\n\0m\0a\0p\0 \0b\0e\0a\0c\0h\0\r\0\n\0}\0"s,
     {{0, E, "saved as UTF-16 (\"Unicode\" in Notepad)", "AR123"}}},
    {"CurlyQuotesOfWindows1252",
     "{ map beach type wolfmp\nlongname \x93"
     "Beach\x94 }",
     {{2, E,
       "has longname \"" +
           shown("\x93"
                 "Beach\x94") +
           "\", where the others read \"Beach\"",
       "AR116", kArm},
      {2, W, "curly quotes", "AR124"}}},
    {"CurlyQuotesOfUtf8BesideStraightOnes",
     "{ map \"beach\" type wolfmp\nlongname \xE2\x80\x9C"
     "Beach\xE2\x80\x9D }",
     {{2, W, "is saved as UTF-8", "AR220", kArm},
      {2, E, "where the others read \"Beach\"", "AR116", kArm},
      {2, W, "write straight quotes", "AR124"}}},
    {"MapWithItsBspEnding",
     "{ map \"beach.bsp\" type wolfmp longname x }",
     {{1, E,
       "holds the ending .bsp, which the server adds itself: it looks for "
       "\"maps/beach.bsp.bsp\" and cannot start the map; write map \"beach\"",
       "AR240"}},
     "beach.arena",
     std::vector<std::string>{"beach"}},
    {"MapWithItsFolder",
     "{ map maps/mp_forest type wolfmp longname x }",
     {{1, E, "holds the folder maps/", "AR240"},
      {1, W, "map \"maps/mp_forest\" differs from the file's own name \"beach\"", "AR211"}}},
    {"KeysOfOtherToolsAreNamedWithTheMenusOwn",
     "{\nmapname beach\ngametype wolfmp\nlongname x\n}",
     {{1, E,
       "no map; the game has no map to load; \"mapname\" on line 2 is no key the menu "
       "reads: did you mean \"map\"?",
       "AR205"},
      {1, E, "\"gametype\" on line 3 is no key the menu reads: did you mean \"type\"?", "AR205"}}},
    {"TypeWordsJoinedByACommaAreFoundAsTheMenuFindsThem",
     "{ map beach longname x type \"wolfmp,wolfsw\" }",
     {}},
    {"TypeWordMisspeltBesideAGoodOne",
     "{ map beach longname x type \"wolfmp wolfws\" }",
     {{1, W, "type word \"wolfws\" is none of wolfmp, wolfsw, wolfcp; did you mean \"wolfsw\"?",
       "AR213"}}},
    // What follows from a quote left open is said after it, where the fix is.
    {"QuoteLeftOpenSwallowsTheNextKey",
     "{\nmap \"beach\"\nlongname \"Beach\ntype \"wolfmp\"\n}\n",
     {{3, E, "quoted text runs from here to line 4", "AR105"},
      {3, E,
       "this arena has no type; the map is listed under no game type (the quoted text opened "
       "here swallowed its line)",
       "AR205"},
      {4, E, "a double quote inside a value ends it early", "AR106"}}},
    {"LongnameSavedAsUtf8",
     "{ map beach type wolfmp longname \"For\xC3\xAAt\" }",
     {{1, W,
       "longname \"For\xC3\xAAt\" is saved as UTF-8, but the game reads each byte as a "
       "character of the Windows code page: the menu shows \"For\xC3\x83\xC2\xAAt\"; save "
       "the file in the Windows code page",
       "AR220"}}},
    {"LongnameInTheCodePage", "{ map beach type wolfmp longname \"For\xEAt\" }", {}},
    {"MapBesideItsBsp", kBrief, {}, "beach.arena", std::vector<std::string>{"Beach"}},
    {"MapWithoutItsBsp",
     kBrief,
     {{1, E, "maps/beach.bsp", "AR210"}},
     "beach.arena",
     std::vector<std::string>{"other"}},
};

// gtest finds this overload through the type of its argument, so it must stay in the same
// namespace as CheckCase. Without it a failing case would be printed as raw bytes instead of its
// name.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives one line per finding in the form line:column: level: message [code] (builds), for example
// one that starts with "2:7: error: ". No findings give an empty string, which the test of the
// writer's file compares with directly.
std::string describe(const std::vector<game::Diagnostic>& found) {
    std::string text;
    for (const auto& d : found) {
        text += std::to_string(d.line) + ":" + std::to_string(d.column) +
                (d.level == E ? ": error: " : ": warning: ") + d.message + " [" + d.code + "] (" +
                game::buildIds(d.builds) + ")\n";
    }
    return text;
}

// Holds no state of its own; it exists to give the rows of kCases to the test through GetParam.
class ArenaCheckRules : public ::testing::TestWithParam<CheckCase> {};

// Runs once per row and matches finding i with expectation i, so the order in which the checker
// reports is tested as well. Columns are not compared here; PointsAtTheColumnOfWhatItFinds does
// that.
TEST_P(ArenaCheckRules, ReportsTheLineAndLevelOfEachFinding) {
    const auto& c = GetParam();
    // Made anew for each row. A shared checker would add up the arenas of the rows and reach the
    // limit of 64 in a row that expects no such finding.
    game::ArenaChecker checker;
    // Stays empty unless the row lists its maps. An empty function means that there is nothing to
    // ask, and the checker then reports no missing .bsp.
    std::function<bool(std::string_view)> hasMap;
    if (c.archiveMaps) {
        // Capturing by reference is enough: c refers to the test's parameter, which outlives the
        // check call below.
        hasMap = [&](std::string_view map) {
            return std::any_of(
                c.archiveMaps->begin(), c.archiveMaps->end(), [&](const std::string& name) {
                    // Both sides go through bspPathKey, so the names are compared as keys and not
                    // letter by letter. The row whose archive holds "Beach" relies on this to
                    // satisfy "map beach".
                    return game::paths::bspPathKey(name) == game::paths::bspPathKey(map);
                });
        };
    }
    const auto found = checker.check(c.text, {c.fileName, hasMap});
    // Has to be an ASSERT: the loop below indexes both lists with one counter, and a shorter
    // expected list would be read past its end.
    ASSERT_EQ(found.size(), c.expected.size()) << describe(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].line, c.expected[i].line) << describe(found);
        EXPECT_EQ(found[i].level, c.expected[i].level) << describe(found);
        // A failed search would print only two equal numbers, so the wanted fragment and the full
        // list of findings are added to the output.
        EXPECT_NE(found[i].message.find(c.expected[i].fragment), std::string::npos)
            << "no \"" << c.expected[i].fragment << "\" in\n"
            << describe(found);
        EXPECT_EQ(found[i].code, c.expected[i].code) << describe(found);
        // Compared as text, so that a mismatch shows the ids of the builds. A finding reported for
        // too many builds fails just like one reported for too few.
        EXPECT_EQ(game::buildIds(found[i].builds), game::buildIds(c.expected[i].builds))
            << describe(found);
    }
}

// The row's name takes the place of gtest's running number, so a single case can be picked with a
// filter and keeps its name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(OnePerRule, ArenaCheckRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Its text is a plain C string without a length, so a NUL inside it needs help from the loop that
// reads the table.
struct ColumnCase {
    const char* text;
    std::string code;
    // Line and column are both 0 for a finding about the whole file, as in the AR109 row.
    int line, column; // the byte each counts from 1, a tab counting as one
};

// Picks the finding with the row's code and ignores the others, so a row may cause more findings
// than the one it names.
TEST(ArenaChecker, PointsAtTheColumnOfWhatItFinds) {
    // In the first row the tab is column 1, map takes 2 to 4, the next tab 5 and the quote 6, so
    // the value starts at 7. A finding about a missing value points at the key instead: timelimit
    // in the AR208 row begins at column 36. A stray quote is reported at the quote that opens the
    // value, column 34 in the AR106 row.
    const ColumnCase cases[] = {
        {"{\n\tmap\t\"my beach\"\ntype wolfmp longname x }", "AR209", 2, 7}, // inside the quote
        {"{ map beach type \"wolfmp  ffa\" longname x }", "AR213", 1, 27},   // the word itself
        {"{ map beach type wolfmp longname x\n  longname y }", "AR202", 2, 3},
        {"{ map beach type wolfmp longname x timelimit\n}", "AR208", 1, 36},
        {"{ map beach type wolfmp longname x }\n  stray", "AR108", 2, 3},
        {"{ map beach type wolfmp longname \"a\"b }", "AR106", 1, 34},
        {"{ map beach type wolfmp longname x }\n\t\0", "AR103", 2, 2},
        {"\xEF\xBB\xBF{ map beach type wolfmp longname x }", "AR102", 1, 1},
        {"// no arena here", "AR109", 0, 0},
    };
    for (const auto& c : cases) {
        game::ArenaChecker checker;
        // strlen stops before the NUL that the AR103 row is about, so the comparison adds 1 for
        // that row and 0 for the others. The extra byte lies inside the literal, which has its own
        // closing NUL after the written one.
        const auto found = checker.check(
            std::string(c.text, std::strlen(c.text) + (c.code == "AR103")), {"beach.arena", {}});
        const auto hit = std::find_if(found.begin(), found.end(),
                                      [&](const auto& d) { return d.code == c.code; });
        // Stops the test when the code was not found, because hit is dereferenced next and end()
        // must not be.
        ASSERT_NE(hit, found.end()) << c.text << "\n" << describe(found);
        // Compared as a pair, so that one failure shows both line and column.
        EXPECT_EQ(std::pair(hit->line, hit->column), std::pair(c.line, c.column))
            << c.text << "\n"
            << describe(found);
    }
}

// Guards the table that findings are built from: codes have one form, rise strictly, can be looked
// up, and pass their level on to the finding made from them.
TEST(RuleCodes, AreUniqueInOrderAndEachGivesItsOwnLevel) {
    // Starts empty, which sorts before any code, so the first rule passes the order check without
    // a special case.
    std::string previous;
    // Must be a reference: the lookup below is compared by address, and a copy of the rule would
    // have another one.
    for (const auto& rule : game::kRuleCodes) {
        EXPECT_EQ(rule.code.size(), 5u) << rule.code;
        EXPECT_TRUE(rule.code.starts_with("AR")) << rule.code;
        // Strictly less, so a code given twice fails as well as one out of place. With the length
        // and prefix fixed above, text order is also number order: AR124 comes before AR201.
        EXPECT_LT(previous, rule.code) << "out of order or given twice";
        EXPECT_FALSE(rule.summary.empty()) << rule.code;
        previous = rule.code;
        // The lookup has to give the entry of the table itself, not an equal one from elsewhere.
        EXPECT_EQ(game::findRule(rule.code), &rule);
        const auto made = game::finding(rule, 3, "text");
        EXPECT_EQ(made.level, rule.level);
        EXPECT_EQ(made.code, rule.code);
    }
    // An unknown code gives a null pointer, and so does a known one in small letters: the lookup
    // respects letter case.
    EXPECT_EQ(game::findRule("AR999"), nullptr);
    EXPECT_EQ(game::findRule("ar101"), nullptr);
}

// Rules and explanations are two separate tables joined by position. A new rule therefore needs
// its explanation at the same index, or this test fails.
TEST(RuleCodes, EachHasAnExplanationInTheSameOrder) {
    const auto explanations = game::ruleExplanations();
    // Checked before the loop, which uses the index of a rule for the explanations too.
    ASSERT_EQ(explanations.size(), std::size(game::kRuleCodes))
        << "a rule without an explanation, or an explanation without a rule";
    for (std::size_t i = 0; i < std::size(game::kRuleCodes); ++i) {
        // A reference again, since findExplanation below must give the address of this very
        // element. That can hold only while ruleExplanations hands out a view of the table and not
        // a copy of it.
        const auto& text = explanations[i];
        const auto& code = game::kRuleCodes[i].code;
        EXPECT_EQ(text.code, code) << "explanation " << i << " is not in the rules' order";
        for (const auto part : {text.gameDoes, text.seen, text.fix, text.before, text.after}) {
            EXPECT_FALSE(part.empty()) << code;
            // A line break inside a part would disturb the wrapping that is done on output.
            EXPECT_EQ(part.find('\n'), std::string_view::npos) << code; // wrapped when printed
        }
        EXPECT_NE(text.before, text.after) << code;
        EXPECT_EQ(game::findExplanation(code), &text);
    }
}

// Varies only the file's name around the same arena, so a change in the codes can come from
// nothing but the name.
TEST(ArenaChecker, ChecksTheFileNameAsTheMenuListsAndOpensIt) {
    struct Case {
        std::string fileName;
        std::vector<std::string> codes; // of the findings about the whole file
    };
    // The length includes the six characters of ".arena": title(119) is 113 times n and the
    // ending. A length below 6 would wrap around, as std::size_t has no negative values.
    const auto title = [](std::size_t length) { return std::string(length - 6, 'n') + ".arena"; };
    const Case cases[] = {
        {"beach.arena", {}},
        {"BEACH.ARENA", {}}, // the game's file list ignores letter case
        {".arena", {}},
        {"beach.arena.bak", {"AR114"}},
        {"beach", {"AR114"}},
        {title(119), {}},
        {title(120), {"AR115"}},
        {std::string(113, 'n') + "\xC3\xA9.arena", {"AR115"}}, // 119 characters, 120 bytes
    };
    for (const auto& c : cases) {
        game::ArenaChecker checker;
        std::vector<std::string> codes;
        for (const auto& d : checker.check(kBrief, {c.fileName, {}})) {
            // Keeps the findings about the whole file. The long names also differ from the map
            // beach, but that warning belongs to the map's line and must not be counted here.
            if (d.line == 0) {
                codes.push_back(d.code);
            }
        }
        EXPECT_EQ(codes, c.codes) << c.fileName;
    }
}

TEST(ArenaChecker, ComparesTheMapWithTheFileNameAsTheGamesListingGivesIt) {
    // The arena's map in Windows-1252, its file named in UTF-8. On Windows the game lists the
    // file through FindFirstFileA, which fits L with stroke and z with acute to L and z.
    game::ArenaChecker checker;
    // The literals are split because a hex escape takes every hex digit that follows it. Written
    // together, \xF3dz would take the d into the escape. The rows with curly quotes before "Beach"
    // are split for the same reason, B being a hex digit too.
    const auto found = checker.check("{ map \"l\xF3"
                                     "dz\" type wolfmp longname x }",
                                     {"\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA.arena",
                                      {}});
    // Counts one code only, so other findings about these bytes do not decide the result.
    const auto differs = std::count_if(found.begin(), found.end(),
                                       [](const game::Diagnostic& d) { return d.code == "AR211"; });
#ifdef _WIN32
    // What a letter is fitted to depends on the system's code page, so a result is expected only
    // under 1252. There the name becomes Lódz, equal to the map apart from letter case. Under
    // other code pages nothing is asserted.
    if (GetACP() == 1252) {
        EXPECT_EQ(differs, 0) << describe(found);
    }
#else
    // Nothing is fitted here: the first and last letters of the name remain other letters than l
    // and z, so the warning must come exactly once.
    EXPECT_EQ(differs, 1) << describe(found);
#endif
}

// The name must be suggested in the spelling it was given, with its capital B, and only the added
// ending removed.
TEST(ArenaChecker, AFileNotepadSavedAsTextIsNamedWithItsRightName) {
    game::ArenaChecker checker;
    const auto found = checker.check(kBrief, {"Beach.arena.txt", {}});
    // The lines below read found[0], which needs at least one finding. Its place at the front is
    // also part of what is tested.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].code, "AR114");
    EXPECT_NE(found[0].message.find("; rename it to Beach.arena (Notepad adds \".txt\" unless "
                                    "\"All files\" is chosen)"),
              std::string::npos)
        << found[0].message;
}

// Ties the checker to the writer: if either changes its idea of a good file, this test fails.
TEST(ArenaChecker, FindsNothingInTheFileTheWriterMakes) {
    const auto golden =
        testsupport::readBytes(std::filesystem::path(BRENLOW_GOLDEN_DIR) / "beach.arena");
    // Ends the test early when no bytes were read, so that the failure points at the input and not
    // at the checker.
    ASSERT_FALSE(golden.empty());
    game::ArenaChecker checker;
    // Comparing the text with an empty one, instead of testing for emptiness, makes a failure
    // print the findings themselves.
    EXPECT_EQ(describe(checker.check(golden, {"beach.arena", {}})), "");
}

/// The verdict of a finding: where, how grave and for which builds.
struct Verdict {
    int line;
    Level level;
    game::BuildSet builds = game::BuildSet::all();
    // EXPECT_EQ on two vectors of verdicts needs this comparison; it covers all three fields, so a
    // wrong set of builds fails too.
    bool operator==(const Verdict&) const = default;
};

// Lets gtest print a failed comparison as entries like "4 error (...)", with the ids of the builds
// in the brackets.
void PrintTo(const Verdict& v, std::ostream* out) {
    *out << v.line << (v.level == E ? " error" : " warning") << " (" << game::buildIds(v.builds)
         << ")";
}

// The file name does double duty: it locates the fixture on disk and is also the name the checker
// is told.
struct FixtureCase {
    const char* fileName;
    std::vector<Verdict> expected; // each finding's, in order
};

void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.fileName;
}

class ArenaCheckFixtures : public ::testing::TestWithParam<FixtureCase> {};

// Compares no codes or messages, so their wording is pinned by kCases alone. The order of the
// verdicts counts, as the vectors are compared element by element.
TEST_P(ArenaCheckFixtures, ReportsTheFindingsOfAWholeFile) {
    const auto bytes =
        testsupport::readBytes(std::filesystem::path(BRENLOW_FIXTURE_DIR) / GetParam().fileName);
    ASSERT_FALSE(bytes.empty());
    game::ArenaChecker checker;
    const auto found = checker.check(bytes, {GetParam().fileName, {}});
    std::vector<Verdict> got;
    for (const auto& d : found) {
        // Drops column, message and code from each finding, leaving what a FixtureCase can state.
        got.push_back({d.line, d.level, d.builds});
    }
    // Shows the full findings on failure, since the verdicts alone do not say which rule spoke.
    EXPECT_EQ(got, GetParam().expected) << describe(found);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ArenaCheckFixtures,
    ::testing::Values(
        FixtureCase{"hand_written.arena", {}}, FixtureCase{"two_maps.arena", {}},
        FixtureCase{"notepad_unicode.arena", {{0, E}}},
        // The signed-char builds read the map as meant, the longname cut at its blank.
        FixtureCase{"curly_quotes.arena",
                    {{2, W, kArm},
                     {2, E, kArm},
                     {2, W},
                     {3, W, kArm},
                     {3, W, {GameBuild::retail, GameBuild::iortcw}}}},
        FixtureCase{"cafe.arena", {{3, W, {GameBuild::retail, GameBuild::iortcw}}, {3, E, kArm}}},
        FixtureCase{"quote_in_name.arena", {{3, E}, {3, E}, {4, E}}},
        FixtureCase{"long_name.arena", {{4, E}}},
        FixtureCase{"byte_order_mark.arena", {{1, E, kArm}}},
        FixtureCase{"value_on_next_line.arena", {{4, E}, {6, W}}},
        FixtureCase{"high_byte_blank.arena",
                    {{1, E, kArm}, {1, E, kArm}, {3, W, {GameBuild::retail, GameBuild::iortcw}}}},
        FixtureCase{"nul_in_quotes.arena", {{3, W}}},
        FixtureCase{"unclosed_quote_at_end.arena", {{4, E}}},
        FixtureCase{"map_command.arena", {{2, E}, {7, E}}},
        FixtureCase{"key_in_other_case.arena",
                    {{3, E, kRetail}, {3, E, kIortcw}, {3, E, kIortcw}, {3, W, kIortcw}}},
        FixtureCase{"unquoted_blanks.arena", {{3, W}, {4, W}}},
        FixtureCase{"store_full.arena", {{4, E, kIortcw}, {5, E, kRetail}}},
        FixtureCase{"nul_in_quoted_type.arena", {{4, E}}}, FixtureCase{"lost_key.arena", {{5, W}}},
        FixtureCase{"quote_in_key.arena", {{5, W}}},
        FixtureCase{"stray_high_byte.arena", {{6, E, kArm}}},
        FixtureCase{"high_byte_key.arena",
                    {{5, W, {GameBuild::retail, GameBuild::iortcw}}, {5, W, kArm}, {5, W, kArm}}}),
    [](const auto& info) {
        std::string name = info.param.fileName;
        // Cuts at the first dot, which gtest does not allow in a test name: "two_maps.arena"
        // becomes "two_maps". Two fixtures that differ only after that dot would clash.
        return name.substr(0, name.find('.'));
    });

TEST(ArenaChecker, CountsTheArenaLimitAcrossFiles) {
    game::ArenaChecker checker;
    EXPECT_TRUE(checker.check(repeated(kBrief, 60), {}).empty());
    const auto found = checker.check(repeated(kBrief, 5), {});
    ASSERT_EQ(found.size(), 1u) << describe(found);
    EXPECT_EQ(found[0].line, 5);
    EXPECT_EQ(found[0].level, E); // the menu lists none of the maps past the limit
    // The refused arena is not counted, so the number stays at the limit.
    EXPECT_EQ(checker.arenasRead(), 64);
}

// Raw control characters in a message would act on the terminal that shows it; ESC followed by [2J
// clears the screen. They must therefore appear as visible escapes, in values and in keys.
TEST(ArenaChecker, ShowsControlCharactersOfKeysAndValuesEscaped) {
    game::ArenaChecker checker;
    // Causes two findings in a fixed order: a type without a game type, then a key given twice.
    // That covers a shown value and a shown key in one call.
    const auto found = checker.check(
        "{ map beach type \"ffa\x1b[2J\" longname x \"\x1b[2J\xc2\x9b\" 1 \"\x1b[2J\xc2\x9b\" 2 }",
        {});
    ASSERT_EQ(found.size(), 2u) << describe(found);
    EXPECT_NE(found[0].message.find("\"ffa\\e[2J\""), std::string::npos) << found[0].message;
    EXPECT_NE(found[1].message.find("\\e[2J\\x9b is given 2 times"), std::string::npos)
        << found[1].message;
}

// Tests both sides of the limit. The quotes in the expected text matter: they show that 60
// characters appear without a mark, and that 61 leave exactly 60 followed by three dots.
TEST(ArenaChecker, ShowsAValueOf60CharactersWholeAndCutsALongerOneMarked) {
    for (const auto& [length, quoted] :
         {std::pair{60, "\"" + std::string(60, 'x') + "\" holds none"},
          std::pair{61, "\"" + std::string(60, 'x') + "...\" holds none"}}) {
        // A temporary checker serves one call; the findings are kept in found and outlive it.
        const auto found = game::ArenaChecker().check(
            "{ map beach longname x type " + std::string(length, 'x') + " }", {});
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_NE(found[0].message.find(quoted), std::string::npos) << found[0].message;
    }
}

} // namespace
