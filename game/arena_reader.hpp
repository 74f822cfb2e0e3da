#pragma once
// How the game's menu code reads an arena file: its tokenizer and the key/value store it builds
// for each arena. The game's own quirks are kept on purpose, so the checker sees exactly what the
// game sees, in each of the builds whose reading differs. Standard C++ only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.hpp"
#include "game/game_build.hpp"

namespace game {

/// Arena files of this many bytes or more are refused whole by the game (MAX_ARENAS_TEXT, in
/// UI_LoadArenasFromFile).
inline constexpr std::size_t kMaxArenaFileBytes = 8192;
/// The game's token buffer (MAX_TOKEN_CHARS). iortcw keeps one character less of a token; the
/// retail build keeps a quoted token whole up to this length and throws a word of this length or
/// more away entirely.
inline constexpr std::size_t kMaxTokenChars = 1024;
/// The longest token iortcw keeps; the rest of the token is skipped.
inline constexpr std::size_t kMaxTokenLength = kMaxTokenChars - 1;
/// One arena's key/value store (MAX_INFO_STRING): each key costs 2 + its length + its value's
/// length. The retail build fills all of it, iortcw one character less (kMaxInfoLength).
inline constexpr std::size_t kMaxInfoString = 1024;
inline constexpr std::size_t kMaxInfoLength = kMaxInfoString - 1;
/// The game keeps at most this many arenas, counted across all its arena files (MAX_ARENAS).
inline constexpr int kMaxArenas = 64;
/// What the game stores for a key that has no value on its line (UI_ParseInfos).
inline constexpr std::string_view kNullValue = "<NULL>";

/// True for the bytes that separate tokens in every build: every byte up to and including the
/// blank.
inline bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// One token as the game's parser returns it. Lines count from 1 and advance at each LF only;
/// columns count the bytes of a line from 1.
struct ArenaToken {
    std::string text;    // as the build keeps it (see kMaxTokenChars)
    int line = 0;        // the line it starts on
    int column = 0;      // the byte of that line it starts at
    int endLine = 0;     // the line it ends on; later than `line` for quoted text across lines
    bool quoted = false; // it started with a double quote
    /// Quoted, and the text ended before a closing quote: the game's parser then steps over the
    /// text's closing NUL and reads on past the end of the file's text.
    bool unterminated = false;
    bool endedAtNul = false;  // quoted, and a NUL byte ended it; reading goes on after the NUL
    bool gluedToText = false; // quoted, and its closing quote is directly followed by more text
    bool cut = false;         // longer than the build keeps; for a retail word: thrown away
    /// An unquoted word a byte of 0x80 or more ended (a blank where char is signed): the bytes
    /// from that byte up to the next blank or line end, which a build whose char is unsigned
    /// keeps as letters of the word. Empty for any other token.
    std::string highByteTail;
};

/// Whether ArenaTokenizer::next() reads on past a line end to the next token or stops there
/// (COM_ParseExt's allowLineBreaks).
enum class LineEnd { cross, stop };

/// Splits arena text the way the game's COM_ParseExt does: any byte up to and including the blank
/// separates tokens (with signed char, bytes of 0x80 or more as well), `//` and `/* */` comments
/// are skipped outside quotes, a token that starts with a double quote runs to the next double
/// quote or NUL byte, with no escapes, and a NUL byte outside quotes ends the text.
class ArenaTokenizer {
  public:
    explicit ArenaTokenizer(std::string_view text, GameBuild build = GameBuild::retail)
        : text_(text), build_(build) {}

    /// Notes no comment with quotes from now on: a reader that keeps a copy of the tokenizer at
    /// each of thousands of places copies no list that grows with the text.
    void noteNoComments() { noteComments_ = false; }

    /// The next token. Returns nothing at the end of the text and, with LineEnd::stop, at a
    /// line end that comes before the next token; the line end is then consumed, so the next
    /// call starts on the following line. A quoted empty token ("") comes back with empty
    /// text: the game cannot tell it from no token at all. After an unterminated token, nothing.
    std::optional<ArenaToken> next(LineEnd lineEnd);

    /// Where a NUL byte outside quotes ended the text before its end (line 0: none).
    int nulLine() const { return nulLine_; }
    int nulColumn() const { return nulColumn_; }
    /// The first byte of 0x80 or more outside quotes that was read as a blank (line 0: none); a
    /// leading byte-order mark does not count.
    int highByteLine() const { return highByteLine_; }
    int highByteColumn() const { return highByteColumn_; }
    /// Where each comment starts (line, column) that holds an odd number of double quotes, or
    /// any, glued to a quote before it.
    const std::vector<std::pair<int, int>>& commentsWithQuote() const { return commentsWithQuote_; }

  private:
    bool separates(char c) const;
    bool atTextEnd();
    bool skipSeparators(bool& crossedLine);
    bool skipComment();
    ArenaToken readQuoted();
    ArenaToken readWord();
    void keep(ArenaToken& token, char c, std::size_t limit) const;

