/*
 * Decides whether an existing file must be kept, and answers with the reason as text or with
 * nothing when it may be replaced. The cheap test of the name comes first, then whether there is a
 * regular file, and only then is the archive opened and its entries searched for another map.
 */
#include "cli/protected_archive.hpp"

#include "base/ascii_case.hpp"
#include "base/utf8_path.hpp"
#include "game/game_folder_files.hpp"
#include "game/game_paths.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/pk3_reader.hpp"
#include "pk3/read_error.hpp"

namespace cli {

std::optional<std::string> whyNeverReplaced(const std::filesystem::path& path,
                                            std::string_view map) {
    const auto name = base::displayPath(path.filename());
    // Tested before the file is looked for, so such a name is refused even where no file exists
    // yet.
    if (game::isStockPk3Name(name)) {
        return name + " is one of the game's own pk3s, which the game and every server need "
                      "as they ship";
    }
    std::error_code failed;
    // With the error code passed in, a path that cannot be examined counts as no regular file
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, failed)) {
        return std::nullopt;
    }
    // Not readable as a pk3: none of the game's maps can be in it.
    const auto reader =
        pk3::openPk3From(
            [&path] {
                return pk3::archiveFile(pk3::openRegularFile(path), base::displayPath(path));
            },
            pk3::Unzip::minizip)
            .reader;
    if (!reader) {
        return std::nullopt;
    }
    std::string other;
    reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
        const auto entryName = game::paths::untilNul(entry.name);
        // The first other map found is kept for the message; the entries after it are passed over.
        if (!other.empty() || !game::paths::isBspPath(entryName)) {
            return;
        }
        const auto held = game::paths::mapOfBspKey(game::paths::pathKey(entryName));
        // An empty map matches none, so any map held counts as another.
        if (held && (map.empty() || !base::equalsIgnoringCase(*held, map))) {
            other = std::string(entryName);
        }
    });
    if (other.empty()) {
        return std::nullopt;
    }
    return "it is a pk3 that holds another map (" + other +
           "), which replacing it would take from every player of it";
}

} // namespace cli
