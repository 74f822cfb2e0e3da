#include "game/map_pack.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"
#include "game/bsp_reader.hpp"
#include "game/game_paths.hpp"
#include "game/image_names.hpp"
#include "game/map_entities.hpp"
#include "game/map_plan_book.hpp"
#include "game/model_reader.hpp"
#include "game/shader_script.hpp"
#include "game/sound_script.hpp"

namespace game {
namespace {

/// Where a file found nowhere was looked for, and what the game does without it.
constexpr const char* kNowhere = "in the map's files or the game's own pk3s";
constexpr const char* kMissingTexture = "the game draws the missing-texture pattern";
constexpr const char* kShowsNothing = "the game shows nothing there";

/// Files of these sizes are read whole; no map file of the game comes near them, and a larger
/// one is refused rather than held in memory.
constexpr std::size_t kMaxReadBytes = std::size_t{1} << 30;

class Planner {
  public:
    Planner(std::string_view map, MapFolder& folder, MapUse use)
        : folder_(folder), book_(map, use, folder.stockKnown()) {}

    PackPlan run() {
        const auto bspKey = paths::bspPathKey(book_.map());
        const auto bsp = folder_.own(bspKey);
        if (!bsp) {
            book_.missing("maps/" + book_.map() + ".bsp", "the map", rule("AR403"),
                          "no such file below the root", {"maps/" + book_.map() + ".bsp"});
            return book_.finish();
        }
        addOwnFiles(*bsp);
        if (const auto bytes = readWhole(*bsp)) {
            followBsp(bsp->name, readBspUses(*bytes));
        }
        return book_.finish();
    }

    PackPlan run(const FoundFile& bsp, const BspUses& uses) {
        addOwnFiles(bsp);
        followBsp(bsp.name, uses);
        return book_.finish();
    }

  private:
    void addOwnFiles(const FoundFile& bsp) {
        book_.addOwn(bsp, "the map");
        bool levelshot = false;
        for (const auto& key : ownFileKeys(book_.map())) {
            const bool isLevelshot = key.starts_with("levelshots/");
            // The menu shows the first of the levelshot's names it finds; only that one ships.
            if (isLevelshot && levelshot) {
                continue;
            }
            if (auto found = folder_.own(key)) {
                book_.addOwn(*found, "loaded by the map's name");
                levelshot = levelshot || isLevelshot;
                if (loweredExtension(key) == ".script") {
                    followMapScript(*found);
                }
            }
        }
    }

    /// The first of `candidates` (path keys of the names the game tries in turn) in the best
    /// home: a player has the map's archive and the game's pk3s, whatever the maker's folder
    /// holds besides.
    std::optional<FoundFile> findBest(const std::vector<std::string>& candidates) const {
        std::optional<FoundFile> best;
        for (const auto& candidate : candidates) {
            auto found = folder_.find(paths::pathKey(candidate));
            if (found && (!best || found->home < best->home)) {
                best = std::move(found);
            }
        }
        return best;
    }

    std::optional<std::string> readWhole(const FoundFile& file) {
        auto read = folder_.read(file, kMaxReadBytes);
        if (read.problem) {
            // An entry of an archive the game cannot unpack is missing to it all the same.
            const auto& code = file.loose() ? rule("AR403") : rule("AR310");
            book_.report(file.name,
                         finding(code, 0, "cannot be read: " + pk3::describe(*read.problem)));
            return std::nullopt;
        }
        return std::move(read.bytes);
    }

    void followBsp(const std::string& file, const BspUses& bsp) {
        book_.report(file, bsp.findings);
        for (const auto& name : bsp.drawnShaders) {
            shader(name, "shader of a surface of the map", {file});
        }
        for (const auto& reference : bsp.references) {
            follow(reference, {file});
        }
    }

