/*
 * Pins down how arena text is read, first as single tokens and then as whole arenas of keys and
 * values. The tokenizer is pulled one token at a time until it returns an empty optional, and the
 * caller says with each pull whether a line end may be crossed. The reader tests then check which
 * keys are stored, which are dropped and why, and where reading stops. Many expectations depend on
 * the chosen build, because the builds differ in size limits, repeated keys and the signedness of
 * char. Reported lines and columns count from 1, and a line of 0 means that nothing was found.
 */
#include "game/arena_reader.hpp"

#include <gtest/gtest.h>

namespace {

using game::ArenaTokenizer;
using game::GameBuild;
using namespace std::string_literals;

// Drains the tokenizer and writes each token as "text@line", so one vector comparison checks both.
// The line is the one the token starts on. Flags such as cut or unterminated are lost here, so
// tests that need them pull tokens themselves.
std::vector<std::string> allTokens(std::string_view text, GameBuild build = GameBuild::retail) {
    ArenaTokenizer tokens(text, build);
    std::vector<std::string> found;
    while (auto token = tokens.next(game::LineEnd::cross)) {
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
    ArenaTokenizer tokens("\"a\\\"b\" \"c\nd\" \"e");
    const auto first = tokens.next(game::LineEnd::cross);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "a\\");
    // The b follows the closing quote with no blank between. It starts a bare word that runs to
    // the next blank and keeps its quote character, so the quote before c opens a new token
    // normally.
    EXPECT_TRUE(first->gluedToText);
    EXPECT_EQ(tokens.next(game::LineEnd::cross)->text, "b\"");
    const auto across = tokens.next(game::LineEnd::cross);
    EXPECT_EQ(across->text, "c\nd");
    EXPECT_EQ(across->line, 1);
    EXPECT_EQ(across->endLine, 2);
    EXPECT_FALSE(across->gluedToText);
    const auto open = tokens.next(game::LineEnd::cross);
    EXPECT_EQ(open->text, "e");
    EXPECT_TRUE(open->unterminated);
    EXPECT_FALSE(tokens.next(game::LineEnd::cross));
}

TEST(ArenaTokenizer, ClosingQuoteBeforeACommentIsNotGlued) {
    ArenaTokenizer tokens("\"a\"// note\n\"b\"/* note */");
    EXPECT_FALSE(tokens.next(game::LineEnd::cross)->gluedToText);
    EXPECT_FALSE(tokens.next(game::LineEnd::cross)->gluedToText);
}

TEST(ArenaTokenizer, KeepsAsMuchOfALongTokenAsEachBuildDoes) {
    struct Case {
        std::size_t length;
        bool quoted;
        GameBuild build;
        std::size_t kept; // 0: the retail build throws the word away
    };
    const Case cases[] = {
        {1023, false, GameBuild::retail, 1023}, {1024, false, GameBuild::retail, 0},
        {2000, false, GameBuild::retail, 0},    {2000, true, GameBuild::retail, 1024},
        {1024, false, GameBuild::iortcw, 1023}, {2000, true, GameBuild::iortcw, 1023},
    };
    for (const auto& c : cases) {
        const std::string token(c.length, 'x');
        const auto text = c.quoted ? "\"" + token + "\" next" : token + " next";
        ArenaTokenizer tokens(text, c.build);
        const auto read = tokens.next(game::LineEnd::cross);
        EXPECT_EQ(read->text, std::string(c.kept, 'x')) << c.length << (c.quoted ? " quoted" : "");
        // An overlong bare word in retail still comes back as a token, with empty text and cut
        // set. Only that flag tells it from an empty word.
        EXPECT_EQ(read->cut, c.kept != c.length);
        // The excess must be consumed with the token; otherwise the leftover x characters would
        // come back here instead of "next".
        EXPECT_EQ(tokens.next(game::LineEnd::cross)->text, "next");
    }
}

TEST(ArenaTokenizer, BytesFrom0x80AreBlanksOnlyWhereCharIsSigned) {
    struct Case {
        std::string text;
        std::vector<std::string> signedChar, unsignedChar;
    };
    const Case cases[] = {
        {"{\xA0map", {"{@1", "map@1"}, {"{\xA0map@1"}},
        {"type\xE9 x", {"type@1", "x@1"}, {"type\xE9@1", "x@1"}},
        // The edges: 0x80 is the first byte a signed char holds as negative, 0x7F the last not.
        {"a\x80z", {"a@1", "z@1"}, {"a\x80z@1"}},
        {"a\x7Fz", {"a\x7Fz@1"}, {"a\x7Fz@1"}},
        {"\xEF\xBB\xBF{", {"{@1"}, {"\xEF\xBB\xBF{@1"}},
        {"\"caf\xE9 x\"", {"caf\xE9 x@1"}, {"caf\xE9 x@1"}}, // quoted: kept by both
    };
    for (const auto& c : cases) {
        // Retail and iortcw share one expected list, since both treat these bytes as blanks
        // outside quotes.
        EXPECT_EQ(allTokens(c.text, GameBuild::retail), c.signedChar) << c.text;
        EXPECT_EQ(allTokens(c.text, GameBuild::iortcw), c.signedChar) << c.text;
        EXPECT_EQ(allTokens(c.text, GameBuild::iortcwUnsignedChar), c.unsignedChar) << c.text;
    }
    ArenaTokenizer tokens("\xEF\xBB\xBF{\nlongname Caf\xE9");
    while (tokens.next(game::LineEnd::cross)) {
    }
    EXPECT_EQ(std::pair(tokens.highByteLine(), tokens.highByteColumn()), std::pair(2, 13));
}

TEST(ArenaTokenizer, NulEndsTheTextOutsideQuotesAndOnlyTheTokenInsideThem) {
    // The s suffix keeps the bytes after the NUL, which a plain C string conversion would cut off.
    // The NUL ends the quoted b, and reading goes on outside quotes, so c" is a bare word with its
    // quote kept.
    EXPECT_EQ(allTokens("a \"b\0c\" d"s), (std::vector<std::string>{"a@1", "b@1", "c\"@1", "d@1"}));
    const auto text = "a\nb\0c"s;
    EXPECT_EQ(allTokens(text), (std::vector<std::string>{"a@1", "b@2"}));
    ArenaTokenizer tokens(text);
    while (tokens.next(game::LineEnd::cross)) {
    }
    EXPECT_EQ(std::pair(tokens.nulLine(), tokens.nulColumn()), std::pair(2, 2));
}

TEST(ArenaTokenizer, AQuoteOpenAtTheEndReadsPastTheTextAndEndsReading) {
    ArenaTokenizer tokens("\"abc");
    const auto token = tokens.next(game::LineEnd::cross);
    EXPECT_EQ(token->text, "abc");
    EXPECT_TRUE(token->unterminated);
    EXPECT_FALSE(tokens.next(game::LineEnd::cross));
}

TEST(ArenaTokenizer, StopsAtALineEndWhenAskedToStayOnTheLine) {
    ArenaTokenizer tokens("map // no value\n  beach /* a block comment\n is no line end */ x");
    EXPECT_EQ(tokens.next(game::LineEnd::stop)->text, "map");
    // This pull finds no value but still moves past the line end, which is why the next one can
    // return "beach" although it also stays on its line.
    EXPECT_FALSE(tokens.next(game::LineEnd::stop));
    EXPECT_EQ(tokens.next(game::LineEnd::stop)->text, "beach");
    EXPECT_EQ(tokens.next(game::LineEnd::stop)->text, "x");
}

TEST(ArenaTokenizer, EmptyQuotesGiveAnEmptyToken) {
    ArenaTokenizer tokens("\"\"");
    const auto token = tokens.next(game::LineEnd::cross);
    // An empty token and the end of the text differ only in whether the optional holds a value, so
    // a loop must test the optional and not the text.
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->text.empty());
    EXPECT_TRUE(token->quoted);
}