    /// Counts the line end at pos_: the next line starts after it.
    void startLine() {
        ++line_;
        lineStart_ = pos_ + 1;
    }
    int column() const { return static_cast<int>(pos_ - lineStart_) + 1; }

    std::string_view text_;
    GameBuild build_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
    bool pastTheEnd_ = false;
    int nulLine_ = 0;
    int nulColumn_ = 0;
    int highByteLine_ = 0;
    int highByteColumn_ = 0;
    bool noteComments_ = true;
    std::vector<std::pair<int, int>> commentsWithQuote_;
};

/// What became of one key as the game stored it.
enum class KeyFate {
    stored,            // went into the arena's store (a later repeat may still have replaced it)
    droppedBadByte,    // the key or value holds a backslash, a semicolon or a double quote
    droppedOverBudget, // no room left in the arena's store
    fatalError,        // retail: the store was full to the last character; the game stops here
};

/// One key and the value the game read for it, in the order of the file.
struct KeyRead {
    std::string key;
    std::string value;         // kNullValue when nothing followed the key on its line
    int line = 0;              // the key's line
    int column = 0;            // where the key starts on its line
    int valueColumn = 0;       // where its value's first character stands, inside any quote
    int valueEndLine = 0;      // the line its value ends on (the key's line when it has none)
    bool valueMissing = false; // no value on the key's line
    bool keyQuoted = false;
    bool valueQuoted = false;
    /// The unquoted value's bytes from a byte of 0x80 or more that ended it, up to the next
    /// blank (ArenaToken::highByteTail): the letters an unsigned-char build reads on with.
    std::string valueHighByteTail;
    /// The key starts on the line where the value of the key before it ended.
    bool onLineOfPreviousValue = false;
    KeyFate fate = KeyFate::stored;
    bool valueCut = false; // iortcw: stored with its value cut to fit the store
    char badByte = 0;      // for droppedBadByte: the first offending character
    bool kept = false;     // in the store once the arena is read: not removed by a repeat
};

/// One `{ ... }` block as the game read it.
struct ArenaRead {
    GameBuild build = GameBuild::retail; // the build that read it
    int line = 0;                        // the line of its `{`
    int column = 0;                      // the column of its `{`
    bool closed = false;          // a `}` ended it; the game keeps an unclosed arena all the same
    bool endsPastTheText = false; // an unterminated quote ran to the end of the text within it
    std::vector<KeyRead> keys;
    /// Indexes into `keys` of what the store holds, in the store's own order: the retail build
    /// appends each key, iortcw puts it first.
    std::vector<std::size_t> storeOrder;

    /// The key the game finds when it looks up `key` (letter case ignored, the first one in the
    /// store, as Info_ValueForKey does), or null when the store has none.
    const KeyRead* stored(std::string_view key) const;
    /// Every key of this name (letter case ignored), in the order of the file.
    std::vector<const KeyRead*> all(std::string_view key) const;
};

/// Everything the game's menu code takes from one arena file, and where it stopped.
struct ArenaFileRead {
    GameBuild build = GameBuild::retail;
    bool tooLarge = false;      // kMaxArenaFileBytes or more: nothing of it is read
    bool byteOrderMark = false; // starts with a UTF-8 byte-order mark
    int nulLine = 0;            // line of a NUL byte outside quotes, where the text ends (0: none)
    int nulColumn = 0;
    std::vector<ArenaRead> arenas;
    /// The token where a `{` was expected; the game reads nothing from there on.
    std::optional<ArenaToken> strayToken;
    /// The `{` of the first arena past the limit of kMaxArenas (line 0: none).
    int refusedArenaLine = 0;
    int refusedArenaColumn = 0;
    /// Quoted tokens whose closing quote is glued to text, that run across lines, that end at a
    /// NUL byte or are never closed, and words holding a double quote: the marks of a double
    /// quote inside a value.
    std::vector<ArenaToken> strayQuotes;
    /// The quoted token that ran to the end of the text, when the game reads on after it (line
    /// 0: none): it then reads past the end of the file's text, and what it makes of that cannot
    /// be known. The game reads nothing after such a token where it wanted a "{".
    int pastTheEndLine = 0;
    int pastTheEndColumn = 0;
    /// Retail: the key at which the game stopped with a fatal error (line 0: none).
    int fatalErrorLine = 0;
    int fatalErrorColumn = 0;
    /// The first byte of 0x80 or more outside quotes read as a blank (line 0: none), after any
    /// byte-order mark.
    int highByteLine = 0;
    int highByteColumn = 0;
    /// Where each comment starts (line, column) that holds an odd number of double quotes, or
    /// any, glued to a quote before it: after quoted text on its line, the mark of a value whose
    /// closing quote the comment swallowed.
    std::vector<std::pair<int, int>> commentsWithQuote;
};

/// Reads `bytes` as `build` of the game's menu code reads an arena file (UI_ParseInfos), when
/// `arenaSlotsLeft` more arenas fit under the game's limit.
ArenaFileRead readArenaFile(std::string_view bytes, int arenaSlotsLeft = kMaxArenas,
                            GameBuild build = GameBuild::retail);

} // namespace game