    /// The map's script names the limbo's overview and objective pictures (shaders) and the
    /// sounds it plays (G_ScriptAction_OverviewImage, _ObjectiveImage, _PlaySound).
    void followMapScript(const FoundFile& file) {
        const auto bytes = readWhole(file);
        if (!bytes) {
            return;
        }
        ArenaTokenizer tokens(*bytes, GameBuild::retail);
        const auto usedBy = [&](const ArenaToken& token) {
            return token.text + " in " + file.name + ":" + std::to_string(token.line);
        };
        while (auto token = tokens.next(LineEnd::cross)) {
            if (base::equalsIgnoringCase(token->text, "wm_overview_image")) {
                if (auto name = tokens.next(LineEnd::stop)) {
                    shader(name->text, usedBy(*token), {file.name, name->line});
                }
            } else if (base::equalsIgnoringCase(token->text, "wm_objective_image")) {
                if (tokens.next(LineEnd::stop)) {
                    if (auto name = tokens.next(LineEnd::stop)) {
                        shader(name->text, usedBy(*token), {file.name, name->line});
                    }
                }
            } else if (base::equalsIgnoringCase(token->text, "playsound")) {
                if (auto name = tokens.next(LineEnd::stop)) {
                    follow({loweredExtension(name->text).empty() ? ReferenceKind::soundScript
                                                                 : ReferenceKind::sound,
                            name->text, usedBy(*token)},
                           {file.name, name->line});
                }
            }
        }
    }

    void follow(const MapReference& reference, const Source& at) {
        switch (reference.kind) {
        case ReferenceKind::shader:
            shader(reference.name, reference.usedBy, at);
            break;
        case ReferenceKind::image:
            image(reference.name, reference.usedBy, ImageUse::needed, at);
            break;
        case ReferenceKind::model:
            model(reference.name, reference.usedBy, at);
            break;
        case ReferenceKind::sound:
            plainFile(reference.name, reference.usedBy, "the game plays no sound there", at);
            break;
        case ReferenceKind::file:
            plainFile(reference.name, reference.usedBy, "the game loads nothing in its place", at);
            break;
        case ReferenceKind::soundScript:
            if (!soundScripts_.insert(base::toLowerAscii(reference.name)).second) {
                break;
            }
            if (const auto* known = scriptedSound(reference.name)) {
                for (const auto& file : known->files) {
                    plainFile(file, "sound of sound script " + known->name,
                              "the game plays no sound there", at);
                }
                break;
            }
            book_.report(at.file,
                         finding(rule("AR407"), at.line,
                                 reference.usedBy + " names \"" + reference.name +
                                     "\", a sound-script name (no .wav) that none of the sound "
                                     "scripts of " +
                                     std::string(kSoundScriptList) +
                                     " defines: the game plays nothing there, and pack packs "
                                     "no sound script (their one list serves every map)"));
            break;
        }
    }

    void plainFile(const std::string& name, const std::string& usedBy, const std::string& effect,
                   const Source& at) {
        if (auto found = folder_.find(paths::pathKey(name))) {
            book_.take(*found, usedBy, effect, at);
        } else {
            book_.missing(name, usedBy, rule("AR403"),
                          std::string("not found ") + kNowhere + "; " + effect, at);
        }
    }

    /// R_FindShader: a definition of a shader script, or else an image of the name. Shaders that
    /// a definition names (a sunshader, say) wait in a work list until the one that names them
    /// is done, so a chain of any length is followed without growing the stack.
    void shader(const std::string& name, const std::string& usedBy, const Source& at) {
        pendingShaders_.push_back({name, usedBy, at, book_.builds()});
        if (followingShaders_) {
            return;
        }
        followingShaders_ = true;
        while (!pendingShaders_.empty()) {
            const auto next = std::move(pendingShaders_.front());
            pendingShaders_.pop_front();
            const auto builds = book_.followFor(next.builds);
            followShader(next.name, next.usedBy, next.at);
            book_.followFor(builds);
        }
        followingShaders_ = false;
    }

