/*
 * Turns a map's entity text into key/value entities, then turns those into the list of files they
 * name. readMapEntities does the first step and stops at the first structural error, recording one
 * finding for it. entityReferences does the second step on the finished entities and reports no
 * findings of its own; it picks the reference kind from the key, and for some keys from the
 * classname or the value too. The two share no state, so the list that the first returns is all
 * the second needs.
 */
#include "game/map_entities.hpp"

#include <algorithm>
#include <optional>

#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"

namespace game {
namespace {

/// The keys whose value is a sound (G_SpawnString of movers, target_speaker, props, alarm_box,
/// trigger_hurt, dlight).
constexpr std::string_view kSoundKeys[] = {"noise",      "offnoise", "lockednoise", "locknoise",
                                           "startnoise", "endnoise", "sound"};
/// worldspawn's announcer sounds; "0" turns one off (CG_ParseEntitiesFromString).
constexpr std::string_view kAnnouncerKeys[] = {"twoMinuteSound_axis", "twoMinuteSound_allied",
                                               "thirtySecondSound_axis",
                                               "thirtySecondSound_allied"};

// The dot must come after the last slash: "sound/a.wav" has an extension, while "sound/v1.2/wind"
// has none because a slash follows its last dot. A name that ends in a dot counts as having one.
bool hasExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos;
}

std::string describe(std::string_view key, const MapEntity& entity) {
    const auto* classname = entity.value("classname");
    return std::string(key) + " of " + (classname ? *classname : std::string("an entity")) +
           " (entity at line " + std::to_string(entity.line) + ")";
}

} // namespace

// Walks the keys backwards so that the last of several equal keys wins. The pointer leads into
// this entity's own list, so it must not be used after keys changes or the entity is gone.
const std::string* MapEntity::value(std::string_view key) const {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (base::equalsIgnoringCase(it->key, key)) {
            return &it->value;
        }
    }
    return nullptr;
}

MapEntitiesRead readMapEntities(std::string_view text) {
    MapEntitiesRead read;
    ArenaTokenizer tokens(text, GameBuild::retail);
    // Running out of tokens here, between two entities, is the normal end of the text; inside an
    // entity it is an error.
    while (auto open = tokens.next(LineEnd::cross)) {
        if (open->text != "{") {
            read.findings.push_back(finding(rule("AR402"), open->line,
                                            "the entity text holds \"" + open->text +
                                                "\" where an entity's \"{\" should be; the game "
                                                "stops there (G_ParseSpawnVars)",
                                            open->column));
            return read;
        }
        MapEntity entity;
        entity.line = open->line;
        for (;;) {
            auto key = tokens.next(LineEnd::cross);
            if (!key) {
                read.findings.push_back(finding(rule("AR402"), open->line,
                                                "the entity that starts here is never closed; "
                                                "the game stops (G_ParseSpawnVars)",
                                                open->column));
                return read;
            }
            if (key->text == "}") {
                break;
            }
            auto value = tokens.next(LineEnd::cross);
            // A closing brace in the value's place means the key stands alone. Accepting it as a
            // value would swallow the end of this entity and run on into the next one.
            if (!value || value->text == "}") {
                read.findings.push_back(finding(rule("AR402"), key->line,
                                                "key \"" + key->text +
                                                    "\" has no value; the "
                                                    "game stops (G_ParseSpawnVars)",
                                                key->column));
                return read;
            }
            // The token texts are moved out only here, after the error branch above has had its
            // use of the key's text.
            entity.keys.push_back({std::move(key->text), std::move(value->text)});
        }
        // Reached only after the closing brace, so an entity cut off by an error is never in the
        // result.
        read.entities.push_back(std::move(entity));
    }
    return read;
}

