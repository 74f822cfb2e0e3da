/*
 * Checks the exact bytes of a composed arena text, the map name taken from a file title and the
 * list of game types. The text tests start from beachRequest() and change single fields. The other
 * two are tables of cases, each run through one parameterised test, with a PrintTo() that shows a
 * case by its input or its list.
 */
#include "arena/arena.hpp"

#include <gtest/gtest.h>

#include "tests/support/beach_request.hpp"
#include "tests/support/byte_compare.hpp"
#include "tests/support/case_names.hpp"

namespace {

TEST(ComposeArenaText, DefaultRequestGivesTheEightLinesTheGameExpects) {
    // With tab stops every 8 columns all values start in column 24: map needs three tabs,
    // timelimit two and alliedRespawnTime one. Names and types are quoted, numbers are not, and
    // the blank after wolfmp belongs to the value.
    const std::string expected = "{\r\n"
                                 "map\t\t\t\"beach\"\r\n"
                                 "longname\t\t\"Beach Landing\"\r\n"
                                 "type\t\t\t\"wolfmp \"\r\n"
                                 "timelimit\t\t10\r\n"
                                 "axisRespawnTime\t\t30\r\n"
                                 "alliedRespawnTime\t30\r\n"
                                 "}\r\n";
    EXPECT_TRUE(
        testsupport::sameBytes(arena::composeArenaText(testsupport::beachRequest()), expected));
}

TEST(ComposeArenaText, EmptyNumericFieldsEndRightAfterTheirTabs) {
    auto request = testsupport::beachRequest();
    request.timeLimit.clear();
    request.axisRespawnTime.clear();
    request.alliedRespawnTime.clear();
    const auto text = arena::composeArenaText(request);
    // An empty field keeps its line and its tabs; neither a zero nor a pair of quotes stands in
    // for the value.
    EXPECT_NE(text.find("\r\ntimelimit\t\t\r\naxisRespawnTime\t\t\r\nalliedRespawnTime\t\r\n}"),
              std::string::npos)
        << testsupport::visibleBytes(text);
}

TEST(ComposeArenaText, ValuesAreWrittenVerbatimWithoutEscaping) {
    auto request = testsupport::beachRequest();
    // Outer blanks, inner quotes and a tab must all come through unchanged, even though a reader
    // ends the value at the first inner quote.
    request.longName = "  Say \"hi\"\there ";
    request.timeLimit = "x1";
    const auto text = arena::composeArenaText(request);
    EXPECT_NE(text.find("longname\t\t\"  Say \"hi\"\there \"\r\n"), std::string::npos)
        << testsupport::visibleBytes(text);
    EXPECT_NE(text.find("timelimit\t\tx1\r\n"), std::string::npos);
}

struct MapNameCase {
    const char* fileTitle;
    const char* mapName;
};

// googletest finds this overload by the argument's type and prints the case with it; it has to
// stand in the same namespace as the struct.
void PrintTo(const MapNameCase& c, std::ostream* out) {
    *out << '"' << c.fileTitle << '"';
}

class MapNameFromFileTitle : public ::testing::TestWithParam<MapNameCase> {};

TEST_P(MapNameFromFileTitle, RemovesTheFirstArenaExtensionOnly) {
    EXPECT_EQ(arena::mapNameFromFileTitle(GetParam().fileTitle), GetParam().mapName);
}

// x.arena.bak gives x.bak, so the extension is removed where it first occurs and not just at the
// end. Beach.ARENA shows that its case does not matter while the case of the rest is kept, and
// .arena alone leaves an empty name.
INSTANTIATE_TEST_SUITE_P(
    Titles, MapNameFromFileTitle,
    ::testing::Values(MapNameCase{"beach.arena", "beach"}, MapNameCase{"Beach.ARENA", "Beach"},
                      MapNameCase{"my.arena.arena", "my.arena"},
                      MapNameCase{"x.arena.bak", "x.bak"}, MapNameCase{"beach", "beach"},
                      MapNameCase{"beach.txt", "beach.txt"}, MapNameCase{".arena", ""},
                      MapNameCase{"strand\xC3\xA9.arena", "strand\xC3\xA9"}),
    testsupport::NameFromPrintedCase());

struct GameTypeCase {
    arena::GameTypeSet set;
    const char* list;
};

void PrintTo(const GameTypeCase& c, std::ostream* out) {
    *out << '"' << c.list << '"';
}

class GameTypeList : public ::testing::TestWithParam<GameTypeCase> {};

TEST_P(GameTypeList, JoinsTheTokensWithTheirOwnBlanks) {
    EXPECT_EQ(arena::gameTypeList(GetParam().set), GetParam().list);
}

// The blanks belong to the tokens: "wolfmp " has one behind it and " wolfcp" one before it, while
// wolfsw has none. The first and third together therefore have two blanks between them, which is
// expected and not to be tidied up.
INSTANTIATE_TEST_SUITE_P(AllEightCombinations, GameTypeList,
                         ::testing::Values(GameTypeCase{{false, false, false}, ""},
                                           GameTypeCase{{true, false, false}, "wolfmp "},
                                           GameTypeCase{{false, true, false}, "wolfsw"},
                                           GameTypeCase{{false, false, true}, " wolfcp"},
                                           GameTypeCase{{true, true, false}, "wolfmp wolfsw"},
                                           GameTypeCase{{true, false, true}, "wolfmp  wolfcp"},
                                           GameTypeCase{{false, true, true}, "wolfsw wolfcp"},
                                           GameTypeCase{{true, true, true},
                                                        "wolfmp wolfsw wolfcp"}),
                         testsupport::NameFromPrintedCase());

} // namespace