    void followShader(const std::string& name, const std::string& usedBy, const Source& at) {
        const auto key = shaderKey(name);
        if (key.empty()) {
            // "../x" or ".hidden/x": R_FindShader cuts the name at its first `.`
            // (COM_StripExtension2) and finds nothing under what is left.
            if (!name.empty()) {
                book_.missing(name, usedBy, rule("AR403"),
                              "the renderer cuts a shader's name at its first \".\", which leaves "
                              "nothing to look up; " +
                                  std::string(kMissingTexture),
                              at);
            }
            return;
        }
        if (!shadersSeen_.insert(key).second) {
            return;
        }
        if (const auto defined = findShader(key)) {
            followDefinition(*defined, name, usedBy, at);
        } else {
            shaderImage(name, usedBy, at);
        }
    }

    /// The script that defines the shader `name` goes in, and what its definition names is
    /// followed.
    void followDefinition(const ShaderLibrary::Found& defined, const std::string& name,
                          const std::string& usedBy, const Source& at) {
        const auto& script = *defined.script;
        book_.take(script.file, "defines shader " + name, kMissingTexture, at);
        const auto definition = script.script->definition(defined.name);
        const auto shown = "shader " + definition.name;
        if (definition.problem) {
            book_.report(script.file.name,
                         finding(rule("AR404"), definition.line,
                                 shown + " (" + usedBy +
                                     ") cannot be read: " + describe(*definition.problem) +
                                     "; the game draws the missing-texture pattern"));
            return;
        }
        for (const auto& reference : definition.references) {
            const Source place{script.file.name, reference.line};
            if (reference.kind == ReferenceKind::image) {
                image(reference.name, "image of " + shown,
                      reference.optional ? ImageUse::picked : ImageUse::needed, place);
            } else if (reference.retailOnly) {
                // Missing, it is the retail build's finding alone.
                const auto builds = book_.followFor(BuildSet{GameBuild::retail});
                follow({reference.kind, reference.name,
                        "sun of " + shown +
                            ", which only the retail build draws; iortcw draws the shader "
                            "\"sun\""},
                       place);
                book_.followFor(builds);
            } else {
                follow({reference.kind, reference.name, "named by " + shown}, place);
            }
        }
    }

    /// A shader no script defines: R_FindShader loads an image of its name.
    void shaderImage(const std::string& name, const std::string& usedBy, const Source& at) {
        // COM_DefaultExtension: a name without one is looked for as .tga (then .jpg).
        auto file = name;
        if (loweredExtension(file).empty()) {
            file += ".tga";
        }
        const auto candidates = retailImageNames(file);
        if (takeImage(candidates, file, name, usedBy, kMissingTexture, at)) {
            return;
        }
        book_.missing(name, usedBy, rule("AR403"),
                      candidates.size() == 2
                          ? std::string("no shader, no .tga or .jpg ") + kNowhere + "; " +
                                kMissingTexture
                          : "no shader, and no " + file + " " + kNowhere + "; " + kMissingTexture,
                      at);
    }

    /// Takes the first of the retail build's `candidates` that is there; when none is, the
    /// first of iortcw's for `file`, with a finding that the retail build draws the
    /// missing-texture pattern in its place. False when neither build finds one.
    bool takeImage(const std::vector<std::string>& candidates, const std::string& file,
                   const std::string& shown, const std::string& usedBy, const std::string& effect,
                   const Source& at) {
        if (auto found = findBest(candidates)) {
            book_.take(*found, usedBy, effect, at);
            return true;
        }
        if (auto found = findBest(iortcwImageNames(file))) {
            book_.take(*found, usedBy, effect, at);
            auto diagnostic =
                finding(rule("AR403"), at.line,
                        // Worded to end on the retail build, whose finding it is: the
                        // suffix that names that build follows.
                        shown + " (" + usedBy + "): iortcw loads " + found->name +
                            ", but the retail build finds no " +
                            (candidates.size() == 2 ? std::string(".tga or .jpg") : file) +
                            " and draws the missing-texture pattern");
            diagnostic.builds = BuildSet{GameBuild::retail};
            book_.report(at.file, std::move(diagnostic));
            return true;
        }
        return false;
    }

    /// Whether the game draws without an image: a stage it picks by colour depth or texture
    /// compression is drawn without it, any other image is needed.
    enum class ImageUse { needed, picked };