namespace {

/// A sound or sound script an entity names, unless it names the activating player's own.
void addSound(std::vector<MapReference>& found, const std::string& name, std::string usedBy) {
    if (name.empty() || name.starts_with('*')) {
        return; // the activating player's own sound (CG_CustomSound)
    }
    // The extension alone decides the kind: "sound/wind.wav" is a sound file, "windLoop" a
    // sound-script name.
    found.push_back({hasExtension(name) ? ReferenceKind::sound : ReferenceKind::soundScript, name,
                     std::move(usedBy)});
}

/// The files a key only worldspawn reads names: its music, the announcer's sounds and the
/// shaders it draws in place of others.
void addWorldspawnReferences(std::vector<MapReference>& found, const std::string& key,
                             const std::string& value, const MapEntity& entity) {
    if (base::equalsIgnoringCase(key, "music")) {
        // CG_StartMusic takes an intro and a loop, each given .wav when it has none.
        ArenaTokenizer tracks(value, GameBuild::retail);
        // One value can give several references: "sound/intro sound/loop.wav" gives
        // sound/intro.wav and sound/loop.wav.
        while (auto track = tracks.next(LineEnd::cross)) {
            if (!track->text.empty()) {
                found.push_back({ReferenceKind::sound,
                                 hasExtension(track->text) ? track->text : track->text + ".wav",
                                 describe(key, entity)});
            }
        }
    } else if (std::any_of(std::begin(kAnnouncerKeys), std::end(kAnnouncerKeys),
                           [&](auto known) { return base::equalsIgnoringCase(key, known); })) {
        // Only the first character is tested, so any value that begins with 0 is skipped.
        if (!value.starts_with('0')) {
            addSound(found, value, describe(key, entity));
        }
    } else if (base::startsWithIgnoringCase(key, "remapshader")) {
        // R_LoadEntities: "old;new", the new shader drawn in place of the old.
        const auto semicolon = value.find(';');
        // "old;new" gives "new". In "old;" the semicolon is at 3 and the size is 4, so nothing
        // follows it and no reference is added.
        if (semicolon != std::string::npos && semicolon + 1 < value.size()) {
            found.push_back(
                {ReferenceKind::shader, value.substr(semicolon + 1), describe(key, entity)});
        }
    }
}

} // namespace

// References come out in the order of the entities and their keys. Repeats are kept, so a file
// that two entities name appears twice, each time with its own usedBy.
std::vector<MapReference> entityReferences(const std::vector<MapEntity>& entities) {
    std::vector<MapReference> found;
    for (std::size_t index = 0; index < entities.size(); ++index) {
        const auto& entity = entities[index];
        const auto* classname = entity.value("classname");
        const bool worldspawn = classname && base::equalsIgnoringCase(*classname, "worldspawn");
        for (const auto& pair : entity.keys) {
            // Named, not bound: clang 14 lets no lambda capture a structured binding.
            const std::string& key = pair.key;
            const std::string& value = pair.value;
            // An empty value names no file; without this check an empty shader key of a
            // target_effect would become "textures/".
            if (value.empty()) {
                continue;
            }
            // The first matching branch takes the key, so the order matters: keys read for any
            // class come first, and worldspawn's own are tried only when none of those matched.
            if (base::equalsIgnoringCase(key, "model")) {
                // misc_model is turned into surfaces by the compiler and freed at spawn.
                if (!value.starts_with('*') &&
                    !(classname && base::equalsIgnoringCase(*classname, "misc_model"))) {
                    found.push_back({ReferenceKind::model, value, describe(key, entity)});
                }
            } else if (base::equalsIgnoringCase(key, "model2")) {
                found.push_back({ReferenceKind::model, value, describe(key, entity)});
            } else if (std::any_of(std::begin(kSoundKeys), std::end(kSoundKeys), [&](auto known) {
                           return base::equalsIgnoringCase(key, known);
                       })) {
                addSound(found, value, describe(key, entity));
            } else if (base::equalsIgnoringCase(key, "shader") && classname &&
                       base::equalsIgnoringCase(*classname, "target_effect")) {
                found.push_back(
                    {ReferenceKind::shader, "textures/" + value, describe(key, entity)});
            } else if (worldspawn) {
                addWorldspawnReferences(found, key, value, entity);
            }
        }
    }
    return found;
}

} // namespace game
