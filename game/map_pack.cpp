/*
 * Works out which files a map needs by starting at its .bsp and following names through entities,
 * map scripts, shader scripts, models and sound scripts. Each name is looked up in the folder; a
 * loose file goes on the packed list, one inside a pk3 on the stock list, and one found nowhere on
 * the missing list with a finding. Names lead to further names, so the lookups call each other,
 * and sets of names already seen keep a shared or circular reference from being followed twice.
 * Shader and sound scripts are read only when the first name of their kind is asked for.
 */
#include "game/map_pack.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "arena/ascii_case.hpp"
#include "game/arena_reader.hpp"
#include "game/bsp_reader.hpp"
#include "game/game_paths.hpp"
#include "game/map_entities.hpp"
#include "game/model_reader.hpp"
#include "game/shader_script.hpp"
#include "game/sound_script.hpp"

namespace game {
namespace {

/// Files of these sizes are read whole; no map file of the game comes near them, and a larger
/// one is refused rather than held in memory.
constexpr std::size_t kMaxReadBytes = std::size_t{1} << 30;

// Returns the extension with its dot and in lower case, so callers can compare it directly:
// "a/B.TGA" gives ".tga". A dot in a folder name does not count, and "a.b/c" gives an empty
// string.
std::string extensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
        return {};
    }
    return arena::toLowerAscii(name.substr(dot));
}

/// The image files R_LoadImage of the retail build tries for `name`: a .tga and then the same
/// name as .jpg; a .jpg, .pcx or .bmp as it is; nothing for any other name.
std::vector<std::string> imageCandidates(std::string_view name) {
    const auto extension = extensionOf(name);
    if (extension == ".tga") {
        // The four characters cut off are those of the extension just matched, whatever their
        // case: "a/b.TGA" gives "a/b.TGA" and "a/b.jpg". Callers read a list of two as meaning the
        // .tga and .jpg pair when they word a finding.
        return {std::string(name), std::string(name.substr(0, name.size() - 4)) + ".jpg"};
    }
    if (extension == ".jpg" || extension == ".pcx" || extension == ".bmp") {
        return {std::string(name)};
    }
    // An empty list is a valid answer: takeImage then goes straight on to the iortcw names.
    return {};
}

/// The file whose content names a reference, and the line it stands on (0: none to give).
struct Source {
    std::string file;
    int line = 0;
};

/// The image files iortcw's R_LoadImage tries for `name`: the name itself when its extension is
/// one it loads, then the name without it in each of its formats (tga, jpg, jpeg, png, pcx, bmp,
/// in that order), the one tried first aside; a name of no such extension gets each added.
std::vector<std::string> iortcwImageCandidates(std::string_view name) {
    static constexpr std::string_view formats[] = {".tga", ".jpg", ".jpeg", ".png", ".pcx", ".bmp"};
    const auto extension = extensionOf(name);
    const bool known =
        std::find(std::begin(formats), std::end(formats), extension) != std::end(formats);
    std::vector<std::string> candidates;
    auto stem = std::string(name);
    if (known) {
        candidates.push_back(stem);
        // The stem loses its extension only when that is a known format. "x.jpg" gives x.jpg,
        // x.tga, x.jpeg, x.png, x.pcx, x.bmp, while "x.foo" keeps its ending and gives x.foo.tga,
        // x.foo.jpg and so on.
        stem.resize(stem.size() - extension.size());
    }
    for (const auto format : formats) {
        if (!(known && format == extension)) {
            candidates.push_back(stem + std::string(format));
        }
    }
    return candidates;
}

// Holds the plan while it grows, along with the sets that stop repeated work. An object is good
// for one run, because finish moves the plan out and the sets stay filled.
class Planner {
  public:
    Planner(std::string_view map, MapFolder& folder) : folder_(folder) { plan_.map = map; }

