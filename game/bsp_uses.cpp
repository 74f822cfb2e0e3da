/*
 * Turns one map's bytes into the list of what the map needs. readBsp() yields the lumps,
 * readMapEntities() takes their entity text apart, and entityReferences() draws the named files
 * from the entities. The findings of these steps gather in one list, in the order the steps run. A
 * map the game would not load ends the work early, with its findings but neither shaders nor
 * references.
 */
#include "game/bsp_uses.hpp"

#include "base/ascii_case.hpp"
#include "game/bsp_reader.hpp"

namespace game {

BspUses readBspUses(std::string_view bytes) {
    BspUses uses;
    auto bsp = readBsp(bytes);
    uses.findings = std::move(bsp.findings);
    uses.loads = bsp.loads;
    // `contents` may be filled for a version 46 map that does not load, so `loads` decides, not
    // whether contents exist.
    if (!bsp.loads) {
        return uses;
    }
    for (const auto index : bsp.contents->drawnShaders) {
        if (const auto& name = bsp.contents->shaders[index]; !name.empty()) {
            uses.drawnShaders.push_back(name);
        }
    }
    auto entities = readMapEntities(bsp.contents->entities);
    // When parsing the text has already given a finding, an empty entity list is not reported a
    // second time as AR432.
    const bool spawnStops = !entities.findings.empty();
    for (auto& found : entities.findings) {
        found.message = "entity text, line " + std::to_string(found.line) + ": " + found.message;
        // The line counts within the entity text, not within the .bsp, so it moves into the
        // message and the finding's own position becomes 0, the file as a whole.
        found.line = 0;
        found.column = 0;
        uses.findings.push_back(std::move(found));
    }
    // G_SpawnEntitiesFromString stops the game without a first entity, and SP_worldspawn
    // when that one is not the worldspawn.
    const auto* classname =
        entities.entities.empty() ? nullptr : entities.entities.front().value("classname");
    if (entities.entities.empty() && !spawnStops) {
        uses.findings.push_back(finding(rule("AR432"), 0,
                                        "the entity text holds no entity; the game stops as it "
                                        "starts the map (\"SpawnEntities: no entities\"): "
                                        "compile it again, whole"));
    } else if (!entities.entities.empty() &&
               !(classname && base::equalsIgnoringCase(*classname, "worldspawn"))) {
        uses.findings.push_back(
            finding(rule("AR432"), 0,
                    "entity text, line " + std::to_string(entities.entities.front().line) +
                        ": the first entity is no worldspawn; the game stops as it starts the map "
                        "(\"SP_worldspawn: The first entity isn't 'worldspawn'\"): make the "
                        "worldspawn the first entity"));
    }
    uses.references = entityReferences(entities.entities);
    return uses;
}

} // namespace game