TEST(ReadArenaFile, ARepeatInOtherLetterCaseKeepsTheFirstInRetailAndTheLastInIortcw) {
    struct Case {
        const char* text;
        const char* retail;
        const char* iortcw;
    };
    const Case cases[] = {
        {"{ map a map b }", "b", "b"}, // the same letter case replaces in both
        {"{ map a MAP b }", "a", "b"},
        {"{ map a MAP b map c }", "b", "c"},
    };
    for (const auto& c : cases) {
        for (const auto& [build, expected] :
             {std::pair(GameBuild::retail, c.retail), std::pair(GameBuild::iortcw, c.iortcw)}) {
            const auto read = game::readArenaFile(c.text, game::kMaxArenas, build);
            // The lookup ignores letter case, so "Map" finds either spelling. In the third case c
            // replaces the map of the same spelling, and retail then finds MAP with b first, while
            // iortcw takes the last one, c.
            EXPECT_EQ(read.arenas.at(0).stored("Map")->value, expected) << c.text;
        }
    }
    EXPECT_EQ(game::readArenaFile("{ map a MAP b }").arenas.at(0).all("map").size(), 2u);
}

TEST(ReadArenaFile, AStoreFullTo1024IsAFatalErrorInRetailWhereIortcwDropsTheKey) {
    // "a" costs 2 + 1 + 500 and "b" 2 + 1 + 518: 1,024 together, all of the retail store.
    const std::string text =
        "{ a " + std::string(500, 'v') + " b " + std::string(518, 'w') + " x y }\n{ map next }";
    const auto retail = game::readArenaFile(text, game::kMaxArenas, GameBuild::retail);
    EXPECT_EQ(retail.fatalErrorLine, 1);
    EXPECT_TRUE(retail.arenas.empty()); // nothing more is read, not even the next arena

    const auto iortcw = game::readArenaFile(text, game::kMaxArenas, GameBuild::iortcw);
    EXPECT_EQ(iortcw.fatalErrorLine, 0);
    ASSERT_EQ(iortcw.arenas.size(), 2u);
    // Adding b would bring the total to 503 + 521 = 1024, one above the 1023 that fit. Only b is
    // dropped, so x y, costing 4, still fits beside a.
    EXPECT_EQ(iortcw.arenas[0].all("b")[0]->fate, game::KeyFate::droppedOverBudget);
    EXPECT_EQ(iortcw.arenas[0].stored("x")->value, "y");
}

