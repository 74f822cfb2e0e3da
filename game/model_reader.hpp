#pragma once
// A model file (.md3, or the compressed .mdc the renderer tries first) read for the shaders its
// surfaces name, as R_LoadMD3 and R_LoadMDC take them. The bytes are not trusted: a file cut
// short, or one whose counts and offsets point past its end or into each other, gives a finding
// and nothing is read out of bounds. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostic.hpp"

namespace game {

/// MD3_VERSION and MDC_VERSION: R_LoadMD3 and R_LoadMDC refuse any other.
inline constexpr int kMd3Version = 15;
inline constexpr int kMdcVersion = 2;

struct ModelRead {
    bool loads = false;               // the renderer would load it
    std::vector<std::string> shaders; // each once, in the order of the surfaces; empty names out
    std::vector<Diagnostic> findings;
};

/// Reads `bytes` as the renderer reads a model of either kind (md3Header_t and md3Surface_t, or
/// mdcHeader_t and mdcSurface_t; the shader entries are md3Shader_t in both), by its ident.
ModelRead readModel(std::string_view bytes);

} // namespace game
