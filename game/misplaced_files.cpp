#include "game/misplaced_files.hpp"

#include <algorithm>
#include <array>

#include "base/ascii_case.hpp"
#include "game/diagnostic.hpp"
#include "game/game_paths.hpp"

namespace game::misplaced {
namespace {

/// Where the last part of a name starts: after its last separator. Looked for byte by byte from
/// the end: find_last_of() searches its set of two once per byte, and this runs for every entry
/// of every archive.
std::size_t fileNameStart(std::string_view name) {
    // i stands one past the byte tested, so the unsigned count stops at 0 without wrapping:
    // "map/x.bsp" gives 4, and a name ending in a separator gives its own size, an empty file
    // name.
    for (auto i = name.size(); i > 0; --i) {
        if (name[i - 1] == '/' || name[i - 1] == '\\') {
            return i;
        }
    }
    return 0;
}

} // namespace

bool isMacMetadata(const EntryName& entry) {
    if (entry.top() == EntryFolder::macMetadata) {
        return true;
    }
    // Finder's own files start with a dot: a name with no part that does is neither.
    if (!entry.hasDotPart()) {
        return false;
    }
    const auto file = entry.fileName();
    return file.starts_with("._") || base::equalsIgnoringCase(file, ".DS_Store");
}

bool isMacMetadata(std::string_view name) {
    return isMacMetadata(EntryName(name));
}

bool isAppleDouble(std::string_view bytes) {
    // The length is given because the magic number starts with a NUL: without it the view would be
    // empty, and every file would match.
    return bytes.starts_with(std::string_view("\x00\x05\x16\x07", 4));
}

std::optional<std::string> arenaFileFix(const EntryName& entry) {
    const auto name = entry.name();
    const bool notepad = entry.extension() == EntryExtension::txt && isArenaSavedAsText(name);
    if ((!notepad && entry.extension() != EntryExtension::arena) || isMacMetadata(entry)) {
        return std::nullopt;
    }
    const auto start = entry.fileNameStart();
    const auto folder = paths::pathKey(name.substr(0, start == 0 ? 0 : start - 1));
    auto file = std::string(name.substr(start));
    if (notepad) {
        file.resize(file.size() - kNotepadExtension.size());
        const auto renamed = name.substr(0, name.size() - kNotepadExtension.size());
        if (paths::listedArenaName(renamed)) {
            return "the name ends in \".txt\" (Notepad adds it unless \"All files\" is chosen), "
                   "and the menu lists only names ending in .arena: rename it to " +
                   std::string(renamed);
        }
    }
    constexpr std::string_view kScriptsOnly = "the menu lists the arena files of scripts/ only";
    std::string where;
    if (start == 0) {
        where = "it stands at the top of the archive, and " + std::string(kScriptsOnly);
    } else if (folder == "script") {
        where = "its folder is script/, without the s, and " + std::string(kScriptsOnly);
    } else if (folder.starts_with("scripts/")) {
        where = "it stands two folders or more below scripts/, and the menu lists the arena "
                "files of scripts/ and of the folders directly in it only";
    } else {
        where = "it stands in " + std::string(name.substr(0, start)) + ", and " +
                std::string(kScriptsOnly);
    }
    return where + ": move it to scripts/" + file +
           (notepad ? " (without the \".txt\" Notepad adds)" : "");
}

std::string arenaFileMap(std::string_view name) {
    auto file = base::toLowerAscii(name.substr(fileNameStart(name)));
    if (isArenaSavedAsText(file)) {
        file.resize(file.size() - kNotepadExtension.size());
    }
    if (base::endsWithIgnoringCase(file, arena::kArenaExtension)) {
        file.resize(file.size() - arena::kArenaExtension.size());
    }
    return file;
}

std::optional<std::string> strayBspMap(const EntryName& entry) {
    if (entry.extension() != EntryExtension::bsp || paths::isBspPath(entry)) {
        return std::nullopt;
    }
    const auto file = entry.fileName();
    return base::toLowerAscii(file.substr(0, file.size() - 4));
}

std::optional<std::string> strayLevelshotMap(const EntryName& entry) {
    // A picture in a folder whose name is close to levelshots/, or at the top of the archive:
    // only a picture that near is taken for a levelshot put in the wrong place.
    const bool inLevelshot = entry.top() == EntryFolder::levelshot;
    const bool inLevelshots = entry.top() == EntryFolder::levelshots;
    if (entry.extension() != EntryExtension::picture ||
        (!inLevelshot && !inLevelshots && entry.hasSeparator())) {
        return std::nullopt;
    }
    if (inLevelshots && entry.fileNameStart() <= sizeof("levelshots/") - 1) {
        return std::nullopt; // in levelshots/ itself, where the menu looks
    }
    const auto file = entry.fileName();
    const auto dot = file.rfind('.');
    if (dot == 0) {
        return std::nullopt; // no name before the extension
    }
    return base::toLowerAscii(file.substr(0, dot));
}

std::string zipWithoutMacMetadata(std::string_view pk3Name) {
    // zip's patterns match across folders: '*/.*' takes .DS_Store and ._ files at any depth.
    auto target = "../" + std::string(pk3Name);
    const bool plain = std::all_of(target.begin(), target.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-' || c == '/' || c == '+';
    });
    if (!plain) {
        std::string quoted = "'";
        for (const char c : target) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        target = quoted + "'";
    }
    return "zip -X -r " + target + " . -x '.*' '*/.*' '__MACOSX/*'";
}

std::optional<std::string_view> otherArchiveKind(std::string_view head) {
    constexpr std::pair<std::string_view, std::string_view> kSignatures[] = {
        {"Rar!\x1A\x07", "RAR"},
        {"7z\xBC\xAF\x27\x1C", "7-Zip"},
        {"\x1F\x8B", "gzip"},
        {"BZh", "bzip2"},
        {"\xFD"
         "7zXZ",
         "xz"},
    };
    for (const auto& [signature, kind] : kSignatures) {
        if (head.starts_with(signature)) {
            return kind;
        }
    }
    // A POSIX tar names its format after the 257 bytes of the first file's name and fields.
    if (head.size() >= 262 && head.substr(257, 5) == "ustar") {
        return "tar";
    }
    return std::nullopt;
}

Diagnostic otherArchiveFinding(std::string_view kind) {
    return finding(rule("AR330"), 0,
                   "a " + std::string(kind) +
                       " archive, not a zip: the game reads only zip archives and loads nothing "
                       "from it; pack its files again as a zip (scripts/ and maps/ at the top) "
                       "and name it .pk3");
}

} // namespace game::misplaced