    void image(const std::string& name, const std::string& usedBy, ImageUse use, const Source& at) {
        const bool optional = use == ImageUse::picked;
        const auto candidates = retailImageNames(name);
        const std::string effect = optional ? "the game draws this stage without it where it "
                                              "picks it (by colour depth or texture compression)"
                                            : kMissingTexture;
        if (takeImage(candidates, name, name, usedBy, effect, at)) {
            return;
        }
        const std::string why =
            candidates.empty()
                ? "the retail build loads only .tga, .jpg, .pcx and .bmp images by name, and "
                  "this one has no such extension"
            : candidates.size() == 2 ? std::string("no .tga or .jpg ") + kNowhere
                                     : std::string("not found ") + kNowhere;
        book_.missing(name, usedBy, optional ? rule("AR406") : rule("AR403"), why + "; " + effect,
                      at);
    }

    /// RE_RegisterModel: for a name ending in .md3 the .mdc of the same name is loaded first.
    void model(const std::string& name, const std::string& usedBy, const Source& at) {
        if (!modelsSeen_.insert(paths::pathKey(name)).second) {
            return;
        }
        const auto candidates = modelNames(name);
        if (auto found = findBest(candidates)) {
            book_.take(*found, usedBy, kShowsNothing, at);
            const auto extension = loweredExtension(found->name);
            // The shaders of a stock model are the game's own.
            if (found->home != FileHome::stock && (extension == ".md3" || extension == ".mdc")) {
                if (const auto bytes = readWhole(*found)) {
                    auto read = readModel(*bytes);
                    book_.report(found->name, std::move(read.findings));
                    for (const auto& shaderName : read.shaders) {
                        shader(shaderName, "shader of model " + found->name, {found->name});
                    }
                }
            }
            return;
        }
        book_.missing(name, usedBy, rule("AR403"),
                      candidates.size() == 2
                          ? std::string("no .mdc or .md3 ") + kNowhere + "; " + kShowsNothing
                          : std::string("not found ") + kNowhere + "; " + kShowsNothing,
                      at);
    }

    /// The sound `name` of the sound scripts the game's list names (letter case aside), read
    /// once, the first time one is asked for; null when none defines it.
    const ScriptedSound* scriptedSound(const std::string& name) {
        if (!scriptedSounds_) {
            scriptedSounds_ = readScriptedSounds();
        }
        const auto found = scriptedSounds_->find(base::toLowerAscii(name));
        return found == scriptedSounds_->end() ? nullptr : &found->second;
    }

    /// Every sound of the sound scripts the game's list names, by its name in lower case; of
    /// two of one name, the first.
    std::map<std::string, ScriptedSound> readScriptedSounds() {
        std::map<std::string, ScriptedSound> sounds;
        const auto list = folder_.find(std::string(kSoundScriptList));
        const auto text = list ? folder_.read(*list, kMaxReadBytes) : pk3::EntryBytes{};
        // A script the list names again is the same file: read once.
        std::set<std::string> read;
        for (const auto& script : soundScriptFiles(text.bytes)) {
            const auto key = paths::pathKey(script);
            if (!read.insert(key).second) {
                continue;
            }
            const auto file = folder_.find(key);
            if (!file) {
                continue;
            }
            for (auto& sound : readSoundScript(folder_.read(*file, kMaxReadBytes).bytes)) {
                sounds.try_emplace(base::toLowerAscii(sound.name), std::move(sound));
            }
        }
        return sounds;
    }

    /// The definition the game takes `key` from: the first tier that defines it, and in it
    /// the script the scan meets last. The findings of the map's own scripts are reported the
    /// first time.
    std::optional<ShaderLibrary::Found> findShader(const std::string& key) {
        if (!tiers_) {
            tiers_ = folder_.shaderTiers();
            reportOwnScripts();
        }
        for (const auto& tier : *tiers_) {
            std::optional<ShaderLibrary::Found> best;
            for (const auto* library : tier) {
                auto found = library->find(key);
                if (found && (!best || found->key > best->key)) {
                    best = found;
                }
            }
            if (best) {
                return best;
            }
        }
        return std::nullopt;
    }