    // The .bsp and the files loaded by the map's name are added before anything is followed from
    // the .bsp, so they keep their own usedBy texts even if an entity or shader names them again.
    // Without a loose .bsp the run ends at once with one missing entry; a copy inside a pk3 does
    // not count here.
    PackPlan run() {
        const auto bspKey = paths::bspPathKey(plan_.map);
        const auto bsp = folder_.loose(bspKey);
        if (!bsp) {
            missing("maps/" + plan_.map + ".bsp", "the map", "AR403", "no such file below the root",
                    {"maps/" + plan_.map + ".bsp"});
            return finish();
        }
        addOwn(*bsp, "the map");
        bool levelshot = false;
        for (const auto& key : ownFileKeys(plan_.map)) {
            const bool isLevelshot = key.starts_with("levelshots/");
            // The menu shows the first of the levelshot's names it finds; only that one ships.
            if (isLevelshot && levelshot) {
                continue;
            }
            // Looks only at loose files, and an absent one is passed over without a finding: a map
            // need not have every file that could carry its name.
            if (auto found = folder_.loose(key)) {
                addOwn(*found, "loaded by the map's name");
                levelshot = levelshot || isLevelshot;
                // Matches both maps/<name>.script and maps/<name>_cp.script, so the names in
                // either are followed.
                if (extensionOf(key) == ".script") {
                    followMapScript(*found);
                }
            }
        }
        followBsp(*bsp);
        return finish();
    }

  private:
    // Only packed and stock are sorted by name; missing and findings keep the order in which they
    // were discovered.
    PackPlan finish() {
        const auto byName = [](const UsedFile& a, const UsedFile& b) { return a.name < b.name; };
        std::sort(plan_.packed.begin(), plan_.packed.end(), byName);
        std::sort(plan_.stock.begin(), plan_.stock.end(), byName);
        return std::move(plan_);
    }

    // Shares takenKeys_ with take, so a loose file added here is not packed a second time when
    // something else names it.
    void addOwn(const FoundFile& file, std::string usedBy) {
        if (takenKeys_.insert(paths::pathKey(file.name)).second) {
            plan_.packed.push_back({file.name, file, std::move(usedBy)});
        }
    }

    /// Where the game finds `key`: the root's pk3 files first, then the loose files.
    std::optional<FoundFile> find(std::string_view key) const {
        if (auto found = folder_.inPk3(key)) {
            return found;
        }
        return folder_.loose(key);
    }

    /// Takes `file` for `usedBy`: into the pk3 when it is loose, onto the stock list when not.
    void take(const FoundFile& file, const std::string& usedBy) {
        // A loose file is keyed by its path alone, a pk3 file by its path, a line break and the
        // pk3's name. The same path can therefore be taken once as loose and once from each pk3,
        // but one file is listed once, with the usedBy of whoever asked first.
        if (!takenKeys_.insert(paths::pathKey(file.name) + (file.loose() ? "" : "\n" + file.pk3))
                 .second) {
            return;
        }
        (file.loose() ? plan_.packed : plan_.stock).push_back({file.name, file, usedBy});
    }

    // Reports a name once, compared exactly as written; the first caller's usedBy, code and reason
    // are those kept. Any code other than "AR406" is reported under AR403.
    void missing(const std::string& name, const std::string& usedBy, std::string_view code,
                 const std::string& why, const Source& at) {
        if (!missingNames_.insert(name).second) {
            return;
        }
        plan_.missing.push_back({name, {}, usedBy});
        const auto& rule = code == "AR406" ? game::rule("AR406") : game::rule("AR403");
        plan_.findings.push_back(
            {at.file, finding(rule, at.line, name + " (" + usedBy + "): " + why)});
    }

    void report(const std::string& file, std::vector<Diagnostic> findings) {
        for (auto& diagnostic : findings) {
            plan_.findings.push_back({file, std::move(diagnostic)});
        }
    }

    // Gives nothing when the read fails, after adding a finding. The callers have already put the
    // file in the plan by then, so it stays listed and only the names inside it go unfollowed.
    std::optional<std::string> readWhole(const FoundFile& file) {
        auto read = folder_.read(file, kMaxReadBytes);
        if (!read.problem.empty()) {
            plan_.findings.push_back(
                {file.name, finding(rule("AR403"), 0, "cannot be read: " + read.problem)});
            return std::nullopt;
        }
        return std::move(read.bytes);
    }

