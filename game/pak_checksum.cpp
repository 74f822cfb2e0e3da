/*
 * Computes a 32-bit checksum from a list of CRC-32s and tells whether a checksum is in a fixed
 * list. pakChecksum lays the CRCs out as bytes, has md4Digest hash them and XORs the digest down
 * to one word. md4Digest pads its input to whole 64-byte blocks and runs md4Block over them in
 * order, each call updating the state the next one starts from. Nothing is kept between calls.
 */
#include "game/pak_checksum.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace game {
namespace {

// `bits` must be 1 to 31, as a shift by 32 is undefined; the shifts table passes 3 to 19.
std::uint32_t rotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

/// One 64-byte block folded into the state, RFC 1320's three rounds.
void md4Block(std::array<std::uint32_t, 4>& state, const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Each byte is widened before its shift, so a high byte cannot overflow a signed int, and
        // the result is the same on any host byte order.
        x[i] = std::uint32_t{block[4 * i]} | std::uint32_t{block[4 * i + 1]} << 8 |
               std::uint32_t{block[4 * i + 2]} << 16 | std::uint32_t{block[4 * i + 3]} << 24;
    }
    // These are copies: `state` keeps its incoming values until the sums at the end.
    auto [a, b, c, d] = state;
    const auto f = [](std::uint32_t u, std::uint32_t v, std::uint32_t w) {
        return (u & v) | (~u & w);
    };
    const auto g = [](std::uint32_t u, std::uint32_t v, std::uint32_t w) {
        return (u & v) | (u & w) | (v & w);
    };
    const auto h = [](std::uint32_t u, std::uint32_t v, std::uint32_t w) { return u ^ v ^ w; };
    static constexpr int shifts[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
    static constexpr int thirdOrder[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 48; ++i) {
        const int round = i / 16, step = i % 16;
        std::uint32_t mixed = 0;
        int word = 0;
        std::uint32_t constant = 0;
        if (round == 0) {
            mixed = f(b, c, d);
            word = step;
        } else if (round == 1) {
            mixed = g(b, c, d);
            // Walks the words by columns of a 4 by 4 grid: steps 0 to 4 take words 0, 4, 8, 12 and
            // 1.
            word = (step % 4) * 4 + step / 4;
            constant = 0x5a827999u;
        } else {
            mixed = h(b, c, d);
            word = thirdOrder[step];
            constant = 0x6ed9eba1u;
        }
        const auto next = rotateLeft(a + mixed + x[word] + constant, shifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::vector<std::uint8_t> md4Digest(std::string_view bytes) {
    std::array<std::uint32_t, 4> state{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::string padded(bytes);
    padded.push_back(static_cast<char>(0x80));
    // Leaves 8 bytes for the length: 55 input bytes fill one block, while 56 need a second.
    while (padded.size() % 64 != 56) {
        padded.push_back('\0');
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) {
        padded.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    for (std::size_t at = 0; at < padded.size(); at += 64) {
        md4Block(state, reinterpret_cast<const std::uint8_t*>(padded.data() + at));
    }
    std::vector<std::uint8_t> digest;
    for (const auto word : state) {
        for (int i = 0; i < 4; ++i) {
            digest.push_back(static_cast<std::uint8_t>((word >> (8 * i)) & 0xff));
        }
    }
    return digest;
}

std::uint32_t pakChecksum(const std::vector<std::uint32_t>& statedCrcs) {
    std::string bytes;
    for (const auto crc : statedCrcs) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
        }
    }
    const auto digest = md4Digest(bytes);
    std::uint32_t folded = 0;
    for (int word = 0; word < 4; ++word) {
        for (int i = 0; i < 4; ++i) {
            // Byte i of every word lands on the same bits: word 1, byte 2 is digest[6], shifted by
            // 16.
            folded ^= std::uint32_t{digest[4 * word + i]} << (8 * i);
        }
    }
    return folded;
}

bool isStockPakChecksum(std::uint32_t checksum) {
    // iortcw's files.c: pak_checksums (pak0.pk3), then mppak_checksums (mp_pak0 to mp_pak5).
    static constexpr std::uint32_t known[] = {1886207346u, 764840216u,  3271408778u, 125907563u,
                                              131270674u,  4157518497u, 2149774797u};
    return std::find(std::begin(known), std::end(known), checksum) != std::end(known);
}

} // namespace game
