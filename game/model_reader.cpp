/*
 * Picks a table of offsets by the file's first four bytes, checks the header against it, then
 * walks the surfaces, each found from the end of the one before, and gathers their shader names.
 * The checks run in an order that keeps each later read within the bytes. The first one that fails
 * adds a single finding and returns with loads still false, though names from earlier surfaces may
 * already be in the result.
 */
#include "game/model_reader.hpp"

#include <algorithm>
#include <cstdint>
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

} // namespace

ModelRead readModel(std::string_view bytes) {
    ModelRead read;
    // Ident and version take 8 bytes and are read before the header's full size is known, since
    // that depends on the kind.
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
    const auto kind = std::string(layout->kind);
    if (const auto version = numberAt(bytes, 4); version != layout->version) {
        read.findings.push_back(damaged(
            "the " + kind + " model holds version " + std::to_string(version) + ", not " +
            std::to_string(layout->version) + "; the game does not load it (\"wrong version\")"));
        return read;
    }
    // Past this check every header field of the layout can be read.
    if (bytes.size() < layout->headerBytes) {
        read.findings.push_back(damaged(
            "the file holds " + std::to_string(bytes.size()) + " bytes, too few for the " + kind +
            " header (" + std::to_string(layout->headerBytes) + "): it is cut short"));
        return read;
    }
    if (numberAt(bytes, layout->numFrames) < 1) {
        read.findings.push_back(damaged("the " + kind +
                                        " model has no frames; the game does "
                                        "not load it"));
        return read;
    }
    const auto surfaces = numberAt(bytes, layout->numSurfaces);
    // Kept in 64 bits and signed, so that a negative offset shows as one and the sums below cannot
    // overflow.
    std::int64_t at = numberAt(bytes, layout->ofsSurfaces);
    if (surfaces < 0) {
        read.findings.push_back(
            damaged("the " + kind + " model states " + std::to_string(surfaces) + " surfaces"));
        return read;
    }
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::set<std::string> seen;
    // The count is not limited beforehand: each pass moves on by at least surfaceBytes, so an
    // inflated count soon runs into the end of the file. With 0 surfaces the model loads and names
    // no shaders.
    for (std::int32_t surface = 0; surface < surfaces; ++surface) {
        const auto where = "surface " + std::to_string(surface + 1) + " of " +
                           std::to_string(surfaces) + " (offset " + std::to_string(at) + ")";
        if (at < 0 || at + static_cast<std::int64_t>(layout->surfaceBytes) > size) {
            read.findings.push_back(damaged(where + " lies past the end of the file's " +
                                            std::to_string(size) +
                                            " bytes: it is cut short or damaged"));
            return read;
        }
        const auto base = static_cast<std::size_t>(at);
        const std::int64_t shaders = numberAt(bytes, base + layout->numShaders);
        const std::int64_t ofsShaders = numberAt(bytes, base + layout->ofsShaders);
        // The lower limit on ofsEnd also keeps the walk going forward; a 0 here would read the
        // same surface again and again.
        const std::int64_t ofsEnd = numberAt(bytes, base + layout->ofsEnd);
        // Each surface holds its own shader list and the next one follows it: a surface that
        // ends before its header does, or a list outside it, is no model the tools write.
        if (ofsEnd < static_cast<std::int64_t>(layout->surfaceBytes) || at + ofsEnd > size) {
            read.findings.push_back(damaged(where + " states it ends at " + std::to_string(ofsEnd) +
                                            " bytes from its start, "
                                            "outside the file or inside its own header"));
            return read;
        }
        // The list has to end within the surface: 2 shaders at 108 end at 108 + 2 * 68 = 244,
        // which fits if ofsEnd is 244 or more. The product is worked out in 64 bits, as a large
        // count times 68 would overflow 32.
        if (shaders < 0 || ofsShaders < 0 ||
            ofsShaders + shaders * static_cast<std::int64_t>(kShaderEntryBytes) > ofsEnd) {
            read.findings.push_back(damaged(where + " states " + std::to_string(shaders) +
                                            " shaders at " + std::to_string(ofsShaders) +
                                            " bytes from its start, which do not fit in it"));
            return read;
        }
        for (std::int64_t index = 0; index < shaders; ++index) {
            const auto entry = bytes.substr(base + static_cast<std::size_t>(ofsShaders) +
                                                static_cast<std::size_t>(index) * kShaderEntryBytes,
                                            kNameBytes);
            // A name that fills all 64 bytes has no NUL; find() then gives npos, and min() takes
            // the whole field.
            auto name = std::string(entry.substr(0, std::min(entry.find('\0'), entry.size())));
            // An empty name is a surface drawn with the skin the entity gives it.
            if (!name.empty() && seen.insert(name).second) {
                // Repeats are told apart by exact bytes, so two spellings that differ in letter
                // case both stay.
                read.shaders.push_back(std::move(name));
            }
        }
        at += ofsEnd;
    }
    // Reached only when every surface passed; bytes after the last one are not looked at.
    read.loads = true;
    return read;
}

} // namespace game