    void followBsp(const FoundFile& file) {
        const auto bytes = readWhole(file);
        if (!bytes) {
            return;
        }
        auto bsp = readBsp(*bytes);
        report(file.name, std::move(bsp.findings));
        // The contents may be used only past this check; the findings were reported before it, so
        // a .bsp that does not load still says why.
        if (!bsp.loads) {
            return;
        }
        // drawnShaders holds indexes into the shader table, so a shader that is in the table but
        // not in this list is not followed.
        for (const auto index : bsp.contents->drawnShaders) {
            const auto& name = bsp.contents->shaders[index];
            if (!name.empty()) {
                shader(name, "shader of a surface of the map", {file.name});
            }
        }
        auto entities = readMapEntities(bsp.contents->entities);
        for (auto& found : entities.findings) {
            found.message =
                "entity text, line " + std::to_string(found.line) + ": " + found.message;
            found.line = 0;
            found.column = 0;
            plan_.findings.push_back({file.name, std::move(found)});
        }
        for (const auto& reference : entityReferences(entities.entities)) {
            follow(reference, {file.name});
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
        // Names the command and its place, for example "playsound in maps/x.script:40".
        const auto usedBy = [&](const ArenaToken& token) {
            return token.text + " in " + file.name + ":" + std::to_string(token.line);
        };
        while (auto token = tokens.next(true)) {
            if (arena::equalsIgnoringCase(token->text, "wm_overview_image")) {
                if (auto name = tokens.next(false)) {
                    shader(name->text, usedBy(*token), {file.name, name->line});
                }
            } else if (arena::equalsIgnoringCase(token->text, "wm_objective_image")) {
                // The command's first argument is read and dropped; the picture is the second, so
                // "wm_objective_image 1 pic" looks up "pic".
                if (tokens.next(false)) {
                    if (auto name = tokens.next(false)) {
                        shader(name->text, usedBy(*token), {file.name, name->line});
                    }
                }
            } else if (arena::equalsIgnoringCase(token->text, "playsound")) {
                if (auto name = tokens.next(false)) {
                    follow({extensionOf(name->text).empty() ? ReferenceKind::soundScript
                                                            : ReferenceKind::sound,
                            name->text, usedBy(*token)},
                           {file.name, name->line});
                }
            }
        }
    }

    // Sends a reference to the lookup for its kind. It is called from shader and also calls
    // shader, and that recursion ends because shader returns at once for a key it has seen.
    void follow(const MapReference& reference, const Source& at) {
        switch (reference.kind) {
        case ReferenceKind::shader:
            shader(reference.name, reference.usedBy, at);
            break;
        case ReferenceKind::image:
            // A reference arriving this way carries no optional flag, so it counts as required.
            // The shader method calls image directly for a stage's images to pass the flag on.
            image(reference.name, reference.usedBy, false, at);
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
            // A sound script is handled for its first user only, so later users of the same name,
            // in whatever letter case, add neither files nor a finding.
            if (!soundScripts_.insert(arena::toLowerAscii(reference.name)).second) {
                break;
            }
            if (const auto* known = scriptedSound(reference.name)) {
                for (const auto& file : known->files) {
                    plainFile(file, "sound of sound script " + known->name,
                              "the game plays no sound there", at);
                }
                break;
            }
            // An undefined sound script gets a finding but no entry on the missing list, as its
            // name is not that of a file.
            plan_.findings.push_back(
                {at.file, finding(rule("AR407"), at.line,
                                  reference.usedBy + " names \"" + reference.name +
                                      "\", a sound-script name (no .wav) that none of the sound "
                                      "scripts of " +
                                      std::string(kSoundScriptList) +
                                      " defines: the game plays nothing there, and pack packs "
                                      "no sound script (their one list serves every map)")});
            break;
        }
    }

    void plainFile(const std::string& name, const std::string& usedBy, const std::string& effect,
                   const Source& at) {
        if (auto found = find(paths::pathKey(name))) {
            take(*found, usedBy);
        } else {
            missing(name, usedBy, "AR403", "not found below the root or in its pk3s; " + effect,
                    at);
        }
    }

    /// R_FindShader: a definition of a shader script, or else an image of the name.
    void shader(const std::string& name, const std::string& usedBy, const Source& at) {
        const auto key = shaderKey(name);
        // The key is marked as seen before the lookup starts, so a shader that leads back to
        // itself, directly or through others, stops here on the second visit.
        if (key.empty() || !shadersSeen_.insert(key).second) {
            return;
        }
        loadShaderIndex();
        if (const auto defined = shaderIndex_.find(key); defined != shaderIndex_.end()) {
            // This reference stays valid through the nested calls below: scripts_ grows only in
            // loadShaderIndex, which has finished its one run and returns early from now on.
            auto& script = scripts_[defined->second.first];
            // The script is taken whole, even if only one of its shaders is used, and before the
            // definition is checked, so a script with an unreadable definition is still listed.
            take(script.file, "defines shader " + name);
            const auto definition = script.script->definition(defined->second.second);
            const auto shown = "shader " + definition.name;
            if (!definition.problem.empty()) {
                plan_.findings.push_back(
                    {script.file.name,
                     finding(rule("AR404"), definition.line,
                             shown + " (" + usedBy + ") cannot be read: " + definition.problem +
                                 "; the game draws the missing-texture pattern")});
                return;
            }
            for (const auto& reference : definition.references) {
                if (reference.kind == ReferenceKind::image) {
                    image(reference.name, "image of " + shown, reference.optional,
                          {script.file.name, reference.line});
                } else {
                    follow({reference.kind, reference.name, "named by " + shown},
                           {script.file.name, reference.line});
                }
            }
            // Once a script defines the name, no image of that name is looked for.
            return;
        }
        // COM_DefaultExtension: a name without one is looked for as .tga (then .jpg).
        auto file = name;
        // The extended name serves the search only; the missing entry below keeps the name as it
        // was given. "textures/a/b" is searched as textures/a/b.tga, then textures/a/b.jpg.
        if (extensionOf(file).empty()) {
            file += ".tga";
        }
        const auto candidates = imageCandidates(file);
        if (takeImage(candidates, file, name, usedBy, at)) {
            return;
        }
        missing(name, usedBy, "AR403",
                candidates.size() == 2
                    ? "no shader, no .tga or .jpg under the root or in its pk3s; the game "
                      "draws the missing-texture pattern"
                    : "no shader, and no " + file +
                          " under the root or in its pk3s; the "
                          "game draws the missing-texture pattern",
                at);
    }

    /// Takes the first of the retail build's `candidates` that is there; when none is, the
    /// first of iortcw's for `file`, with a finding that the retail build draws the
    /// missing-texture pattern in its place. False when neither build finds one.
    bool takeImage(const std::vector<std::string>& candidates, const std::string& file,
                   const std::string& shown, const std::string& usedBy, const Source& at) {
        // The order of the candidates decides: the first one found is taken and the rest are not
        // looked at, so with both x.tga and x.jpg present only x.tga is listed.
        for (const auto& candidate : candidates) {
            if (auto found = find(paths::pathKey(candidate))) {
                take(*found, usedBy);
                return true;
            }
        }
        for (const auto& candidate : iortcwImageCandidates(file)) {
            if (auto found = find(paths::pathKey(candidate))) {
                take(*found, usedBy);
                auto diagnostic = finding(
                    rule("AR403"), at.line,
                    shown + " (" + usedBy + "): the retail build finds no " +
                        (candidates.size() == 2 ? std::string(".tga or .jpg") : file) +
                        " and draws the missing-texture pattern; iortcw loads " + found->name);
                // The finding is limited to the retail build, as iortcw does load the file just
                // taken. Returning true keeps the callers from reporting the name as missing too.
                diagnostic.builds = BuildSet{GameBuild::retail};
                plan_.findings.push_back({at.file, std::move(diagnostic)});
                return true;
            }
        }
        return false;
    }

    // Unlike shader, this adds no .tga to a bare name: such a name has no retail candidates and
    // can be found only under the iortcw names.
    void image(const std::string& name, const std::string& usedBy, bool optional,
               const Source& at) {
        const auto candidates = imageCandidates(name);
        if (takeImage(candidates, name, name, usedBy, at)) {
            return;
        }
        // The wording follows the number of retail candidates: none for an extension that build
        // does not load, two for a .tga, one for the rest.
        const std::string why =
            candidates.empty()
                ? "the retail build loads only .tga, .jpg, .pcx and .bmp images by name, and "
                  "this one has no such extension"
            : candidates.size() == 2 ? "no .tga or .jpg under the root or in its pk3s"
                                     : "not found under the root or in its pk3s";
        if (optional) {
            missing(name, usedBy, "AR406",
                    why + "; the game draws this stage without it where it "
                          "picks it (by colour depth or texture compression)",
                    at);
        } else {
            missing(name, usedBy, "AR403", why + "; the game draws the missing-texture pattern",
                    at);
        }
    }

    /// RE_RegisterModel: for a name ending in .md3 the .mdc of the same name is loaded first.
    void model(const std::string& name, const std::string& usedBy, const Source& at) {
        // Keyed by path, so a model used by many entities is read, and its shaders followed, only
        // once.
        if (!modelsSeen_.insert(paths::pathKey(name)).second) {
            return;
        }
        std::vector<std::string> candidates{name};
        if (extensionOf(name) == ".md3") {
            // Swaps the last character: "models/a.md3" gives "models/a.mdc", placed ahead of the
            // .md3.
            candidates.insert(candidates.begin(), name.substr(0, name.size() - 1) + "c");
        }
        for (const auto& candidate : candidates) {
            auto found = find(paths::pathKey(candidate));
            if (!found) {
                continue;
            }
            take(*found, usedBy);
            const auto extension = extensionOf(candidate);
            // Only a loose .md3 or .mdc is opened for its shaders. A model from a pk3, or one of
            // another type, is listed without being read.
            if (found->loose() && (extension == ".md3" || extension == ".mdc")) {
                if (const auto bytes = readWhole(*found)) {
                    auto read = readModel(*bytes);
                    report(found->name, std::move(read.findings));
                    for (const auto& shaderName : read.shaders) {
                        shader(shaderName, "shader of model " + found->name, {found->name});
                    }
                }
            }
            // The search ends at the first candidate found, so when the .mdc is there the .md3 of
            // the same name is not listed through this reference.
            return;
        }
        missing(name, usedBy, "AR403",
                candidates.size() == 2
                    ? "no .mdc or .md3 under the root or in its pk3s; the game shows nothing "
                      "there"
                    : "not found under the root or in its pk3s; the game shows nothing there",
                at);
    }

    /// The sound `name` of the sound scripts the game's list names (letter case aside), read
    /// once, the first time one is asked for; null when none defines it.
    const ScriptedSound* scriptedSound(const std::string& name) {
        if (!soundScriptsLoaded_) {
            // Set before the reading starts, so a list that is absent or empty is not looked for
            // again; every name then comes back as null.
            soundScriptsLoaded_ = true;
            const auto list = find(std::string(kSoundScriptList));
            const auto text = list ? folder_.read(*list, kMaxReadBytes) : EntryBytes{};
            for (const auto& script : soundScriptFiles(text.bytes)) {
                const auto file = find(paths::pathKey(script));
                if (!file) {
                    continue;
                }
                for (auto& sound : readSoundScript(folder_.read(*file, kMaxReadBytes).bytes)) {
                    const auto key = arena::toLowerAscii(sound.name);
                    // try_emplace leaves an existing entry alone, so when two scripts define a
                    // name, the one read first wins. This is the reverse of the rule between
                    // shader scripts in loadShaderIndex.
                    scriptedSounds_.try_emplace(key, std::move(sound));
                }
            }
        }
        // The pointer handed out stays valid for the planner's life, because the map is filled
        // once and its nodes do not move.
        const auto found = scriptedSounds_.find(arena::toLowerAscii(name));
        return found == scriptedSounds_.end() ? nullptr : &found->second;
    }

    /// Reads every shader script once, the first time a shader is looked up, and notes which
    /// one the game takes each name from: ScanAndLoadShaderFiles joins them last file first, and
    /// the first definition in that text wins.
    void loadShaderIndex() {
        if (shaderIndexLoaded_) {
            return;
        }
        shaderIndexLoaded_ = true;
        for (const auto& key : folder_.shaderScripts()) {
            // The game reads a script of the name from its pk3 files before a loose one.
            auto file = find(key);
            if (!file) {
                continue;
            }
            auto read = folder_.read(*file, kMaxReadBytes);
            // An unreadable script is reported and left out of the index, so its shaders are
            // looked up as if no script defined them.
            if (!read.problem.empty()) {
                plan_.findings.push_back(
                    {file->name, finding(rule("AR404"), 0, "cannot be read: " + read.problem)});
                continue;
            }
            // Taken before the push, so it is the position the new script will have in scripts_.
            const auto index = scripts_.size();
            scripts_.push_back({*file, std::make_unique<ShaderScript>(std::move(read.bytes))});
            const auto& script = *scripts_.back().script;
            // Findings on the script as a whole are reported for loose scripts only; those in a
            // pk3 are indexed without them.
            if (file->loose()) {
                report(file->name, script.findings());
            }
            std::set<std::string> own;
            for (std::size_t name = 0; name < script.names().size(); ++name) {
                const auto nameKey = arena::toLowerAscii(script.names()[name]);
                // Within one script the first definition counts, while the assignment below
                // overwrites an entry from an earlier script. If a.shader and then b.shader define
                // a name, and b.shader does so twice, the index ends with the first of b.shader's
                // two.
                if (own.insert(nameKey).second) {
                    shaderIndex_[nameKey] = {index, name};
                }
            }
        }
    }

    struct LoadedScript {
        FoundFile file;
        std::unique_ptr<ShaderScript> script;
    };

    // Held by reference, so the folder must outlive the planner.
    MapFolder& folder_;
    PackPlan plan_;
    // Each set has its own kind of key: takenKeys_ path keys, with the pk3's name for stock files;
    // missingNames_ names as written; shadersSeen_ shader keys; modelsSeen_ path keys;
    // soundScripts_ the lower-case sound-script names already asked for.
    std::set<std::string> takenKeys_, missingNames_, shadersSeen_, modelsSeen_, soundScripts_;
    bool shaderIndexLoaded_ = false, soundScriptsLoaded_ = false;
    std::map<std::string, ScriptedSound> scriptedSounds_;
    std::vector<LoadedScript> scripts_;
    // Maps a lower-case shader name to the script's position in scripts_ and the definition's
    // position within that script.
    std::map<std::string, std::pair<std::size_t, std::size_t>> shaderIndex_;
};

} // namespace

// Judges by the findings' levels alone; entries on the missing list count only through the finding
// added with them.
bool PackPlan::hasErrors() const {
    return std::any_of(findings.begin(), findings.end(), [](const PackFinding& one) {
        return one.diagnostic.level == DiagnosticLevel::error;
    });
}

// Lists the path keys of files that go with the map by name, whether or not they exist. The order
// of the levelshot keys matters, because run takes the first one found and skips the others.
std::vector<std::string> ownFileKeys(std::string_view map) {
    const auto key = [&](std::string_view before, std::string_view after) {
        return paths::pathKey(std::string(before) + std::string(map) + std::string(after));
    };
    std::vector<std::string> keys{key("scripts/", ".arena")};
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

// Uses a fresh planner for each call, so nothing seen or loaded for one map carries over to the
// next.
PackPlan planMapPack(std::string_view map, MapFolder& folder) {
    return Planner(map, folder).run();
}

} // namespace game
