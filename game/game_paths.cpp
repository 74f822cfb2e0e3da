#include "game/game_paths.hpp"

#include <algorithm>
#include <array>

#include "arena/ascii_case.hpp"

namespace game::paths {
namespace {

constexpr std::string_view kScripts = "scripts";
constexpr std::string_view kArenaExtension = ".arena";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string_view untilNul(std::string_view name) {
    return name.substr(0, std::min(name.find('\0'), name.size()));
}

/// FS_PathCmp's order: ASCII letters compared as capitals, `\` and `:` as `/`.
int pathOrderOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return c - ('a' - 'A');
    }
    return c == '\\' || c == ':' ? '/' : c;
}

bool sortsBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return pathOrderOf(static_cast<unsigned char>(x)) <
               pathOrderOf(static_cast<unsigned char>(y));
    });
}

constexpr std::array<std::string_view, 6> kIortcwImageExtensions = {"tga", "jpg", "jpeg",
                                                                    "png", "pcx", "bmp"};

/// The extension of the last part of `path`, without its dot; empty when it has none.
std::string_view extensionOf(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == path.npos || (slash != path.npos && slash > dot)) {
        return {};
    }
    return path.substr(dot + 1);
}

} // namespace

std::string pathKey(std::string_view entryName) {
    auto key = arena::toLowerAscii(untilNul(entryName));
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

std::optional<std::string> listedArenaName(std::string_view entryName) {
    const auto name = untilNul(entryName);
    if (!arena::startsWithIgnoringCase(name, kScripts)) {
        return std::nullopt; // most entries, told apart before the name is counted through
    }
    const auto separators = std::count_if(name.begin(), name.end(), isSeparator);
    const auto lastSeparator =
        std::find_if(name.rbegin(), name.rend(), isSeparator).base() - name.begin() - 1;
    // FS_ReturnPath gives 0 for a name without a separator, so such a name never lists.
    if (separators == 0 || separators > 2 ||
        lastSeparator < static_cast<std::ptrdiff_t>(kScripts.size()) ||
        !arena::endsWithIgnoringCase(name, kArenaExtension)) {
        return std::nullopt;
    }
    return arena::toLowerAscii(name.substr(kScripts.size() + 1));
}

std::string arenaPathKey(std::string_view listedName) {
    return pathKey(std::string(kScripts) + "/" + std::string(listedName));
}

std::string bspPathKey(std::string_view map) {
    return pathKey("maps/" + std::string(map) + ".bsp");
}

std::optional<std::string> mapOfBspKey(std::string_view key) {
    constexpr std::string_view folder = "maps/", extension = ".bsp";
    if (key.size() <= folder.size() + extension.size() || !key.starts_with(folder) ||
        !key.ends_with(extension)) {
        return std::nullopt;
    }
    return std::string(key.substr(folder.size(), key.size() - folder.size() - extension.size()));
}

bool pathIsRefused(std::string_view path) {
    return path.find("..") != path.npos || path.find("::") != path.npos;
}

bool refusesMapsOf(std::string_view pk3FileName) {
    return arena::equalsIgnoringCase(pk3FileName, "pak0.pk3");
}

PakOrder pakSearchOrder(const std::vector<std::string>& fileNames) {
    PakOrder order;
    std::vector<std::size_t> loaded;
    std::vector<std::string> sortNames;
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        const auto& name = fileNames[i];
        if (i >= kMaxPakFiles) {
            order.skipped.push_back({i, PakLeftOut::overLimit});
        } else if (name.starts_with("sp_")) {
            order.skipped.push_back({i, PakLeftOut::singlePlayer});
        } else if (name.starts_with("zz_")) {
            order.skipped.push_back({i, PakLeftOut::renamed});
        } else {
            loaded.push_back(i);
        }
        sortNames.push_back(name.starts_with("mp_") ? "zz" + name.substr(2) : name);
    }
    std::stable_sort(loaded.begin(), loaded.end(), [&](std::size_t a, std::size_t b) {
        return sortsBefore(sortNames[a], sortNames[b]);
    });
    order.searched.assign(loaded.rbegin(), loaded.rend());
    return order;
}

std::vector<std::string> retailLevelshotKeys(std::string_view map) {
    const auto shot = pathKey("levelshots/" + std::string(map));
    const auto extension = extensionOf(shot);
    if (extension.empty()) {
        return {shot + ".tga", shot + ".jpg"};
    }
    if (extension == "tga") {
        return {shot, shot.substr(0, shot.size() - 3) + "jpg"};
    }
    if (extension == "jpg" || extension == "pcx" || extension == "bmp") {
        return {shot};
    }
    return {}; // no loader for that extension: the preview stays empty
}

std::vector<std::string> iortcwLevelshotKeys(std::string_view map) {
    const auto shot = pathKey("levelshots/" + std::string(map));
    const auto extension = extensionOf(shot);
    const bool known = std::find(kIortcwImageExtensions.begin(), kIortcwImageExtensions.end(),
                                 extension) != kIortcwImageExtensions.end();
    std::vector<std::string> keys;
    std::string stem = shot;
    if (known) {
        keys.push_back(shot);
        stem = shot.substr(0, shot.size() - extension.size() - 1);
    }
    for (const auto other : kIortcwImageExtensions) {
        if (!known || other != extension) {
            keys.push_back(stem + "." + std::string(other));
        }
    }
    return keys;
}

} // namespace game::paths