TEST(ReadArenaFile, DropsOnlyTheKeyWithABadByteAndKeepsAnEarlierValue) {
    const auto read = game::readArenaFile("{ map a map b\\c longname x;y type \"say\"hi\" }");
    const auto& arena = read.arenas.at(0);
    EXPECT_EQ(arena.stored("map")->value, "a");
    // all() also lists dropped keys, in file order, so index 1 is the second map. stored() passes
    // over them and gives a null pointer when no stored key is left.
    EXPECT_EQ(arena.all("map")[1]->fate, game::KeyFate::droppedBadByte);
    EXPECT_EQ(arena.all("map")[1]->badByte, '\\');
    EXPECT_EQ(arena.stored("longname"), nullptr);
    EXPECT_EQ(arena.all("longname")[0]->badByte, ';');
}

TEST(ReadArenaFile, StoresNullForAKeyWithoutValueOnItsLine) {
    const auto read = game::readArenaFile("{\nmap\n\"beach\"\nlongname \"\"\n}");
    const auto& arena = read.arenas.at(0);
    // A value is looked for only on the key's own line, so "beach" on the next line cannot serve
    // as one. Empty quotes end up as the same <NULL> text.
    EXPECT_EQ(arena.stored("map")->value, "<NULL>");
    EXPECT_TRUE(arena.stored("map")->valueMissing);
    EXPECT_EQ(arena.stored("beach")->value, "<NULL>"); // the value became a key of its own
    EXPECT_EQ(arena.stored("longname")->value, "<NULL>");
    EXPECT_TRUE(arena.closed);
}

TEST(ReadArenaFile, Budget1023CountsTwoPlusKeyAndValuePerKey) {
    // "k" with 1020 characters costs exactly 1023; the next key no longer fits.
    const std::string fits = "{ k " + std::string(1020, 'v') + " x y }";
    const auto read = game::readArenaFile(fits);
    const auto& full = read.arenas.at(0);
    EXPECT_TRUE(full.stored("k"));
    EXPECT_EQ(full.all("x")[0]->fate, game::KeyFate::droppedOverBudget);

    // One character more makes 2 + 1 + 1021 = 1024, so even the first key of an arena can be over
    // budget.
    const std::string over = "{ k " + std::string(1021, 'v') + " }";
    EXPECT_EQ(game::readArenaFile(over).arenas.at(0).all("k")[0]->fate,
              game::KeyFate::droppedOverBudget);

    // A repeat frees the room of the key it replaces.
    const std::string repeat = "{ k " + std::string(1020, 'v') + " k w }";
    // If the old k still counted, the short one would bring the total to 1023 + 4 and be dropped.
    EXPECT_EQ(game::readArenaFile(repeat).arenas.at(0).stored("k")->value, "w");
}

TEST(ReadArenaFile, RefusesFilesOf8192BytesOrMore) {
    // "{ a b}" is 6 bytes long, so the full padding gives exactly kMaxArenaFileBytes, which is
    // refused, and one blank less is accepted.
    const std::string padding(game::kMaxArenaFileBytes - 6, ' ');
    EXPECT_FALSE(game::readArenaFile("{ a b}" + padding.substr(1)).tooLarge);
    const auto read = game::readArenaFile("{ a b}" + padding);
    EXPECT_TRUE(read.tooLarge);
    EXPECT_TRUE(read.arenas.empty());
}

