#include "arena/arena.hpp"

namespace arena {

CreateCheck prepareCreate(const GameTypeSet& gameTypes, std::string_view longName) {
    CreateCheck check{true, gameTypes};
    if (!gameTypes.multiplayer && !gameTypes.stopwatch && !gameTypes.checkpoint) {
        check.gameTypes.multiplayer = true;
    }
    // Only these two exact names count as missing; any other run of blanks is a name.
    check.accepted = longName != "" && longName != " ";
    return check;
}

} // namespace arena

namespace Module1 {

bool isNumericKey(std::int16_t keyAscii) {
    constexpr std::int16_t kBackspace = 8;
    return keyAscii == kBackspace || (keyAscii >= '0' && keyAscii <= '9');
}

} // namespace Module1
