#pragma once
// The files the renderer tries, in turn, for the name of an image or a model: each build's
// R_LoadImage and RE_RegisterModel. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The extension of the last part of `name` in lower case (".tga"), or empty when it has none.
std::string loweredExtension(std::string_view name);

/// The image files R_LoadImage of the retail build tries for `name`: a .tga and then the same
/// name as .jpg; a .jpg, .pcx or .bmp as it is; nothing for any other name.
std::vector<std::string> retailImageNames(std::string_view name);

/// The image files iortcw's R_LoadImage tries for `name`: the name itself when its extension is
/// one it loads, then the name without it in each of its formats (tga, jpg, jpeg, png, pcx, bmp,
/// in that order), the one tried first aside; a name of no such extension gets each added.
std::vector<std::string> iortcwImageNames(std::string_view name);

/// The model files RE_RegisterModel tries for `name`: for a name ending in .md3 the .mdc of the
/// same name first, then the name itself.
std::vector<std::string> modelNames(std::string_view name);

} // namespace game
