#pragma once
// How the game's menu code reads an arena file: its tokenizer and the key/value store it builds
// for each arena. The game's own quirks are kept on purpose, so the checker sees exactly what the
// game sees. Standard C++ only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/ascii_case.hpp"

namespace arena {

/// Arena files of this many bytes or more are refused whole by the game (MAX_ARENAS_TEXT, in
/// UI_LoadArenasFromFile).
inline constexpr std::size_t kMaxArenaFileBytes = 8192;
/// Longer tokens are cut to this many characters; the rest of the token is skipped
/// (COM_ParseExt's buffer of MAX_TOKEN_CHARS, one of them kept for the closing NUL).
inline constexpr std::size_t kMaxTokenLength = 1023;
/// Room for one arena's keys and values: each key costs 2 + its length + its value's length
/// (Info_SetValueForKey's MAX_INFO_STRING, one of them kept for the closing NUL).
inline constexpr std::size_t kMaxInfoLength = 1023;
/// The game keeps at most this many arenas, counted across all its arena files (MAX_ARENAS).
inline constexpr int kMaxArenas = 64;
/// What the game stores for a key that has no value on its line (UI_ParseInfos).
inline constexpr std::string_view kNullValue = "<NULL>";

/// True for the bytes that separate the game's tokens: every byte up to and including the blank.
inline bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// One token as the game's parser returns it. Lines count from 1 and advance at each LF only.
struct ArenaToken {
    std::string text;    // at most kMaxTokenLength characters
    int line = 0;        // the line it starts on
    int column = 0;      // the byte of that line it starts at, counting from 1
    int endLine = 0;     // the line it ends on; later than `line` for quoted text across lines
    bool quoted = false; // it started with a double quote
    bool unterminated = false; // quoted, and no closing quote before the end of the text
    bool gluedToText = false;  // quoted, and its closing quote is directly followed by more text
    bool cut = false;          // it was longer than kMaxTokenLength
};

/// Splits arena text the way the game's COM_ParseExt does: any byte up to and including the blank
/// separates tokens, `//` and `/* */` comments are skipped outside quotes, and a token that starts
/// with a double quote runs to the next double quote or the end of the text, with no escapes.
class ArenaTokenizer {
  public:
    explicit ArenaTokenizer(std::string_view text) : text_(text) {}

    /// The next token. Returns nothing at the end of the text and, when `crossLines` is false,
    /// at a line end that comes before the next token; the line end is then consumed, so the
    /// next call starts on the following line. A quoted empty token ("") comes back with empty
    /// text: the game cannot tell it from no token at all.
    std::optional<ArenaToken> next(bool crossLines);

  private:
    bool skipSeparators(bool& crossedLine);
    bool skipComment();
    ArenaToken readQuoted();
    ArenaToken readWord();

    /// Counts the line end at pos_: the next line starts after it.
    void startLine() {
        ++line_;
        lineStart_ = pos_ + 1;
    }
    int column() const { return static_cast<int>(pos_ - lineStart_) + 1; }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
};

/// What became of one key as the game stored it.
enum class KeyFate {
    stored,            // went into the arena's store (a later repeat may still have replaced it)
    droppedBadByte,    // a backslash, a semicolon or a double quote (Info_SetValueForKey)
    droppedOverBudget, // no room left in the arena's kMaxInfoLength characters
};

/// One key and the value the game read for it, in the order of the file.
struct KeyRead {
    std::string key;
    std::string value;         // kNullValue when nothing followed the key on its line
    int line = 0;              // the key's line
    int column = 0;            // where the key starts on its line, counting from 1
    int valueColumn = 0;       // where its first character stands, inside any quote (0: none)
    bool valueMissing = false; // no value on the key's line
    KeyFate fate = KeyFate::stored;
    char badByte = 0;  // for droppedBadByte: the first offending character
    bool kept = false; // in the store once the arena is read: not replaced by a repeat
};

/// One `{ ... }` block as the game read it.
struct ArenaRead {
    int line = 0;        // the line of its `{`
    int column = 0;      // the column of its `{`
    bool closed = false; // a `}` ended it; the game keeps an unclosed arena all the same
    std::vector<KeyRead> keys;

    /// The key the game finds when it looks up `key` (letter case ignored), or null when the
    /// store has none.
    const KeyRead* stored(std::string_view key) const;
    /// Every key of this name (letter case ignored), in the order of the file.
    std::vector<const KeyRead*> all(std::string_view key) const;
};

/// Everything the game's menu code takes from one arena file, and where it stopped.
struct ArenaFileRead {
    bool tooLarge = false;      // kMaxArenaFileBytes or more: nothing of it is read
    bool byteOrderMark = false; // starts with a UTF-8 byte-order mark (skipped here)
    int nulLine = 0;            // line of a NUL byte, where the game's text ends (0: none)
    int nulColumn = 0;
    std::vector<ArenaRead> arenas;
    /// The token where a `{` was expected; the game reads nothing from there on.
    std::optional<ArenaToken> strayToken;
    /// The `{` of the first arena past the limit of kMaxArenas (line 0: none).
    int refusedArenaLine = 0;
    int refusedArenaColumn = 0;
    /// Quoted tokens whose closing quote is glued to text, that run across lines or that are
    /// never closed, and words holding a double quote: the marks of a double quote inside a
    /// value.
    std::vector<ArenaToken> strayQuotes;
};

/// Reads `bytes` as the game's menu code reads an arena file (UI_ParseInfos), when `arenaSlotsLeft`
/// more arenas fit under the game's limit.
ArenaFileRead readArenaFile(std::string_view bytes, int arenaSlotsLeft = kMaxArenas);

} // namespace arena
