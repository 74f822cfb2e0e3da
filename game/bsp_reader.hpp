#pragma once
// A map's .bsp read for what it names at run time: the shaders its surfaces and fogs draw and the
// text of its entities, as the renderer (R_LoadShaders, R_LoadSurfaces, R_LoadFogs,
// R_LoadEntities) and the game's spawn code take them. The bytes are not trusted: a file cut
// short, or a header that points past the end or holds a count that does not fit, gives a finding
// and nothing is read out of bounds. Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostic.hpp"

namespace game {

/// The version the game loads (BSP_VERSION); it refuses any other ("wrong version number").
inline constexpr int kBspVersion = 47;
/// The header: "IBSP", the version and HEADER_LUMPS (17) lumps of an offset and a length each
/// (dheader_t).
inline constexpr std::size_t kBspHeaderBytes = 8 + 17 * 8;
/// A dshader_t and a dfog_t: a name of MAX_QPATH bytes and two 32-bit numbers.
inline constexpr std::size_t kBspShaderBytes = 72;
inline constexpr std::size_t kBspFogBytes = 72;
/// A dsurface_t: twelve numbers, the lightmap's origin and three vectors, the patch's size.
inline constexpr std::size_t kBspSurfaceBytes = 104;
/// SURF_NODRAW: the renderer makes no surface to draw of a shader with this flag.
inline constexpr std::uint32_t kSurfaceNoDraw = 0x80;

/// The lumps the reader looks at (LUMP_ENTITIES, LUMP_SHADERS, LUMP_FOGS, LUMP_SURFACES).
enum class BspLump { entities = 0, shaders = 1, fogs = 12, surfaces = 13 };

/// One lump as the header states it.
struct BspLumpSpan {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

/// What a map's .bsp names.
struct BspContents {
    int version = 0;
    std::vector<BspLumpSpan> lumps; // all 17, as the header states them
    /// The shaders of the shaders lump, in its order (names as stored, up to their NUL), then
    /// those of fogs that the lump does not hold.
    std::vector<std::string> shaders;
    /// Indexes into `shaders` of the ones a surface or a fog draws, each once, in lump order:
    /// a shader that only brushes use is never looked up by the renderer; one flagged
    /// SURF_NODRAW, or named by flares alone, is never seen.
    std::vector<std::size_t> drawnShaders;
    /// The entity text up to its first NUL, as R_LoadEntities copies it.
    std::string entities;
};

/// The outcome of reading one .bsp: its contents when its lumps could be read, and the findings.
struct BspReading {
    /// Read for the version the game loads, and for Quake III's (46), whose lumps are laid out
    /// the same way.
    std::optional<BspContents> contents;
    bool loads = false; // the game would load it: version 47, and nothing damaged
    std::vector<Diagnostic> findings;
};

/// The game a BSP of this ident and version was compiled for, as a map maker knows it (e.g.
/// "Quake III Arena or OpenArena" for version 46), or nothing when it is none the reader knows.
std::optional<std::string_view> gameOfBsp(std::string_view ident, std::int32_t version);

/// Reads `bytes` (the whole file) as the game loads a map. A file of another game, of another
/// version, cut short, or with a lump past its end or of a size its records do not fill, is
/// refused with a finding that says which.
BspReading readBsp(std::string_view bytes);

} // namespace game
