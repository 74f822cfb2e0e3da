#pragma once
// A pk3 (a zip archive) opened for the arena checks: its directory listed, and an entry's first
// bytes read into memory when the check asks. Nothing is ever extracted to disk.

#include <filesystem>
#include <memory>
#include <string>

#include "arena/archive_check.hpp"
#include "cli/opened_file.hpp"

struct zip;

namespace cli {

/// One open archive. Its listing reads from it, so the listing must not outlive it.
class Pk3Archive {
  public:
    /// Opens the archive at `path` and lists its directory. Throws ReadError when it cannot be
    /// opened (missing, not a zip, truncated).
    explicit Pk3Archive(const std::filesystem::path& path);
    /// The same for an archive already open; `where` names it in errors.
    Pk3Archive(OpenedFile file, const std::string& where);
    Pk3Archive(const Pk3Archive&) = delete;
    Pk3Archive& operator=(const Pk3Archive&) = delete;

    const arena::ArchiveListing& listing() const { return listing_; }

  private:
    void list(const std::string& where);
    arena::EntryBytes read(std::size_t index, std::size_t limit) const;

    struct Closer {
        void operator()(struct zip* archive) const;
    };
    std::unique_ptr<struct zip, Closer> archive_;
    arena::ArchiveListing listing_;
};

} // namespace cli
