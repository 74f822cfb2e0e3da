#pragma once
// Small synthetic map files for the tests, laid out as the game's qfiles.h lays them out: a .bsp
// (dheader_t, dshader_t, dfog_t, dsurface_t), an .md3 or .mdc model (md3Header_t and
// md3Surface_t, mdcHeader_t and mdcSurface_t, md3Shader_t) and the files of a game folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline void putNumber(std::string& into, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        into.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// `text` in a field of `width` bytes, NUL-padded.
inline void putName(std::string& into, const std::string& text, std::size_t width = 64) {
    into += text.substr(0, width);
    into.append(width - std::min(text.size(), width), '\0');
}

struct BspShader {
    std::string name;
    std::uint32_t surfaceFlags = 0;
};

struct BspLayout {
    std::string ident = "IBSP";
    std::uint32_t version = 47;
    std::vector<BspShader> shaders;
    std::vector<std::uint32_t> surfaceShaders; // one surface each, naming a shader by number
    std::vector<std::uint32_t> flareShaders;   // one flare (MST_FLARE) each, likewise
    std::vector<std::string> fogs;
    std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
};

inline constexpr std::size_t kLumpCount = 17;

/// The lumps of a .bsp in their order, each its bytes.
inline std::vector<std::string> bspLumps(const BspLayout& layout) {
    std::vector<std::string> lumps(kLumpCount);
    lumps[0] = layout.entities + std::string(1, '\0');
    // What every compiled map holds and the server needs to load it (CM_LoadMap): a plane, a
    // node, a leaf and the world model, all zeros here.
    lumps[2].assign(16, '\0');
    lumps[3].assign(36, '\0');
    lumps[4].assign(48, '\0');
    lumps[7].assign(40, '\0');
    // And a shader, which a map of no other has as the nodraw one of its hull.
    auto shaders = layout.shaders;
    if (shaders.empty()) {
        shaders.push_back({"textures/common/caulk", 0x80});
    }
    for (const auto& shader : shaders) {
        putName(lumps[1], shader.name);
        putNumber(lumps[1], shader.surfaceFlags);
        putNumber(lumps[1], 1); // CONTENTS_SOLID
    }
    for (const auto& fog : layout.fogs) {
        putName(lumps[12], fog);
        putNumber(lumps[12], 0);
        putNumber(lumps[12], 0xffffffffu);
    }
    for (const auto number : layout.surfaceShaders) {
        putNumber(lumps[13], number);
        lumps[13].append(100, '\0');
    }
    for (const auto number : layout.flareShaders) {
        putNumber(lumps[13], number);
        putNumber(lumps[13], 0xffffffffu); // no fog
        putNumber(lumps[13], 4);           // MST_FLARE
        lumps[13].append(92, '\0');
    }
    return lumps;
}

/// A .bsp of `lumps`, in their order after the header.
inline std::string bspOfLumps(const std::vector<std::string>& lumps,
                              const std::string& ident = "IBSP", std::uint32_t version = 47) {
    std::string header = ident;
    putNumber(header, version);
    std::string body;
    const auto start = static_cast<std::uint32_t>(8 + kLumpCount * 8);
    for (const auto& lump : lumps) {
        putNumber(header, start + static_cast<std::uint32_t>(body.size()));
        putNumber(header, static_cast<std::uint32_t>(lump.size()));
        body += lump;
    }
    return header + body;
}

inline std::string bspBytes(const BspLayout& layout) {
    return bspOfLumps(bspLumps(layout), layout.ident, layout.version);
}

/// A model of one surface whose shader entries are `shaders`; an .mdc when `compressed`.
inline std::string modelBytes(const std::vector<std::string>& shaders, bool compressed = false) {
    const std::uint32_t headerBytes = compressed ? 112 : 108;
    const std::uint32_t surfaceHeader = compressed ? 124 : 108;
    const auto shaderBytes = static_cast<std::uint32_t>(68 * shaders.size());
    std::string surface = compressed ? "IDPC" : "IDP3";
    putName(surface, "surface");
    const auto numbers = [&](std::vector<std::uint32_t> values) {
        for (const auto value : values) {
            putNumber(surface, value);
        }
    };
    const auto end = surfaceHeader + shaderBytes;
    if (compressed) {
        // flags, compFrames, baseFrames, shaders, verts, triangles, then the offsets
        numbers({0, 0, 1, static_cast<std::uint32_t>(shaders.size()), 0, 0, end, surfaceHeader, end,
                 end, end, end, end, end});
    } else {
        numbers({0, 1, static_cast<std::uint32_t>(shaders.size()), 0, 0, end, surfaceHeader, end,
                 end, end});
    }
    for (const auto& shader : shaders) {
        putName(surface, shader);
        putNumber(surface, 0);
    }
    std::string header = compressed ? "IDPC" : "IDP3";
    putNumber(header, compressed ? 2 : 15);
    putName(header, "model");
    const auto total = headerBytes + static_cast<std::uint32_t>(surface.size());
    // flags, frames, tags, surfaces, skins, then the offsets (mdc: one more, of the tag names)
    for (const auto value : {0u, 1u, 0u, 1u, 0u, headerBytes, headerBytes}) {
        putNumber(header, value);
    }
    if (compressed) {
        putNumber(header, headerBytes);
    }
    putNumber(header, headerBytes);
    putNumber(header, total);
    return header + surface;
}

/// Writes `bytes` to `path`, making the folders on its way.
inline void putFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace testsupport
