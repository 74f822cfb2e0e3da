/*
 * Converts between UTF-8 and the single-byte or double-byte text the game works with.
 * toAnsiCodePage() and charactersOutsideCodePage() walk the text with the same decoder and put
 * each character to the same appendCodePageBytes(), so the characters listed are exactly those
 * written as a question mark. toAnsiListing() takes its own route on Windows, because file names
 * are matched there with best fit.
 */
#include "arena/arena.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/utf8.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace arena {
namespace {

using base::utf8::nextCodePoint;

constexpr char kUnmappable = '?';

/// Windows-1252's 0x80-0x9F block; zero marks the five positions the code page leaves empty.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

#ifdef _WIN32

/// Appends the bytes of `codePoint` in the system's ANSI code page; false when it has none. A
/// double-byte code page (Japanese, Chinese, Korean) gives two bytes for most of its characters.
bool appendCodePageBytes(char32_t codePoint, std::string& bytes) {
    wchar_t wide[2];
    int wideLength = 1;
    // UTF-16 needs a surrogate pair above U+FFFF: U+1F600 leaves 0xF600, which splits into 0xD83D
    // and 0xDE00.
    if (codePoint >= 0x10000) {
        wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        wideLength = 2;
    } else {
        wide[0] = static_cast<wchar_t>(codePoint);
    }
    char encoded[8];
    BOOL usedDefault = FALSE;
    // Without the no-best-fit flag a similar letter would be written silently; with it the system
    // falls back to its default character and sets usedDefault, which counts as failure here.
    const int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, wideLength, encoded,
                                            sizeof encoded, nullptr, &usedDefault);
    if (written <= 0 || usedDefault) {
        return false;
    }
    bytes.append(encoded, static_cast<std::size_t>(written));
    return true;
}

#else

/// Appends the Windows-1252 byte of `codePoint`; false when the code page has none.
bool appendCodePageBytes(char32_t codePoint, std::string& bytes) {
    // Here the byte equals the code point. U+0080 to U+009F are left out, as those bytes stand for
    // other characters.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        bytes += static_cast<char>(codePoint);
        return true;
    }
    // The index gives the byte: U+20AC at 0 becomes 0x80, U+0178 at 31 becomes 0x9F.
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == codePoint) {
            bytes += static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

#endif

} // namespace

std::string toAnsiCodePage(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto codePoint = nextCodePoint(utf8, pos);
        // nextCodePoint() moves pos on even when it yields nothing, and a failed append adds no
        // bytes, so each failure leaves exactly one mark.
        if (!codePoint || !appendCodePageBytes(*codePoint, bytes)) {
            bytes += kUnmappable;
        }
    }
    return bytes;
}

std::string toAnsiListing(std::string_view utf8) {
#ifdef _WIN32
    // The conversion FindFirstFileA makes of a name: the ANSI code page, with best fit.
    const int length = static_cast<int>(utf8.size());
    // The first call only measures. Malformed UTF-8 makes it fail, and the text then goes through
    // toAnsiCodePage(), as empty text does.
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (length == 0 || wideLength <= 0) {
        return toAnsiCodePage(utf8);
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                        wideLength);
    // Flags of 0 allow best fit, unlike in appendCodePageBytes().
    const int size =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return toAnsiCodePage(utf8);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, bytes.data(), size, nullptr, nullptr);
    return bytes;
#else
    return toAnsiCodePage(utf8);
#endif
}

std::vector<std::string> charactersOutsideCodePage(std::string_view utf8) {
    std::vector<std::string> outside;
    // Scratch space: only whether the append succeeds matters here.
    std::string bytes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto start = pos;
        const auto codePoint = nextCodePoint(utf8, pos);
        if (codePoint && appendCodePageBytes(*codePoint, bytes)) {
            continue;
        }
        // Cut from the input rather than re-encoded, so a malformed sequence keeps its bytes.
        std::string character(utf8.substr(start, pos - start));
        if (std::find(outside.begin(), outside.end(), character) == outside.end()) {
            outside.push_back(std::move(character));
        }
    }
    return outside;
}

std::string codePageName() {
#ifdef _WIN32
    return "Windows-" + std::to_string(GetACP());
#else
    return "Windows-1252";
#endif
}

std::string fromWindows1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x80 gives U+20AC; 0x81 has a zero entry and stays U+0081; 0xE9 lies outside the
        // block and becomes U+00E9.
        const char16_t high = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : 0;
        base::utf8::append(high != 0 ? high : byte, text);
    }
    return text;
}

} // namespace arena
