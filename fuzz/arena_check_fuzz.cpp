// libFuzzer target: any bytes at all, read and checked as an arena file, must give findings and
// nothing else - no crash, no undefined behaviour, no hang - and every finding must point at a
// line the file has.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/arena_check.hpp"

namespace {

void requireLinesInRange(const std::vector<game::Diagnostic>& found, std::string_view bytes) {
    const auto lines = 1 + std::count(bytes.begin(), bytes.end(), '\n');
    for (const auto& diagnostic : found) {
        if (diagnostic.line < 0 || diagnostic.line > lines || diagnostic.message.empty()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    game::ArenaChecker checker;
    // Once as a loose file and once as an entry of a pk3, so both kinds of map check run; the
    // second also runs with the arenas of the first counted against the game's limit.
    requireLinesInRange(checker.check(bytes, {"beach.arena", {}}), bytes);
    const auto hasBeach = [](std::string_view map) { return map == "beach"; };
    requireLinesInRange(checker.check(bytes, {"beach.arena", hasBeach}), bytes);
    return 0;
}
