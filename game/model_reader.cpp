#include "game/model_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

namespace game {
namespace {

constexpr std::size_t kNameBytes = 64;        // MAX_QPATH
// The step from one entry to the next; only the first 64 bytes of each are read.
constexpr std::size_t kShaderEntryBytes = 68; // md3Shader_t: a name and an index

/// Where the numbers of one kind of model stand (qfiles.h).
struct Layout {
    std::string_view ident;
    std::string_view kind;
    int version;
    // Offsets in this row count from the start of the file; those in the next row count from the
    // start of a surface. headerBytes and surfaceBytes are sizes.
    std::size_t headerBytes, numFrames, numSurfaces, ofsSurfaces;
    std::size_t surfaceBytes, numShaders, ofsShaders, ofsEnd;
};

// The values fill Layout by position, and nearly all are of one type, so a swapped pair would
// still compile.
constexpr Layout kMd3{"IDP3", "MD3", kMd3Version, 108, 76, 84, 100, 108, 76, 92, 104};
constexpr Layout kMdc{"IDPC", "MDC", kMdcVersion, 112, 76, 84, 104, 124, 80, 96, 120};

// Reads four bytes, lowest first, whatever the host's byte order: 0F 00 00 00 gives 15. It checks
// no bounds, so callers make sure that at + 4 is within the bytes. The cast to unsigned char keeps
// a byte of 0x80 or more from spreading its sign over the higher bits.
std::int32_t numberAt(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

Diagnostic damaged(std::string message) {
    return finding(rule("AR405"), 0, std::move(message));
}

/// Why the game does not load a model of `layout` for its header (R_LoadMD3, R_LoadMDC):
/// another version, a header cut short, no frames or a count of surfaces below zero.
std::optional<Diagnostic> headerProblem(std::string_view bytes, const Layout& layout) {
    const auto kind = std::string(layout.kind);
    if (const auto version = numberAt(bytes, 4); version != layout.version) {
        return damaged("the " + kind + " model holds version " + std::to_string(version) +
                       ", not " + std::to_string(layout.version) +
                       "; the game does not load it (\"wrong version\")");
    }
    if (bytes.size() < layout.headerBytes) {
        return damaged("the file holds " + std::to_string(bytes.size()) +
                       " bytes, too few for the " + kind + " header (" +
                       std::to_string(layout.headerBytes) + "): it is cut short");
    }
    if (numberAt(bytes, layout.numFrames) < 1) {
        return damaged("the " + kind +
                       " model has no frames; the game does "
                       "not load it");
    }
    if (const auto surfaces = numberAt(bytes, layout.numSurfaces); surfaces < 0) {
        return damaged("the " + kind + " model states " + std::to_string(surfaces) + " surfaces");
    }
    return std::nullopt;
}

/// Reads the surface at `at` (`where` names it): adds each shader it names that `seen` lacks to
/// `shaders` and moves `at` to the surface that follows. Why it cannot be read, when it cannot.
std::optional<Diagnostic> readSurface(std::string_view bytes, const Layout& layout,
                                      const std::string& where, std::int64_t& at,
                                      std::set<std::string>& seen,
                                      std::vector<std::string>& shaders) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (at < 0 || at + static_cast<std::int64_t>(layout.surfaceBytes) > size) {
        return damaged(where + " lies past the end of the file's " + std::to_string(size) +
                       " bytes: it is cut short or damaged");
    }
    const auto base = static_cast<std::size_t>(at);
    const std::int64_t count = numberAt(bytes, base + layout.numShaders);
    const std::int64_t ofsShaders = numberAt(bytes, base + layout.ofsShaders);
    const std::int64_t ofsEnd = numberAt(bytes, base + layout.ofsEnd);
    // Each surface holds its own shader list and the next one follows it: a surface that
    // ends before its header does, or a list outside it, is no model the tools write.
    if (ofsEnd < static_cast<std::int64_t>(layout.surfaceBytes) || at + ofsEnd > size) {
        return damaged(where + " states it ends at " + std::to_string(ofsEnd) +
                       " bytes from its start, "
                       "outside the file or inside its own header");
    }
    if (count < 0 || ofsShaders < 0 ||
        ofsShaders + count * static_cast<std::int64_t>(kShaderEntryBytes) > ofsEnd) {
        return damaged(where + " states " + std::to_string(count) + " shaders at " +
                       std::to_string(ofsShaders) +
                       " bytes from its start, which do not fit in it");
    }
    for (std::int64_t index = 0; index < count; ++index) {
        const auto entry = bytes.substr(base + static_cast<std::size_t>(ofsShaders) +
                                            static_cast<std::size_t>(index) * kShaderEntryBytes,
                                        kNameBytes);
        auto name = std::string(entry.substr(0, std::min(entry.find('\0'), entry.size())));
        // An empty name is a surface drawn with the skin the entity gives it.
        if (!name.empty() && seen.insert(name).second) {
            shaders.push_back(std::move(name));
        }
    }
    at += ofsEnd;
    return std::nullopt;
}

} // namespace

ModelRead readModel(std::string_view bytes) {
    ModelRead read;
    if (bytes.size() < 8) {
        read.findings.push_back(damaged("the file holds " + std::to_string(bytes.size()) +
                                        " bytes, too few for a model's header: it is cut short"));
        return read;
    }
    const auto ident = bytes.substr(0, 4);
    const Layout* layout = ident == kMd3.ident ? &kMd3 : ident == kMdc.ident ? &kMdc : nullptr;
    if (layout == nullptr) {
        // RE_RegisterModel: "unknown fileid".
        read.findings.push_back(damaged("the file is no MD3 or MDC model (it does not start "
                                        "with \"IDP3\" or \"IDPC\"); the game does not load it"));
        return read;
    }
    if (auto problem = headerProblem(bytes, *layout)) {
        read.findings.push_back(std::move(*problem));
        return read;
    }
    const auto surfaces = numberAt(bytes, layout->numSurfaces);
    std::int64_t at = numberAt(bytes, layout->ofsSurfaces);
    std::set<std::string> seen;
    for (std::int32_t surface = 0; surface < surfaces; ++surface) {
        const auto where = "surface " + std::to_string(surface + 1) + " of " +
                           std::to_string(surfaces) + " (offset " + std::to_string(at) + ")";
        if (auto problem = readSurface(bytes, *layout, where, at, seen, read.shaders)) {
            read.findings.push_back(std::move(*problem));
            return read;
        }
    }
    read.loads = true;
    return read;
}

} // namespace game
