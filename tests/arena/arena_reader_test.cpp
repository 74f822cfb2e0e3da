/*
 * Pins down how arena text is cut into tokens and how those tokens become arenas. The first tests
 * drive ArenaTokenizer directly, where the argument of next() says whether it may go on past a
 * line end. The later ones give whole texts to readArenaFile() and look at the keys stored, the
 * fate of those dropped and the place where reading stopped.
 */
#include "arena/arena_reader.hpp"

#include <gtest/gtest.h>

namespace {

using arena::ArenaTokenizer;
using namespace std::string_literals;

// Writes each token as text@line, so one comparison covers both the splitting and the line count.
std::vector<std::string> allTokens(std::string_view text) {
    ArenaTokenizer tokens(text);
    std::vector<std::string> found;
    while (auto token = tokens.next(true)) {
        found.push_back(token->text + "@" + std::to_string(token->line));
    }
    return found;
}

TEST(ArenaTokenizer, AnyByteUpToTheBlankSeparatesAndLinesCountAtLf) {
    EXPECT_EQ(allTokens("a\tb\r\nc  d\x01"
                        "e\nf\rg"),
              (std::vector<std::string>{"a@1", "b@1", "c@2", "d@2", "e@2", "f@3", "g@3"}));
}

TEST(ArenaTokenizer, SkipsCommentsOutsideQuotesOnly) {
    EXPECT_EQ(allTokens("a // b c\nd /* e\nf */ g \"/* h */\" i//j"),
              (std::vector<std::string>{"a@1", "d@2", "g@3", "/* h */@3", "i//j@3"}));
}

TEST(ArenaTokenizer, QuotedTextHasNoEscapesAndRunsAcrossLines) {
    // The raw text is "a\"b" followed by two more quoted pieces. The backslash is an ordinary
    // character, so the first token ends at the quote after it, and b" follows as a bare word that
    // keeps its quote.
    ArenaTokenizer tokens("\"a\\\"b\" \"c\nd\" \"e");
    const auto first = tokens.next(true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "a\\");
    EXPECT_TRUE(first->gluedToText);
    EXPECT_EQ(tokens.next(true)->text, "b\"");
    const auto across = tokens.next(true);
    EXPECT_EQ(across->text, "c\nd");
    EXPECT_EQ(across->line, 1);
    EXPECT_EQ(across->endLine, 2);
    EXPECT_FALSE(across->gluedToText);
    const auto open = tokens.next(true);
    EXPECT_EQ(open->text, "e");
    EXPECT_TRUE(open->unterminated);
    EXPECT_FALSE(tokens.next(true));
}

TEST(ArenaTokenizer, ClosingQuoteBeforeACommentIsNotGlued) {
    ArenaTokenizer tokens("\"a\"// note\n\"b\"/* note */");
    EXPECT_FALSE(tokens.next(true)->gluedToText);
    EXPECT_FALSE(tokens.next(true)->gluedToText);
}

TEST(ArenaTokenizer, CutsTokensAt1023CharactersAndSkipsTheRest) {
    const std::string longWord(2000, 'x');
    // Bare and quoted words are cut alike, and the characters past the limit must not come back as
    // a second token.
    for (const auto& text : {longWord + " next", "\"" + longWord + "\" next"}) {
        ArenaTokenizer tokens(text);
        const auto token = tokens.next(true);
        EXPECT_EQ(token->text, std::string(arena::kMaxTokenLength, 'x'));
        EXPECT_TRUE(token->cut);
        EXPECT_EQ(tokens.next(true)->text, "next");
    }
}

TEST(ArenaTokenizer, StopsAtALineEndWhenAskedToStayOnTheLine) {
    ArenaTokenizer tokens("map // no value\n  beach /* a block comment\n is no line end */ x");
    EXPECT_EQ(tokens.next(false)->text, "map");
    // The line end yields no token but is passed, so the next call finds beach. The line break
    // inside the block comment does not stop the call that finds x.
    EXPECT_FALSE(tokens.next(false));
    EXPECT_EQ(tokens.next(false)->text, "beach");
    EXPECT_EQ(tokens.next(false)->text, "x");
}

TEST(ArenaTokenizer, EmptyQuotesGiveAnEmptyToken) {
    ArenaTokenizer tokens("\"\"");
    const auto token = tokens.next(true);
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->text.empty());
    EXPECT_TRUE(token->quoted);
}

TEST(ReadArenaFile, KeepsTheLastOfARepeatedKeyWithoutRegardToCase) {
    const auto read = arena::readArenaFile("{ map a MAP b }");
    ASSERT_EQ(read.arenas.size(), 1u);
    EXPECT_EQ(read.arenas[0].stored("Map")->value, "b");
    // stored() gives the value that counts, while all() still lists both, in file order.
    EXPECT_EQ(read.arenas[0].all("map").size(), 2u);
}

