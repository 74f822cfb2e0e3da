#include "base/utf8.hpp"

#include <string_view>

#include <gtest/gtest.h>

namespace {

struct PieceCase {
    std::string_view text;
    std::size_t whole; // how much may be handed on before the rest of the stream comes
};

// Łódź is C5 81, C3 B3, 64, C5 BA.
const PieceCase kPieceCases[] = {
    {"", 0},
    {"plain", 5},
    {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 7}, // Łódź, whole
    {"\xC5\x81\xC3\xB3\x64\xC5", 5},     // ź cut after its first byte
    {"x\xE2\x82", 1},                    // € cut after two of its three bytes
    {"x\xF0\x9F\x97", 1},                // a four-byte character cut after three
    {"x\xF0\x9F\x97\xBA", 5},            // and whole
    {"x\x80\x80\x80\x80", 5},            // stray continuation bytes: malformed, handed on
    {"x\xFF", 2},                        // a byte no sequence starts with
};

class WholeSequences : public ::testing::TestWithParam<PieceCase> {};

TEST_P(WholeSequences, HoldBackOnlyACharacterCutAtTheEnd) {
    EXPECT_EQ(base::utf8::wholeSequencesLength(GetParam().text), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeSequences, ::testing::ValuesIn(kPieceCases));

} // namespace
