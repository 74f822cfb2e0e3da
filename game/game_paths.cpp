#include "game/game_paths.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"

namespace game::paths {
namespace {

constexpr std::string_view kScripts = "scripts";
constexpr std::string_view kMapsFolder = "maps/", kBspExtension = ".bsp";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

/// FS_PathCmp's order of one byte: ASCII letters compared as capitals, `\` and `:` as `/`. It
/// takes each byte as an int from a plain char: where char is signed, a byte of 0x80 or more is
/// negative and sorts before every ASCII byte, and before the end of the other name too.
int pathOrderOf(char c, bool signedChar) {
    const int value = signedChar ? static_cast<int>(static_cast<signed char>(c))
                                 : static_cast<int>(static_cast<unsigned char>(c));
    if (value >= 'a' && value <= 'z') {
        return value - ('a' - 'A');
    }
    return value == '\\' || value == ':' ? '/' : value;
}

/// FS_PathCmp(a, b) < 0, each name ending as a C string does.
bool sortsBefore(std::string_view a, std::string_view b, bool signedChar) {
    for (std::size_t i = 0;; ++i) {
        const int x = i < a.size() ? pathOrderOf(a[i], signedChar) : 0;
        const int y = i < b.size() ? pathOrderOf(b[i], signedChar) : 0;
        if (x != y) {
            return x < y;
        }
        if (x == 0) {
            return false;
        }
    }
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

/// FNV-1a over the bytes of a key, each taken as pathKey() has it: a key and any name whose key
/// it is hash alike. An entry's name is rarely over 60 bytes, and few are hashed at all.
template <typename Byte> std::size_t keyHash(std::string_view bytes, Byte&& byte) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte(c))) * 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(hash);
}

/// The raw part of a name FS_ListFilteredFiles("scripts", ".arena") lists (see listedArenaName),
/// or nothing.
std::optional<std::string_view> listedPart(std::string_view entryName) {
    // Most entries are told apart by their start before their end is looked for; a NUL byte
    // within "scripts" fails the comparison all the same.
    if (!base::startsWithIgnoringCase(entryName, kScripts)) {
        return std::nullopt;
    }
    const auto name = untilNul(entryName);
    const auto separators = std::count_if(name.begin(), name.end(), isSeparator);
    const auto lastSeparator =
        std::find_if(name.rbegin(), name.rend(), isSeparator).base() - name.begin() - 1;
    // FS_ReturnPath gives 0 for a name without a separator, so such a name never lists.
    if (separators == 0 || separators > 2 ||
        lastSeparator < static_cast<std::ptrdiff_t>(kScripts.size()) ||
        !base::endsWithIgnoringCase(name, arena::kArenaExtension)) {
        return std::nullopt;
    }
    return name.substr(kScripts.size() + 1);
}

} // namespace

std::string_view untilNul(std::string_view entryName) {
    return entryName.substr(0, std::min(entryName.find('\0'), entryName.size()));
}

std::string pathKey(std::string_view entryName) {
    const auto name = untilNul(entryName);
    std::string key(name.size(), '\0');
    std::transform(name.begin(), name.end(), key.begin(), pathKeyChar);
    return key;
}

std::size_t PathKeyHash::operator()(std::string_view key) const noexcept {
    return keyHash(key, [](char c) { return c; });
}

std::size_t PathKeyHash::operator()(EntryPath entry) const noexcept {
    return keyHash(untilNul(entry.name), pathKeyChar);
}

bool PathKeyEqual::operator()(EntryPath entry, std::string_view key) const noexcept {
    const auto name = untilNul(entry.name);
    return std::equal(name.begin(), name.end(), key.begin(), key.end(),
                      [](char c, char k) { return pathKeyChar(c) == k; });
}

bool pathKeyStartsWith(std::string_view entryName, std::string_view start) {
    // A key holds no NUL byte, so one within the name's first bytes fails the comparison: the
    // name need not be cut at it first.
    return entryName.size() >= start.size() &&
           std::equal(start.begin(), start.end(), entryName.begin(),
                      [](char k, char c) { return pathKeyChar(c) == k; });
}

std::optional<std::string> listedArenaName(std::string_view entryName) {
    const auto part = listedPart(entryName);
    return part ? std::optional(base::toLowerAscii(*part)) : std::nullopt;
}

bool isListedArenaName(std::string_view entryName) {
    return listedPart(entryName).has_value();
}

std::string arenaPathKey(std::string_view listedName) {
    return pathKey(std::string(kScripts) + "/" + std::string(listedName));
}

std::string bspPathKey(std::string_view map) {
    return pathKey("maps/" + std::string(map) + ".bsp");
}

std::optional<std::string> mapOfBspKey(std::string_view key) {
    if (key.size() <= kMapsFolder.size() + kBspExtension.size() || !key.starts_with(kMapsFolder) ||
        !key.ends_with(kBspExtension)) {
        return std::nullopt;
    }
    return std::string(
        key.substr(kMapsFolder.size(), key.size() - kMapsFolder.size() - kBspExtension.size()));
}

bool isBspPath(const EntryName& entry) {
    return entry.top() == EntryFolder::maps &&
           entry.name().size() > kMapsFolder.size() + kBspExtension.size() &&
           entry.extension() == EntryExtension::bsp;
}

bool isBspPath(std::string_view entryName) {
    return isBspPath(EntryName(entryName));
}

bool pathIsRefused(std::string_view path) {
    return path.find("..") != path.npos || path.find("::") != path.npos;
}

bool refusesMapsOf(std::string_view pk3FileName) {
    return base::equalsIgnoringCase(pk3FileName, "pak0.pk3");
}

PakOrder pakSearchOrder(const std::vector<std::string>& fileNames, bool signedChar) {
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
        return sortsBefore(sortNames[a], sortNames[b], signedChar);
    });
    order.searched.assign(loaded.rbegin(), loaded.rend());
    return order;
}

std::vector<std::string> retailLevelshotKeys(std::string_view map) {
    const auto shot = pathKey(std::string(kLevelshotFolder) + std::string(map));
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
    const auto shot = pathKey(std::string(kLevelshotFolder) + std::string(map));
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
