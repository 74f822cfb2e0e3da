/*
 * Checks two rules of the entry form through tables: which key codes Module1::isNumericKey lets
 * through, and what arena::prepareCreate answers for given game types and a long name.
 * prepareCreate returns its verdict together with the game types to use, so both halves are
 * compared.
 */
#include "arena/arena.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IsNumericKey, AcceptsDigitsAndBackspaceOnly) {
    // The edges of each accepted range and their neighbours, and key codes far outside a byte.
    const struct {
        int code;
        bool accepted;
    } cases[] = {
        {8, true},          {7, false},       {9, false},  {'0', true},     {'9', true},
        {'/', false},       {':', false},     {0, false},  {13, false},     {127, false},
        {'0' + 256, false}, {8 + 256, false}, {-8, false}, {-32768, false}, {32767, false},
    };
    for (const auto& c : cases) {
        // The codes are held as int and narrowed here; they all fit 16 bits. '0' + 256 is 304,
        // which would pass for '0' if the function looked at the low byte alone.
        EXPECT_EQ(Module1::isNumericKey(static_cast<std::int16_t>(c.code)), c.accepted)
            << "key code " << c.code;
    }
}

TEST(PrepareCreate, SuppliesMultiplayerOnlyWhenNoGameTypeIsSet) {
    const struct {
        const char* name;
        arena::GameTypeSet given, expected;
        const char* longName;
        bool accepted;
    } cases[] = {
        {"none set", {}, {true, false, false}, "Beach Landing", true},
        {"others kept", {false, true, true}, {false, true, true}, "x", true},
        {"refused, Multiplayer still added", {}, {true, false, false}, "", false},
    };
    // The last row shows that the two results are independent: an empty name is refused, yet the
    // returned set has Multiplayer switched on.
    for (const auto& c : cases) {
        const auto check = arena::prepareCreate(c.given, c.longName);
        EXPECT_EQ(check.accepted, c.accepted) << c.name;
        EXPECT_EQ(check.gameTypes.multiplayer, c.expected.multiplayer) << c.name;
        EXPECT_EQ(check.gameTypes.stopwatch, c.expected.stopwatch) << c.name;
        EXPECT_EQ(check.gameTypes.checkpoint, c.expected.checkpoint) << c.name;
    }
}

// The name is not trimmed before the test: two blanks or a lone tab are accepted.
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