TEST(ReadArenaFile, SeveralArenasUpToTheSlotsLeft) {
    const auto read = game::readArenaFile("{ map a }\n{ map b }\n{ map c }\n", 2);
    EXPECT_EQ(read.arenas.size(), 2u);
    // The third arena is refused for lack of a slot, and the line where it stands is kept.
    EXPECT_EQ(read.refusedArenaLine, 3);
}

TEST(ReadArenaFile, StopsAtTheFirstTokenThatIsNoOpeningBrace) {
    const auto read = game::readArenaFile("{ map a }\nmap b\n{ map c }");
    EXPECT_EQ(read.arenas.size(), 1u);
    ASSERT_TRUE(read.strayToken);
    EXPECT_EQ(read.strayToken->text, "map");
    EXPECT_EQ(read.strayToken->line, 2);
}

TEST(ReadArenaFile, KeepsAnUnclosedArena) {
    const auto read = game::readArenaFile("{ map a");
    ASSERT_EQ(read.arenas.size(), 1u);
    EXPECT_FALSE(read.arenas[0].closed);
    EXPECT_EQ(read.arenas[0].stored("map")->value, "a");
}

TEST(ReadArenaFile, AByteOrderMarkIsBlanksWhereCharIsSignedAndAWordElsewhere) {
    const auto text = "\xEF\xBB\xBF{ map a }"s;
    const auto signedRead = game::readArenaFile(text, game::kMaxArenas, GameBuild::iortcw);
    EXPECT_TRUE(signedRead.byteOrderMark);
    EXPECT_EQ(signedRead.arenas.size(), 1u);
    const auto unsignedRead =
        game::readArenaFile(text, game::kMaxArenas, GameBuild::iortcwUnsignedChar);
    EXPECT_TRUE(unsignedRead.arenas.empty());
    // With no blank between them, the mark and the brace form one word. That word is not an
    // opening brace, so reading stops before any arena.
    EXPECT_EQ(unsignedRead.strayToken->text, "\xEF\xBB\xBF{");
}

TEST(ReadArenaFile, ReadsOnAfterANulInsideQuotesAndStopsAtOneOutside) {
    const auto inside = game::readArenaFile("{ map \"a\0\" type \"wolfmp\" }\n{ map b }"s);
    // After the NUL the leftover quote opens a new token holding " type ", and wolfmp" follows as
    // a bare word. The closing brace therefore stays outside quotes and the second arena is still
    // reached.
    ASSERT_EQ(inside.arenas.size(), 2u);
    EXPECT_EQ(inside.arenas[0].stored("map")->value, "a");
    EXPECT_TRUE(inside.strayQuotes.at(0).endedAtNul);
    EXPECT_EQ(inside.nulLine, 0);

    const auto outside = game::readArenaFile("{ map a }\n\0{ map b }"s);
    EXPECT_EQ(outside.nulLine, 2);
    EXPECT_EQ(outside.arenas.size(), 1u);
    // The NUL counts as the end of the text, so what follows it is not even reported as a stray
    // token.
    EXPECT_FALSE(outside.strayToken);
}

TEST(ReadArenaFile, MarksWhereAnUnclosedQuoteRanPastTheText) {
    const auto read = game::readArenaFile("{\nmap a\nlongname \"x");
    // The position is that of the opening quote: "longname" takes columns 1 to 8, the blank 9 and
    // the quote 10.
    EXPECT_EQ(std::pair(read.pastTheEndLine, read.pastTheEndColumn), std::pair(3, 10));
    ASSERT_EQ(read.arenas.size(), 1u);
    EXPECT_TRUE(read.arenas[0].endsPastTheText);
}

TEST(ReadArenaFile, NotesAKeyOnTheLineOfTheValueBeforeIt) {
    const auto read = game::readArenaFile("{ longname Beach Landing\ntype \"a b\" x\nmap m }");
    const auto& keys = read.arenas.at(0).keys;
    std::vector<std::string> sameLine;
    for (const auto& key : keys) {
        // Unquoted, "Beach Landing" splits into the value Beach and a new key Landing, which the
        // plus sign marks. In the same way x follows the quoted "a b" on its line, while type and
        // map start lines of their own.
        sameLine.push_back(key.key + (key.onLineOfPreviousValue ? "+" : ""));
    }
    EXPECT_EQ(sameLine, (std::vector<std::string>{"longname", "Landing+", "type", "x+", "map"}));
    EXPECT_TRUE(keys[2].valueQuoted);
}

} // namespace
