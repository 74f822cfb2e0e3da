#include "game/map_command.hpp"

#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"

namespace game::map_command {
namespace {

bool startsComment(std::string_view text, std::size_t pos) {
    const auto two = text.substr(pos, 2);
    return two == "//" || two == "/*";
}

} // namespace

MapArgument mapArgument(std::string_view mapValue, bool signedChar) {
    MapArgument argument;
    const auto isHighByte = [signedChar](char c) { return signedChar && base::isHighByte(c); };
    auto markCut = [&](Cut cut) {
        if (argument.cut == Cut::none) {
            argument.cut = cut;
        }
    };
    // The command buffer runs each line as a command of its own: the name ends at CR or LF.
    const auto lineEnd = mapValue.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos) {
        markCut(Cut::blank);
    }
    const auto line = mapValue.substr(0, lineEnd);
    std::size_t pos = 0;
    // Blanks and block comments before the word are skipped; `//` ends the command's text.
    while (pos < line.size()) {
        if (isSeparator(line[pos]) || isHighByte(line[pos])) {
            markCut(isHighByte(line[pos]) ? Cut::highByte : Cut::blank);
            ++pos;
        } else if (line.substr(pos, 2) == "/*") {
            markCut(Cut::comment);
            const auto close = line.find("*/", pos + 2);
            pos = close == std::string_view::npos ? line.size() : close + 2;
        } else if (line.substr(pos, 2) == "//") {
            markCut(Cut::comment);
            pos = line.size();
        } else {
            break;
        }
    }
    // The word ends at a blank (with signed char, any byte of 0x80 or more) and at a comment.
    while (pos < line.size() && !isSeparator(line[pos]) && !isHighByte(line[pos]) &&
           !startsComment(line, pos)) {
        argument.name += line[pos++];
    }
    if (pos < line.size()) {
        markCut(isHighByte(line[pos])    ? Cut::highByte
                : isSeparator(line[pos]) ? Cut::blank
                                         : Cut::comment);
    }
    return argument;
}

} // namespace game::map_command
