/*
 * Builds deferred openers for pk3 files: no file is touched until the returned function is called.
 */
#include "cli/retail_opening.hpp"

#include "base/utf8_path.hpp"
#include "pk3/opened_file.hpp"

namespace cli {

std::function<pk3::OpenedArchive()>
openAsRetail(std::function<std::unique_ptr<pk3::ArchiveBytes>()> open) {
    return [open = std::move(open)] { return pk3::openPk3From(open, pk3::Unzip::retail); };
}

std::function<pk3::OpenedArchive()> openAsRetail(const std::filesystem::path& path) {
    // Copies the path, since the caller's may be gone by then, like the loop local in
    // searchedPk3s().
    return openAsRetail(
        [path] { return pk3::archiveFile(pk3::openRegularFile(path), base::displayPath(path)); });
}

} // namespace cli