    /// The findings of reading the map's own shader scripts.
    void reportOwnScripts() {
        for (const auto& tier : *tiers_) {
            for (const auto* library : tier) {
                for (const auto& script : library->scripts()) {
                    if (script.file.home != book_.ownHome()) {
                        continue;
                    }
                    if (!script.script) {
                        book_.report(
                            script.file.name,
                            finding(rule("AR404"), 0, "cannot be read: " + script.whyUnread()));
                    } else {
                        book_.report(script.file.name, script.script->findings());
                    }
                }
            }
        }
    }

    MapFolder& folder_;
    PlanBook book_;
    std::set<std::string> shadersSeen_, modelsSeen_, soundScripts_;
    struct PendingShader {
        std::string name, usedBy;
        Source at;
        BuildSet builds; // that load it
    };
    std::deque<PendingShader> pendingShaders_; // named while another shader is followed
    bool followingShaders_ = false;
    std::optional<std::map<std::string, ScriptedSound>> scriptedSounds_; // read when first asked
    std::optional<std::vector<std::vector<const ShaderLibrary*>>> tiers_;
};

} // namespace

std::string ShaderLibrary::Script::whyUnread() const {
    const auto why = problem ? pk3::describe(*problem) : std::string();
    if (!budget) {
        return why;
    }
    return "the shader scripts read before it leave " + std::to_string(budget->left) + " of the " +
           std::to_string(budget->whole) +
           " bytes pack and check read of all shader scripts together (" + why + ")";
}

void ShaderLibrary::add(std::string key, FoundFile file, pk3::EntryBytes bytes,
                        std::optional<Budget> budget) {
    const auto index = scripts_.size();
    if (bytes.problem) {
        scripts_.push_back({std::move(file), nullptr, std::move(bytes.problem), budget});
        keys_.push_back(std::move(key));
        return;
    }
    scripts_.push_back(
        {std::move(file), std::make_unique<ShaderScript>(std::move(bytes.bytes)), {}, {}});
    keys_.push_back(std::move(key));
    const auto& script = *scripts_.back().script;
    std::set<std::string> own;
    for (std::size_t name = 0; name < script.names().size(); ++name) {
        auto nameKey = base::toLowerAscii(script.names()[name]);
        if (own.insert(nameKey).second) {
            index_[std::move(nameKey)] = {index, name};
        }
    }
}

std::optional<ShaderLibrary::Found> ShaderLibrary::find(std::string_view shaderKey) const {
    const auto found = index_.find(std::string(shaderKey));
    if (found == index_.end()) {
        return std::nullopt;
    }
    return Found{&scripts_[found->second.first], keys_[found->second.first], found->second.second};
}

// Judges by the findings' levels alone; entries on the missing list count only through the finding
// added with them.
bool PackPlan::hasErrors() const {
    return std::any_of(findings.begin(), findings.end(), [](const PackFinding& one) {
        return one.diagnostic.level == DiagnosticLevel::error;
    });
}

std::vector<std::string> ownFileKeys(std::string_view map) {
    const auto key = [&](std::string_view before, std::string_view after) {
        return paths::pathKey(std::string(before) + std::string(map) + std::string(after));
    };
    std::vector<std::string> keys{key("scripts/", arena::kArenaExtension)};
    for (auto& levelshot : paths::retailLevelshotKeys(map)) {
        keys.push_back(std::move(levelshot));
    }
    keys.push_back(key("maps/", ".script"));
    keys.push_back(key("maps/", "_cp.script"));
    keys.push_back(key("video/", ".roq"));
    keys.push_back(key("maps/", "_b0.aas"));
    keys.push_back(key("maps/", "_b1.aas"));
    return keys;
}

PackPlan planMapPack(std::string_view map, MapFolder& folder, MapUse use) {
    return Planner(map, folder, use).run();
}

PackPlan planMapFiles(std::string_view map, const FoundFile& bsp, const BspUses& uses,
                      MapFolder& folder, MapUse use) {
    return Planner(map, folder, use).run(bsp, uses);
}

} // namespace game
