#include "cli/folder_walk.hpp"

#include <algorithm>

#include "arena/arena_reader.hpp"
#include "cli/file_bytes.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

bool hasExtension(const fs::path& path, std::string_view extension) {
    const auto utf8 = path.extension().u8string();
    return arena::equalsIgnoringCase(std::string(utf8.begin(), utf8.end()), extension);
}

void addArenaSourcesBelow(const fs::path& folder, std::vector<fs::path>& found) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const auto& entry = *entries;
        std::error_code ignored; // an entry that vanished meanwhile is simply not there
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
            addArenaSourcesBelow(entry.path(), found);
        } else if (entry.is_regular_file(ignored) &&
                   (hasExtension(entry.path(), ".arena") || hasExtension(entry.path(), ".pk3"))) {
            found.push_back(entry.path());
        }
    }
    if (error) {
        throw ReadError(displayPath(folder), error.message());
    }
}

} // namespace

bool isPk3(const fs::path& path) {
    return hasExtension(path, ".pk3");
}

std::vector<fs::path> findArenaSources(const fs::path& folder) {
    std::vector<fs::path> found;
    addArenaSourcesBelow(folder, found);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace cli
