#pragma once
// The entities of a map (its .bsp's entity text) read as the game's spawn code reads them
// (G_ParseSpawnVars over COM_ParseExt), and the files their keys make the game and its client
// load: models, sounds and shaders. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostic.hpp"

namespace game {

/// One key of an entity, as read.
struct EntityKey {
    std::string key;
    std::string value;
};

/// One `{ ... }` of the entity text.
struct MapEntity {
    int line = 0; // the line of its `{`
    std::vector<EntityKey> keys;
    /// The value of `key` (letter case ignored, the last one given, as G_SpawnString finds it
    /// among the spawn variables), or null.
    const std::string* value(std::string_view key) const;
};

struct MapEntitiesRead {
    std::vector<MapEntity> entities;
    std::vector<Diagnostic> findings; // lines count in the entity text
};

/// Reads the entity text; where the game's spawn code would stop with an error (a `{` missing,
/// the text ending inside an entity), a finding says so and the entities before are kept.
MapEntitiesRead readMapEntities(std::string_view text);

/// What kind of file a reference names.
enum class ReferenceKind {
    model,       // a model file (an .md3 loads an .mdc of the same name first)
    sound,       // a sound file
    shader,      // a shader name: a shader script's definition, or else an image
    image,       // an image file named in a shader's stage, with its extension
    soundScript, // a name of the game's sound scripts (sound/scripts/*.sounds), not a file
    file,        // a file loaded under exactly this name
};

/// One file a map's data names, and who names it ("model2 of func_static at line 40").
struct MapReference {
    ReferenceKind kind = ReferenceKind::file;
    std::string name;
    std::string usedBy;
};

/// The files the entities' keys name: `model` (of every class but misc_model, which the
/// compiler alone reads, and not an inline model `*N`), `model2`, the sound keys of movers,
/// speakers and props (`noise`, `sound` and the like; a name starting with `*` is the player's
/// own and one without extension a sound-script name), worldspawn's `music` (an intro and a
/// loop, `.wav` added as S_StartBackgroundTrack adds it), its announcer sounds
/// (CG_ParseEntitiesFromString's defaults are the game's own) and `remapshader*` targets, and
/// a target_effect's `shader` (below textures/, as CG_EntityEvent looks it up).
std::vector<MapReference> entityReferences(const std::vector<MapEntity>& entities);

} // namespace game
