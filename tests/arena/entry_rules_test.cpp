#include "arena/arena.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IsNumericKey, AcceptsDigitsAndBackspaceOnly) {
    for (int code = -32768; code <= 32767; ++code) {
        const bool expected = code == 8 || (code >= '0' && code <= '9');
        ASSERT_EQ(Module1::isNumericKey(static_cast<std::int16_t>(code)), expected)
            << "key code " << code;
    }
}

TEST(PrepareCreate, SuppliesMultiplayerWhenNoGameTypeIsSet) {
    const auto check = arena::prepareCreate({}, "Beach Landing");
    EXPECT_TRUE(check.accepted);
    EXPECT_TRUE(check.gameTypes.multiplayer);
    EXPECT_FALSE(check.gameTypes.stopwatch);
    EXPECT_FALSE(check.gameTypes.checkpoint);
}

TEST(PrepareCreate, KeepsTheGameTypesThatAreSet) {
    const auto check = arena::prepareCreate({false, true, true}, "x");
    EXPECT_FALSE(check.gameTypes.multiplayer);
    EXPECT_TRUE(check.gameTypes.stopwatch);
    EXPECT_TRUE(check.gameTypes.checkpoint);
}

TEST(PrepareCreate, RefusedRequestStillCarriesMultiplayer) {
    const auto check = arena::prepareCreate({}, "");
    EXPECT_FALSE(check.accepted);
    EXPECT_TRUE(check.gameTypes.multiplayer);
}

TEST(PrepareCreate, RefusesOnlyAnEmptyOrSingleBlankName) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"", false},   {" ", false}, {"  ", true},           {" a", true},
                 {" a ", true}, {"\t", true}, {"Beach Landing", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(arena::prepareCreate({true, false, false}, c.name).accepted, c.accepted)
            << "name \"" << c.name << "\"";
    }
}

} // namespace
