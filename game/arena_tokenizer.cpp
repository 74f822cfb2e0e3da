#include <algorithm>

#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"

namespace game {
namespace {

using base::isHighByte;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

bool ArenaTokenizer::separates(char c) const {
    // COM_ParseExt compares a plain char with the blank: where char is signed, a byte of 0x80 or
    // more is negative and so a blank as well.
    if (build_ != GameBuild::iortcwUnsignedChar && isHighByte(c)) {
        return true;
    }
    return isSeparator(c);
}

bool ArenaTokenizer::atTextEnd() {
    // The file's text is a C string: outside quotes, a NUL byte ends it wherever it stands.
    if (pos_ >= text_.size()) {
        return true;
    }
    if (text_[pos_] == '\0') {
        if (nulLine_ == 0) {
            nulLine_ = line_;
            nulColumn_ = column();
        }
        return true;
    }
    return false;
}

bool ArenaTokenizer::skipSeparators(bool& crossedLine) {
    while (!atTextEnd() && separates(text_[pos_])) {
        if (text_[pos_] == '\n') {
            startLine();
            crossedLine = true;
        } else if (isHighByte(text_[pos_]) && highByteLine_ == 0 &&
                   !(pos_ < kByteOrderMark.size() && text_.starts_with(kByteOrderMark))) {
            // A leading byte-order mark is reported on its own.
            if (highByteLine_ == 0) {
                highByteLine_ = line_;
                highByteColumn_ = column();
            }
        }
        ++pos_;
    }
    return !atTextEnd();
}

bool ArenaTokenizer::skipComment() {
    const int line = line_, column = this->column();
    // A comment glued to a closing quote, or holding an odd number of quotes, is the likely
    // home of a value's own closing quote; a pair of quotes in a comment of its own is not.
    const bool glued = pos_ > 0 && text_[pos_ - 1] == '"';
    int quotes = 0;
    const auto note = [&] {
        if (noteComments_ && (quotes % 2 == 1 || (glued && quotes > 0))) {
            commentsWithQuote_.emplace_back(line, column);
        }
    };
    if (text_.substr(pos_, 2) == "//") {
        // The line end stays: it is what tells a missing value from one on the key's line.
        while (!atTextEnd() && text_[pos_] != '\n') {
            quotes += text_[pos_] == '"' ? 1 : 0;
            ++pos_;
        }
        note();
        return true;
    }
    if (text_.substr(pos_, 2) == "/*") {
        // Line ends inside a block comment do not count as line ends between tokens.
        pos_ += 2;
        while (!atTextEnd() && text_.substr(pos_, 2) != "*/") {
            if (text_[pos_] == '\n') {
                startLine();
            }
            quotes += text_[pos_] == '"' ? 1 : 0;
            ++pos_;
        }
        note();
        if (!atTextEnd()) {
            pos_ += 2;
        }
        return true;
    }
    return false;
}

std::optional<ArenaToken> ArenaTokenizer::next(LineEnd lineEnd) {
    if (pastTheEnd_) {
        return std::nullopt;
    }
    bool crossedLine = false;
    do {
        if (!skipSeparators(crossedLine)) {
            return std::nullopt;
        }
        if (crossedLine && lineEnd == LineEnd::stop) {
            return std::nullopt;
        }
    } while (skipComment());
    return text_[pos_] == '"' ? readQuoted() : readWord();
}

void ArenaTokenizer::keep(ArenaToken& token, char c, std::size_t limit) const {
    if (token.text.size() < limit) {
        token.text += c;
    } else {
        token.cut = true;
    }
}

ArenaToken ArenaTokenizer::readQuoted() {
    ArenaToken token;
    token.quoted = true;
    token.line = line_;
    token.column = column();
    // The retail build keeps a quoted token up to the whole of its buffer; iortcw leaves room for
    // the closing NUL.
    const auto limit = build_ == GameBuild::retail ? kMaxTokenChars : kMaxTokenLength;
    ++pos_;
    while (true) {
        if (pos_ >= text_.size()) {
            // The parser takes the text's own closing NUL for the end of the token and steps
            // past it: the next token is read from beyond the file's text.
            token.unterminated = true;
            pastTheEnd_ = true;
            break;
        }
        if (text_[pos_] == '\n') {
            startLine();
        }
        const char c = text_[pos_++];
        if (c == '\0') {
            token.endedAtNul = true; // and reading goes on after the NUL
            break;
        }
        if (c == '"') {
            const auto rest = text_.substr(pos_, 2);
            token.gluedToText =
                !rest.empty() && !separates(rest[0]) && rest != "//" && rest != "/*";
            break;
        }
        keep(token, c, limit);
    }
    token.endLine = line_;
    return token;
}

ArenaToken ArenaTokenizer::readWord() {
    // A word runs to the next separator; quotes and comment marks inside it are plain text.
    ArenaToken token;
    token.line = line_;
    token.column = column();
    while (pos_ < text_.size() && !separates(text_[pos_])) {
        keep(token, text_[pos_], kMaxTokenLength);
        ++pos_;
    }
    if (pos_ < text_.size() && isHighByte(text_[pos_])) {
        const auto tail = text_.substr(pos_);
        token.highByteTail =
            tail.substr(0, std::find_if(tail.begin(), tail.end(), isSeparator) - tail.begin());
    }
    if (build_ == GameBuild::retail && token.text.size() + (token.cut ? 1 : 0) >= kMaxTokenChars) {
        // The retail build throws a word that fills its buffer away and returns an empty token.
        token.text.clear();
        token.cut = true;
    }
    token.endLine = line_;
    return token;
}

} // namespace game