TEST(ReadArenaFile, DropsOnlyTheKeyWithABadByteAndKeepsAnEarlierValue) {
    const auto read = arena::readArenaFile("{ map a map b\\c longname x;y type \"say\"hi\" }");
    const auto& arena = read.arenas.at(0);
    // The second map is dropped for its backslash before it can replace the first, so a stays
    // stored.
    EXPECT_EQ(arena.stored("map")->value, "a");
    EXPECT_EQ(arena.all("map")[1]->fate, arena::KeyFate::droppedBadByte);
    EXPECT_EQ(arena.all("map")[1]->badByte, '\\');
    EXPECT_EQ(arena.stored("longname"), nullptr);
    EXPECT_EQ(arena.all("longname")[0]->badByte, ';');
}

TEST(ReadArenaFile, StoresNullForAKeyWithoutValueOnItsLine) {
    // The value of map stands on the next line, which is too late: map is stored as missing and
    // beach is taken for a key. Empty quotes end up as the same <NULL>.
    const auto read = arena::readArenaFile("{\nmap\n\"beach\"\nlongname \"\"\n}");
    const auto& arena = read.arenas.at(0);
    EXPECT_EQ(arena.stored("map")->value, "<NULL>");
    EXPECT_TRUE(arena.stored("map")->valueMissing);
    EXPECT_EQ(arena.stored("beach")->value, "<NULL>"); // the value became a key of its own
    EXPECT_EQ(arena.stored("longname")->value, "<NULL>");
    EXPECT_TRUE(arena.closed);
}

TEST(ReadArenaFile, Budget1023CountsTwoPlusKeyAndValuePerKey) {
    // "k" with 1020 characters costs exactly 1023; the next key no longer fits.
    const std::string fits = "{ k " + std::string(1020, 'v') + " x y }";
    // The cost of k is 2 + 1 + 1020 = 1023. The pair x y would add 2 + 1 + 1 = 4.
    const auto read = arena::readArenaFile(fits);
    const auto& full = read.arenas.at(0);
    EXPECT_TRUE(full.stored("k"));
    EXPECT_EQ(full.all("x")[0]->fate, arena::KeyFate::droppedOverBudget);

    // One character more costs 1024 and is refused even as the first key.
    const std::string over = "{ k " + std::string(1021, 'v') + " }";
    EXPECT_EQ(arena::readArenaFile(over).arenas.at(0).all("k")[0]->fate,
              arena::KeyFate::droppedOverBudget);

    // A repeat frees the room of the key it replaces.
    const std::string repeat = "{ k " + std::string(1020, 'v') + " k w }";
    EXPECT_EQ(arena::readArenaFile(repeat).arenas.at(0).stored("k")->value, "w");
}

TEST(ReadArenaFile, RefusesFilesOf8192BytesOrMore) {
    // The text "{ a b}" has 6 bytes, so the full padding gives exactly the limit, and one blank
    // less gives the largest file accepted.
    const std::string padding(arena::kMaxArenaFileBytes - 6, ' ');
    EXPECT_FALSE(arena::readArenaFile("{ a b}" + padding.substr(1)).tooLarge);
    const auto read = arena::readArenaFile("{ a b}" + padding);
    EXPECT_TRUE(read.tooLarge);
    EXPECT_TRUE(read.arenas.empty());
}

TEST(ReadArenaFile, SeveralArenasUpToTheSlotsLeft) {
    const auto read = arena::readArenaFile("{ map a }\n{ map b }\n{ map c }\n", 2);
    EXPECT_EQ(read.arenas.size(), 2u);
    // The third arena finds no slot left; the line of its brace is reported.
    EXPECT_EQ(read.refusedArenaLine, 3);
}

TEST(ReadArenaFile, StopsAtTheFirstTokenThatIsNoOpeningBrace) {
    const auto read = arena::readArenaFile("{ map a }\nmap b\n{ map c }");
    EXPECT_EQ(read.arenas.size(), 1u);
    ASSERT_TRUE(read.strayToken);
    EXPECT_EQ(read.strayToken->text, "map");
    EXPECT_EQ(read.strayToken->line, 2);
}

TEST(ReadArenaFile, KeepsAnUnclosedArena) {
    const auto read = arena::readArenaFile("{ map a");
    ASSERT_EQ(read.arenas.size(), 1u);
    // The end of the text ends the arena too: its keys are kept and only the closed flag tells the
    // difference.
    EXPECT_FALSE(read.arenas[0].closed);
    EXPECT_EQ(read.arenas[0].stored("map")->value, "a");
}

TEST(ReadArenaFile, SkipsAByteOrderMarkAndEndsAtANulByte) {
    // The s suffix keeps the length of the literal; as a plain C string it would end at the NUL,
    // and the reader would not see that byte.
    const auto read = arena::readArenaFile("\xEF\xBB\xBF{ map a }\n\0{ map b }"s);
    EXPECT_TRUE(read.byteOrderMark);
    EXPECT_EQ(read.nulLine, 2);
    EXPECT_EQ(read.arenas.size(), 1u);
    EXPECT_FALSE(read.strayToken);
}

} // namespace
