#pragma once
// What a map's .bsp names for the game to load: the shaders its surfaces and fogs draw and the
// files its entities name, with the findings of reading it. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostic.hpp"
#include "game/map_entities.hpp"

namespace game {

/// What a map's .bsp names, read once: the findings of reading it, and when the game loads it,
/// the shaders its surfaces and fogs draw and the files its entities name.
struct BspUses {
    bool loads = false;
    std::vector<Diagnostic> findings;
    std::vector<std::string> drawnShaders;
    std::vector<MapReference> references;
};
BspUses readBspUses(std::string_view bytes);

} // namespace game
