#include "game/arena_reader.hpp"

#include <algorithm>

namespace game {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Info_SetValueForKey refuses keys and values holding any of these rather than store them.
constexpr std::string_view kBadBytes = "\\;\"";

std::size_t storeCost(const KeyRead& read) {
    return 2 + read.key.size() + read.value.size();
}

char firstBadByte(const KeyRead& read) {
    for (const auto* text : {&read.key, &read.value}) {
        const auto found = text->find_first_of(kBadBytes);
        if (found != std::string::npos) {
            return (*text)[found];
        }
    }
    return 0;
}

/// One arena's store as the build's Info_SetValueForKey keeps it: a key given again in the same
/// letter case replaces the earlier one (the removal compares exactly), a key that does not fit
/// into what is left of the store is lost, and the retail build stops with a fatal error when a
/// key comes to a store already full to its last character.
class ArenaStore {
  public:
    ArenaStore(ArenaRead& arena, GameBuild build) : arena_(arena), build_(build) {}

    /// Stores `read`; false when the game stopped with a fatal error.
    bool add(KeyRead read) {
        const bool retail = build_ == GameBuild::retail;
        // The length check on the store comes before anything else in Info_SetValueForKey.
        if (retail && length_ >= kMaxInfoString) {
            read.fate = KeyFate::fatalError;
            arena_.keys.push_back(std::move(read));
            return false;
        }
        read.badByte = firstBadByte(read);
        if (read.badByte != 0) {
            // Refused before anything else happens, so an earlier value of the key survives.
            read.fate = KeyFate::droppedBadByte;
            arena_.keys.push_back(std::move(read));
            return true;
        }
        removeEarlier(read.key);
        // The pair is first written into a buffer of MAX_INFO_STRING. iortcw cuts a longer one to
        // fit, and an empty store then takes the cut pair; the retail build's Windows runtime
        // leaves such a pair without its closing NUL, which is no pair it can store.
        if (!retail && storeCost(read) > kMaxInfoLength && length_ == 0 &&
            read.key.size() + 2 < kMaxInfoLength) {
            read.value.resize(kMaxInfoLength - 2 - read.key.size());
            read.valueCut = true;
        }
        // Retail lets the store grow to all of MAX_INFO_STRING, iortcw to one character less.
        const auto room = retail ? kMaxInfoString : kMaxInfoLength;
        if (length_ + storeCost(read) > room || storeCost(read) > kMaxInfoLength) {
            read.fate = KeyFate::droppedOverBudget;
        } else {
            read.kept = true;
            length_ += storeCost(read);
            const auto index = arena_.keys.size();
            auto& order = arena_.storeOrder;
            order.insert(retail ? order.end() : order.begin(), index);
        }
        arena_.keys.push_back(std::move(read));
        return true;
    }

  private:
    void removeEarlier(std::string_view key) {
        auto& order = arena_.storeOrder;
        const auto found = std::find_if(order.begin(), order.end(),
                                        [&](std::size_t i) { return arena_.keys[i].key == key; });
        if (found != order.end()) {
            auto& earlier = arena_.keys[*found];
            earlier.kept = false;
            length_ -= storeCost(earlier);
            order.erase(found);
        }
    }

    ArenaRead& arena_;
    GameBuild build_;
    std::size_t length_ = 0;
};

/// A double quote meant to stand inside a value leaves one of these marks: quoted text closed
/// in the middle of a word, quoted text that goes on past its line or ends at a NUL byte, or a
/// word holding a quote.
bool showsStrayQuote(const ArenaToken& token) {
    if (token.quoted) {
        return token.gluedToText || token.unterminated || token.endedAtNul ||
               token.endLine != token.line;
    }
    return token.text.find('"') != std::string::npos;
}

/// Reads the arenas of one file as UI_ParseInfos does.
class FileReader {
  public:
    FileReader(std::string_view text, ArenaFileRead& result)
        : tokens_(text, result.build), result_(result) {}

