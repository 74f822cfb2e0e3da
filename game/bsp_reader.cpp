#include "game/bsp_reader.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace game {
namespace {

constexpr std::size_t kLumpCount = 17; // HEADER_LUMPS
constexpr std::size_t kNameBytes = 64; // MAX_QPATH, the name field of dshader_t and dfog_t
constexpr std::string_view kIdent = "IBSP";
constexpr std::int32_t kQuake3Version = 46;

/// A little-endian 32-bit number at `at`, which the caller has made sure is inside `bytes`.
std::uint32_t numberAt(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

/// A name field: its bytes up to the first NUL, or all of them when there is none.
std::string nameAt(std::string_view bytes, std::size_t at) {
    const auto field = bytes.substr(at, kNameBytes);
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

std::string_view lumpName(BspLump lump) {
    switch (lump) {
    case BspLump::entities:
        return "entities";
    case BspLump::shaders:
        return "shaders";
    case BspLump::fogs:
        return "fogs";
    case BspLump::surfaces:
        return "surfaces";
    }
    return "";
}

Diagnostic damaged(std::string message) {
    return finding(rule("AR402"), 0, std::move(message));
}

/// Why the game cannot take `span` as a lump of whole `recordBytes` records, or nothing when it
/// can.
std::optional<Diagnostic> lumpProblem(std::string_view bytes, BspLumpSpan span,
                                      const std::string& name, std::size_t recordBytes) {
    // Offsets and lengths are signed in dheader_t: one of 2 GB or more is negative to the game.
    if (span.offset > 0x7fffffffu || span.length > 0x7fffffffu ||
        std::uint64_t{span.offset} + span.length > bytes.size()) {
        return damaged("the " + name + " lump (offset " + std::to_string(span.offset) + ", " +
                       std::to_string(span.length) + " bytes) lies past the end of the file's " +
                       std::to_string(bytes.size()) + " bytes: the file is cut short or damaged");
    }
    if (recordBytes > 1 && span.length % recordBytes != 0) {
        return damaged("the " + name + " lump holds " + std::to_string(span.length) +
                       " bytes, no whole number of its " + std::to_string(recordBytes) +
                       "-byte records; the game refuses the map (\"funny lump size\")");
    }
    return std::nullopt;
}

/// The bytes of `lump` when they lie inside the file and hold whole records of `recordBytes`
/// (the game stops with "funny lump size" otherwise); nothing, with a finding, when not.
std::optional<std::string_view> lumpBytes(std::string_view bytes, const BspContents& contents,
                                          BspLump lump, std::size_t recordBytes,
                                          std::vector<Diagnostic>& findings) {
    const auto span = contents.lumps[static_cast<std::size_t>(lump)];
    if (auto problem = lumpProblem(bytes, span, std::string(lumpName(lump)), recordBytes)) {
        findings.push_back(std::move(*problem));
        return std::nullopt;
    }
    return bytes.substr(span.offset, span.length);
}

/// CM_LoadMap's checks of the lumps the server's collision model loads, in the order it loads
/// them: the first it cannot take stops the map. False, with a finding, when one is met.
bool collisionModelLoads(std::string_view bytes, const BspContents& contents,
                         std::vector<Diagnostic>& findings) {
    struct CollisionLump {
        std::size_t lump;
        std::size_t recordBytes;
        std::string_view name;
        std::string_view noneSays; // the error for an empty lump; empty when one is fine
    };
    static constexpr CollisionLump kLoaded[] = {
        {1, kBspShaderBytes, "shaders", "Map with no shaders"},
        {4, 48, "leafs", "Map with no leafs"},
        {6, 4, "leaf brushes", ""},
        {5, 4, "leaf surfaces", ""},
        {2, 16, "planes", "Map with no planes"},
        {9, 8, "brush sides", ""},
        {8, 12, "brushes", ""},
        {7, 40, "models", "Map with no models"},
        {3, 36, "nodes", "Map has no nodes"},
    };
    for (const auto& loaded : kLoaded) {
        const auto span = contents.lumps[loaded.lump];
        const auto name = std::string(loaded.name);
        if (auto problem = lumpProblem(bytes, span, name, loaded.recordBytes)) {
            findings.push_back(std::move(*problem));
            return false;
        }
        if (span.length == 0 && !loaded.noneSays.empty()) {
            findings.push_back(finding(rule("AR432"), 0,
                                       "the " + name +
                                           " lump is empty; the server refuses the map as it "
                                           "loads it (\"" +
                                           std::string(loaded.noneSays) +
                                           "\", CM_LoadMap): compile it again, whole"));
            return false;
        }
    }
    return true;
}

Diagnostic headerCutShort(std::size_t size) {
    return damaged("the file holds " + std::to_string(size) +
                   " bytes, too few for a BSP's header (" + std::to_string(kBspHeaderBytes) +
                   "): it is cut short");
}

/// What the game says of a map of `version`, which is not the one it loads.
Diagnostic wrongVersion(std::string_view ident, std::int32_t version) {
    std::string message;
    if (const auto game = gameOfBsp(ident, version)) {
        message = "the map was compiled for " + std::string(*game) + " (BSP version " +
                  std::to_string(version) + "); Return to Castle Wolfenstein loads only version " +
                  std::to_string(kBspVersion) +
                  ": compile it with an RTCW map compiler (q3map with the game's settings)";
    } else if (ident != kIdent) {
        message = "the file is no BSP the game knows (it starts with no \"IBSP\" and holds "
                  "version " +
                  std::to_string(version) + ", not " + std::to_string(kBspVersion) + ")";
    } else {
        message = "the BSP holds version " + std::to_string(version) + ", not " +
                  std::to_string(kBspVersion) + "; the game refuses it (\"wrong version number\")";
    }
    return finding(rule("AR401"), 0, std::move(message));
}

/// The version of a header whose lumps can be read, or nothing, with a finding, when the file
/// is of another game, too short for a header, or of a version whose lumps stand elsewhere.
std::optional<std::int32_t> readableVersion(std::string_view bytes,
                                            std::vector<Diagnostic>& findings) {
    if (bytes.size() >= 4) {
        // Quake's and Half-Life's maps start with their version, with no ident before it.
        const auto first = numberAt(bytes, 0);
        if (first == 29 || first == 30) {
            findings.push_back(finding(
                rule("AR401"), 0,
                std::string("the file is a BSP of ") + (first == 29 ? "Quake" : "Half-Life") +
                    " (version " + std::to_string(first) +
                    "), not of Return to Castle Wolfenstein (IBSP version " +
                    std::to_string(kBspVersion) + "): compile the map with an RTCW map compiler"));
            return std::nullopt;
        }
    }
    if (bytes.size() < 8) {
        findings.push_back(headerCutShort(bytes.size()));
        return std::nullopt;
    }
    const auto ident = bytes.substr(0, 4);
    const auto version = static_cast<std::int32_t>(numberAt(bytes, 4));
    // The game checks the version alone (R_LoadMap, CM_LoadMap: "wrong version number").
    if (version != kBspVersion) {
        findings.push_back(wrongVersion(ident, version));
        // Quake III's lumps stand where the game's do: they are read all the same, for what
        // they name, though the map is refused.
        if (!(ident == kIdent && version == kQuake3Version)) {
            return std::nullopt;
        }
    }
    if (bytes.size() < kBspHeaderBytes) {
        findings.push_back(headerCutShort(bytes.size()));
        return std::nullopt;
    }
    return version;
}

/// The shaders lump's names into `contents`, and which of them a surface draws; nothing, with a
/// finding, when a surface names a shader the lump does not hold.
std::optional<std::vector<bool>> shadersSurfacesDraw(std::string_view shaders,
                                                     std::string_view surfaces,
                                                     BspContents& contents,
                                                     std::vector<Diagnostic>& findings) {
    std::vector<std::uint32_t> flags;
    for (std::size_t at = 0; at < shaders.size(); at += kBspShaderBytes) {
        contents.shaders.push_back(nameAt(shaders, at));
        flags.push_back(numberAt(shaders, at + kNameBytes));
    }
    std::vector<bool> drawn(contents.shaders.size(), false);
    for (std::size_t at = 0; at < surfaces.size(); at += kBspSurfaceBytes) {
        const auto number = numberAt(surfaces, at);
        // ShaderForShaderNum stops the map with "bad num" for a shader the lump does not hold.
        if (number >= contents.shaders.size()) {
            findings.push_back(
                damaged("surface " + std::to_string(at / kBspSurfaceBytes) + " names shader " +
                        std::to_string(static_cast<std::int32_t>(number)) +
                        " of a shaders lump of " + std::to_string(contents.shaders.size()) +
                        "; the game refuses the map (\"ShaderForShaderNum: bad num\")"));
            return std::nullopt;
        }
        // A flare surface draws nothing of its shader: RB_SurfaceFlare is empty in the retail
        // renderer, and the flares of tr_flares.c use its own flare shader. A shader only flares
        // name is looked up and never seen.
        constexpr std::uint32_t kFlare = 4; // MST_FLARE
        if ((flags[number] & kSurfaceNoDraw) == 0 && numberAt(surfaces, at + 8) != kFlare) {
            drawn[number] = true;
        }
    }
    return drawn;
}

/// Marks each fog's shader drawn, adding to `contents` those the shaders lump does not hold.
void addFogShaders(std::string_view fogs, BspContents& contents, std::vector<bool>& drawn) {
    // Each name's first place in the list, so a fogs lump of any size is looked up in time
    // that grows with it alone.
    std::unordered_map<std::string, std::size_t> indexOf;
    for (std::size_t index = contents.shaders.size(); index-- > 0;) {
        indexOf[contents.shaders[index]] = index;
    }
    for (std::size_t at = 0; at < fogs.size(); at += kBspFogBytes) {
        // R_LoadFogs looks the fog's shader up by its name, not through the shaders lump.
        auto name = nameAt(fogs, at);
        const auto [known, added] = indexOf.try_emplace(name, contents.shaders.size());
        if (added) {
            contents.shaders.push_back(std::move(name));
            drawn.push_back(true);
        } else {
            drawn[known->second] = true;
        }
    }
}

} // namespace

std::optional<std::string_view> gameOfBsp(std::string_view ident, std::int32_t version) {
    struct Known {
        std::string_view ident;
        std::int32_t version;
        std::string_view game;
    };
    static constexpr Known known[] = {
        {"IBSP", 38, "Quake II"},
        {kIdent, kQuake3Version, "Quake III Arena or OpenArena"},
        {kIdent, kBspVersion, "Return to Castle Wolfenstein"},
        {"IBSP", 59, "Call of Duty"},
        {"RBSP", 1, "Jedi Knight II, Jedi Academy or Soldier of Fortune II"},
        {"FAKK", 12, "Heavy Metal: F.A.K.K. 2"},
        {"FAKK", 42, "American McGee's Alice"},
        {"2015", 19, "Medal of Honor: Allied Assault"},
    };
    for (const auto& one : known) {
        if (one.ident == ident && one.version == version) {
            return one.game;
        }
    }
    return std::nullopt;
}

BspReading readBsp(std::string_view bytes) {
    BspReading reading;
    auto& findings = reading.findings;
    const auto version = readableVersion(bytes, findings);
    if (!version) {
        return reading;
    }
    BspContents contents;
    contents.version = *version;
    for (std::size_t lump = 0; lump < kLumpCount; ++lump) {
        contents.lumps.push_back({numberAt(bytes, 8 + lump * 8), numberAt(bytes, 12 + lump * 8)});
    }

    const auto shaders = lumpBytes(bytes, contents, BspLump::shaders, kBspShaderBytes, findings);
    const auto surfaces = lumpBytes(bytes, contents, BspLump::surfaces, kBspSurfaceBytes, findings);
    const auto fogs = lumpBytes(bytes, contents, BspLump::fogs, kBspFogBytes, findings);
    const auto entities = lumpBytes(bytes, contents, BspLump::entities, 1, findings);
    if (!shaders || !surfaces || !fogs || !entities) {
        return reading;
    }
    auto drawn = shadersSurfacesDraw(*shaders, *surfaces, contents, findings);
    if (!drawn) {
        return reading;
    }
    addFogShaders(*fogs, contents, *drawn);
    for (std::size_t index = 0; index < drawn->size(); ++index) {
        if ((*drawn)[index]) {
            contents.drawnShaders.push_back(index);
        }
    }
    const bool loaded = *version == kBspVersion;
    if (loaded && !collisionModelLoads(bytes, contents, findings)) {
        return reading;
    }
    // The renderer copies the lump as a C string.
    contents.entities =
        std::string(entities->substr(0, std::min(entities->find('\0'), entities->size())));
    reading.contents = std::move(contents);
    reading.loads = loaded;
    return reading;
}

} // namespace game
