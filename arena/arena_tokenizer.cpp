#include "arena/arena_reader.hpp"

#include <algorithm>

namespace arena {

bool ArenaTokenizer::skipSeparators(bool& crossedLine) {
    while (pos_ < text_.size() && isSeparator(text_[pos_])) {
        if (text_[pos_] == '\n') {
            startLine();
            crossedLine = true;
        }
        ++pos_;
    }
    return pos_ < text_.size();
}

bool ArenaTokenizer::skipComment() {
    if (text_.substr(pos_, 2) == "//") {
        // The line end stays: it is what tells a missing value from one on the key's line.
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            ++pos_;
        }
        return true;
    }
    if (text_.substr(pos_, 2) == "/*") {
        // Line ends inside a block comment do not count as line ends between tokens.
        pos_ += 2;
        while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
            if (text_[pos_] == '\n') {
                startLine();
            }
            ++pos_;
        }
        pos_ = std::min(pos_ + 2, text_.size());
        return true;
    }
    return false;
}

std::optional<ArenaToken> ArenaTokenizer::next(bool crossLines) {
    bool crossedLine = false;
    do {
        if (!skipSeparators(crossedLine)) {
            return std::nullopt;
        }
        if (crossedLine && !crossLines) {
            return std::nullopt;
        }
    } while (skipComment());
    return text_[pos_] == '"' ? readQuoted() : readWord();
}

ArenaToken ArenaTokenizer::readQuoted() {
    ArenaToken token;
    token.quoted = true;
    token.line = line_;
    token.column = column();
    ++pos_;
    while (true) {
        if (pos_ >= text_.size()) {
            token.unterminated = true;
            break;
        }
        if (text_[pos_] == '\n') {
            startLine();
        }
        const char c = text_[pos_++];
        if (c == '"') {
            const auto rest = text_.substr(pos_, 2);
            token.gluedToText =
                !rest.empty() && !isSeparator(rest[0]) && rest != "//" && rest != "/*";
            break;
        }
        if (token.text.size() < kMaxTokenLength) {
            token.text += c;
        } else {
            token.cut = true;
        }
    }
    token.endLine = line_;
    return token;
}

ArenaToken ArenaTokenizer::readWord() {
    // A word runs to the next separator; quotes and comment marks inside it are plain text.
    ArenaToken token;
    token.line = line_;
    token.column = column();
    while (pos_ < text_.size() && !isSeparator(text_[pos_])) {
        if (token.text.size() < kMaxTokenLength) {
            token.text += text_[pos_];
        } else {
            token.cut = true;
        }
        ++pos_;
    }
    token.endLine = line_;
    return token;
}

} // namespace arena
