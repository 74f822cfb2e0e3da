/*
 * Derives the ordered list of file names to try from a name's extension alone, without checking
 * that a file exists. The extension is lowered only for comparison: candidates keep the letter
 * case of the name they were given.
 */
#include "game/image_names.hpp"

#include <algorithm>

#include "base/ascii_case.hpp"

namespace game {

std::string loweredExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    // A dot before the last / belongs to a folder, so "a.b/c" has no extension; a trailing dot
    // gives ".", not an empty result.
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
        return {};
    }
    return base::toLowerAscii(name.substr(dot));
}

std::vector<std::string> retailImageNames(std::string_view name) {
    const auto extension = loweredExtension(name);
    if (extension == ".tga") {
        return {std::string(name), std::string(name.substr(0, name.size() - 4)) + ".jpg"};
    }
    if (extension == ".jpg" || extension == ".pcx" || extension == ".bmp") {
        return {std::string(name)};
    }
    return {};
}

std::vector<std::string> iortcwImageNames(std::string_view name) {
    static constexpr std::string_view formats[] = {".tga", ".jpg", ".jpeg", ".png", ".pcx", ".bmp"};
    const auto extension = loweredExtension(name);
    const bool known =
        std::find(std::begin(formats), std::end(formats), extension) != std::end(formats);
    std::vector<std::string> candidates;
    auto stem = std::string(name);
    if (known) {
        candidates.push_back(stem);
        // Only a known extension is cut: "x.dds" stays whole and gives "x.dds.tga" first.
        stem.resize(stem.size() - extension.size());
    }
    for (const auto format : formats) {
        // Compared in lower case, so "x.JPG" is not followed by "x.jpg".
        if (!(known && format == extension)) {
            candidates.push_back(stem + std::string(format));
        }
    }
    return candidates;
}

std::vector<std::string> modelNames(std::string_view name) {
    std::vector<std::string> candidates{std::string(name)};
    if (loweredExtension(name) == ".md3") {
        // Replaces just the final 3, so "a.MD3" gives "a.MDc".
        candidates.insert(candidates.begin(), std::string(name.substr(0, name.size() - 1)) + "c");
    }
    return candidates;
}

} // namespace game
