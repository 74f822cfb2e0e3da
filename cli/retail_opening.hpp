#pragma once
// How check and pack open the pk3s of a game folder for the model of a map's files: as the
// retail build reads them, the strictest of the builds (no Zip64), so a file the model finds is
// found by every build.

#include <filesystem>
#include <functional>
#include <memory>

#include "pk3/archive_reader.hpp"
#include "pk3/pk3_reader.hpp"

namespace cli {

/// Opens what `open` gives as the retail build reads it.
std::function<pk3::OpenedArchive()>
openAsRetail(std::function<std::unique_ptr<pk3::ArchiveBytes>()> open);

/// Opens the pk3 file at `path` as the retail build reads it.
std::function<pk3::OpenedArchive()> openAsRetail(const std::filesystem::path& path);

} // namespace cli
