#include "arena/arena_reader.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace arena {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The game refuses keys and values holding any of these rather than store them.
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

/// One arena's store as the game keeps it: a repeated key replaces the earlier one, and a key
/// that does not fit into what is left of the budget is lost.
class ArenaStore {
  public:
    explicit ArenaStore(ArenaRead& arena) : arena_(arena) {}

    void add(KeyRead read) {
        read.badByte = firstBadByte(read);
        if (read.badByte != 0) {
            // Refused before anything else happens, so an earlier value of the key survives.
            read.fate = KeyFate::droppedBadByte;
        } else {
            removeEarlier(read.key);
            if (length_ + storeCost(read) > kMaxInfoLength) {
                read.fate = KeyFate::droppedOverBudget;
            } else {
                read.kept = true;
                length_ += storeCost(read);
            }
        }
        arena_.keys.push_back(std::move(read));
    }

  private:
    void removeEarlier(std::string_view key) {
        for (auto& earlier : arena_.keys) {
            if (earlier.kept && equalsIgnoringCase(earlier.key, key)) {
                earlier.kept = false;
                length_ -= storeCost(earlier);
            }
        }
    }

    ArenaRead& arena_;
    std::size_t length_ = 0;
};

/// A double quote meant to stand inside a value leaves one of these marks: quoted text closed
/// in the middle of a word, quoted text that goes on past its line, or a word holding a quote.
bool showsStrayQuote(const ArenaToken& token) {
    if (token.quoted) {
        return token.gluedToText || token.unterminated || token.endLine != token.line;
    }
    return token.text.find('"') != std::string::npos;
}

/// The line and column, both counting from 1, of the byte at `offset`.
std::pair<int, int> placeOfOffset(std::string_view text, std::size_t offset) {
    const auto before = text.substr(0, offset);
    const auto lineStart = before.rfind('\n') + 1; // npos + 1 is 0: the first line
    return {1 + static_cast<int>(std::count(before.begin(), before.end(), '\n')),
            static_cast<int>(offset - lineStart) + 1};
}

class FileReader {
  public:
    FileReader(std::string_view text, ArenaFileRead& result) : tokens_(text), result_(result) {}

    void readArenas(int slotsLeft) {
        while (auto open = nextToken(true)) {
            if (open->text != "{") {
                // An empty quoted token lands here too: the game stops at it just the same.
                result_.strayToken = std::move(*open);
                return;
            }
            if (slotsLeft-- <= 0) {
                result_.refusedArenaLine = open->line;
                result_.refusedArenaColumn = open->column;
                return;
            }
            result_.arenas.push_back(readArena(*open));
        }
    }

  private:
    std::optional<ArenaToken> nextToken(bool crossLines) {
        auto token = tokens_.next(crossLines);
        if (token && showsStrayQuote(*token)) {
            result_.strayQuotes.push_back(*token);
        }
        return token;
    }

    ArenaRead readArena(const ArenaToken& open) {
        ArenaRead arena;
        arena.line = open.line;
        arena.column = open.column;
        ArenaStore store(arena);
        while (true) {
            auto key = nextToken(true);
            if (!key || key->text.empty()) {
                return arena;
            }
            if (key->text == "}") {
                arena.closed = true;
                return arena;
            }
            KeyRead read;
            read.key = std::move(key->text);
            read.line = key->line;
            read.column = key->column;
            auto value = nextToken(false);
            if (value && !value->text.empty()) {
                read.value = std::move(value->text);
                read.valueColumn = value->column + (value->quoted ? 1 : 0);
            } else {
                read.value = kNullValue;
                read.valueMissing = true;
            }
            store.add(std::move(read));
        }
    }

    ArenaTokenizer tokens_;
    ArenaFileRead& result_;
};

} // namespace

const KeyRead* ArenaRead::stored(std::string_view key) const {
    for (const auto& read : keys) {
        if (read.kept && equalsIgnoringCase(read.key, key)) {
            return &read;
        }
    }
    return nullptr;
}

std::vector<const KeyRead*> ArenaRead::all(std::string_view key) const {
    std::vector<const KeyRead*> found;
    for (const auto& read : keys) {
        if (equalsIgnoringCase(read.key, key)) {
            found.push_back(&read);
        }
    }
    return found;
}

ArenaFileRead readArenaFile(std::string_view bytes, int arenaSlotsLeft) {
    ArenaFileRead result;
    if (bytes.size() >= kMaxArenaFileBytes) {
        result.tooLarge = true;
        return result;
    }
    auto text = bytes;
    if (text.starts_with(kByteOrderMark)) {
        // Read as the builds that skip the mark do; the checker warns about the others.
        result.byteOrderMark = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    // The game holds the file as a C string, so its text ends at the first NUL byte.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        std::tie(result.nulLine, result.nulColumn) = placeOfOffset(text, nul);
        text = text.substr(0, nul);
    }
    FileReader(text, result).readArenas(arenaSlotsLeft);
    return result;
}

} // namespace arena
