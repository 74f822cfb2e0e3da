#include "cli/pk3_reader.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include <zip.h>

#include "arena/arena_reader.hpp"
#include "cli/file_bytes.hpp"

namespace cli {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

std::string openProblem(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return reason;
}

/// The name with control bytes replaced, so a hostile name cannot steer the terminal.
std::string printable(std::string_view name) {
    std::string shown(name);
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return shown;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           arena::equalsIgnoringCase(text.substr(0, start.size()), start);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           arena::equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

/// The file name of an entry directly inside `folder` ending in `extension`, as the game's file
/// system lists them (letter case ignored, no subfolders); empty for any other entry.
std::string_view fileDirectlyIn(std::string_view name, std::string_view folder,
                                std::string_view extension) {
    if (!startsWithIgnoringCase(name, folder)) {
        return {};
    }
    const auto file = name.substr(folder.size());
    if (file.find('/') != file.npos || file.size() <= extension.size() ||
        !endsWithIgnoringCase(file, extension)) {
        return {};
    }
    return file;
}

bool climbsOut(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('\\') ||
        (name.size() > 1 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))) {
        return true;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// Reads a small entry into memory. The buffer has the game's limit as its size, never the size
/// the archive states, and reading stops there whatever the entry really holds.
void readEntry(zip_t* archive, zip_uint64_t index, Pk3ArenaEntry& entry) {
    Entry file(zip_fopen_index(archive, index, 0));
    if (!file) {
        entry.readProblem = zip_strerror(archive);
        return;
    }
    std::string bytes(arena::kMaxArenaFileBytes, '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const auto got = zip_fread(file.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            entry.readProblem = zip_file_strerror(file.get());
            return;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    bytes.resize(total);
    // More data than the archive stated is refused like a file that states it.
    entry.tooLarge = total >= arena::kMaxArenaFileBytes;
    entry.bytes = std::move(bytes);
}

} // namespace

Pk3Contents readPk3(const std::filesystem::path& path) {
    int code = 0;
    // libzip takes file names in UTF-8 on every system.
    Archive archive(zip_open(displayPath(path).c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        throw ReadError(displayPath(path), openProblem(code));
    }
    Pk3Contents contents;
    const auto count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            throw ReadError(displayPath(path), zip_strerror(archive.get()));
        }
        const std::string_view name = stat.name;
        if (climbsOut(name)) {
            contents.unsafeNames.push_back(printable(name));
            continue;
        }
        if (const auto map = fileDirectlyIn(name, "maps/", ".bsp"); !map.empty()) {
            contents.maps.emplace_back(map.substr(0, map.size() - 4));
            continue;
        }
        const auto arenaFile = fileDirectlyIn(name, "scripts/", ".arena");
        if (arenaFile.empty()) {
            continue;
        }
        Pk3ArenaEntry entry;
        entry.name = printable(name);
        entry.fileName = arenaFile;
        const bool sizeKnown = (stat.valid & ZIP_STAT_SIZE) != 0;
        entry.statedSize = sizeKnown ? stat.size : 0;
        entry.tooLarge = sizeKnown && stat.size >= arena::kMaxArenaFileBytes;
        if (!entry.tooLarge) {
            readEntry(archive.get(), index, entry);
        }
        contents.arenas.push_back(std::move(entry));
    }
    return contents;
}

} // namespace cli