    void readArenas(int slotsLeft) {
        while (auto open = nextToken(LineEnd::cross)) {
            if (open->text != "{") {
                // An empty token lands here too: the game stops at it just the same.
                result_.strayToken = std::move(*open);
                break;
            }
            if (slotsLeft-- <= 0) {
                result_.refusedArenaLine = open->line;
                result_.refusedArenaColumn = open->column;
                break;
            }
            auto arena = readArena(*open);
            if (result_.fatalErrorLine != 0) {
                break; // nothing of this arena, nor of any other file, reaches the menu
            }
            result_.arenas.push_back(std::move(arena));
        }
        result_.nulLine = tokens_.nulLine();
        result_.nulColumn = tokens_.nulColumn();
        result_.highByteLine = tokens_.highByteLine();
        result_.highByteColumn = tokens_.highByteColumn();
        result_.commentsWithQuote = tokens_.commentsWithQuote();
    }

  private:
    std::optional<ArenaToken> nextToken(LineEnd lineEnd) {
        // Quoted text never closed leaves the parser past the text's closing NUL; only a read
        // after it goes on in whatever memory follows. Where the game stops at that token (no
        // "{" where one should be), nothing is read past the end.
        if (unterminatedLine_ != 0) {
            result_.pastTheEndLine = unterminatedLine_;
            result_.pastTheEndColumn = unterminatedColumn_;
        }
        auto token = tokens_.next(lineEnd);
        if (token && showsStrayQuote(*token)) {
            result_.strayQuotes.push_back(*token);
        }
        if (token && token->unterminated) {
            unterminatedLine_ = token->line;
            unterminatedColumn_ = token->column;
        }
        return token;
    }

    ArenaRead readArena(const ArenaToken& open) {
        ArenaRead arena;
        arena.build = result_.build;
        arena.line = open.line;
        arena.column = open.column;
        ArenaStore store(arena, result_.build);
        int previousValueEnd = open.line;
        while (true) {
            auto key = nextToken(LineEnd::cross);
            arena.endsPastTheText = result_.pastTheEndLine != 0;
            if (!key || key->text.empty()) {
                return arena;
            }
            if (key->text == "}") {
                arena.closed = true;
                return arena;
            }
            KeyRead read;
            read.key = std::move(key->text);
            // UI_ParseInfos copies the key into a buffer of MAX_TOKEN_CHARS with its closing NUL,
            // which cuts the one token the retail build keeps at full length.
            if (read.key.size() > kMaxTokenLength) {
                read.key.resize(kMaxTokenLength);
            }
            read.line = key->line;
            read.column = key->column;
            read.keyQuoted = key->quoted;
            read.onLineOfPreviousValue = !arena.keys.empty() && key->line == previousValueEnd;
            auto value = nextToken(LineEnd::stop);
            if (value && !value->text.empty()) {
                read.value = std::move(value->text);
                read.valueColumn = value->column + (value->quoted ? 1 : 0);
                read.valueEndLine = value->endLine;
                read.valueQuoted = value->quoted;
                read.valueHighByteTail = std::move(value->highByteTail);
            } else {
                read.value = kNullValue;
                read.valueMissing = true;
                read.valueEndLine = read.line;
            }
            previousValueEnd = read.valueEndLine;
            const int line = read.line, column = read.column;
            if (!store.add(std::move(read))) {
                result_.fatalErrorLine = line;
                result_.fatalErrorColumn = column;
                return arena;
            }
        }
    }

    ArenaTokenizer tokens_;
    ArenaFileRead& result_;
    int unterminatedLine_ = 0; // where the quoted text that was never closed starts (0: none)
    int unterminatedColumn_ = 0;
};

} // namespace

const KeyRead* ArenaRead::stored(std::string_view key) const {
    for (const auto index : storeOrder) {
        if (base::equalsIgnoringCase(keys[index].key, key)) {
            return &keys[index];
        }
    }
    return nullptr;
}

std::vector<const KeyRead*> ArenaRead::all(std::string_view key) const {
    std::vector<const KeyRead*> found;
    for (const auto& read : keys) {
        if (base::equalsIgnoringCase(read.key, key)) {
            found.push_back(&read);
        }
    }
    return found;
}

ArenaFileRead readArenaFile(std::string_view bytes, int arenaSlotsLeft, GameBuild build) {
    ArenaFileRead result;
    result.build = build;
    if (bytes.size() >= kMaxArenaFileBytes) {
        result.tooLarge = true;
        return result;
    }
    // No build skips a byte-order mark as such: where char is signed its bytes are blanks, and
    // elsewhere they start the first word.
    result.byteOrderMark = bytes.starts_with(kByteOrderMark);
    FileReader(bytes, result).readArenas(arenaSlotsLeft);
    return result;
}

} // namespace game
