#include "cli/pk3_reader.hpp"

#include <memory>

#include <zip.h>

#include "cli/file_bytes.hpp"

namespace cli {
namespace {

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

} // namespace

Pk3Archive::Pk3Archive(const std::filesystem::path& path) {
    int code = 0;
    // libzip takes file names in UTF-8 on every system.
    archive_.reset(zip_open(displayPath(path).c_str(), ZIP_RDONLY, &code));
    if (!archive_) {
        throw ReadError(displayPath(path), openProblem(code));
    }
    list(displayPath(path));
}

Pk3Archive::Pk3Archive(OpenedFile file, const std::string& where) {
    int code = 0;
    archive_.reset(zip_fdopen(file.descriptor(), ZIP_RDONLY, &code));
    if (!archive_) {
        throw ReadError(where, openProblem(code));
    }
    file.release(); // the archive closes it now
    list(where);
}

void Pk3Archive::list(const std::string& where) {
    const auto count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            throw ReadError(where, zip_strerror(archive_.get()));
        }
        arena::ArchiveEntry entry;
        entry.name = stat.name;
        if (stat.valid & ZIP_STAT_SIZE) {
            entry.statedSize = stat.size;
        }
        if (stat.valid & ZIP_STAT_COMP_METHOD) {
            entry.compressionMethod = stat.comp_method;
        }
        listing_.entries.push_back(std::move(entry));
    }
    listing_.readEntry = [this](std::size_t index, std::size_t limit) {
        return read(index, limit);
    };
}

void Pk3Archive::Closer::operator()(zip_t* archive) const {
    zip_discard(archive);
}

/// The buffer has `limit` as its size, never the size the archive states, and reading stops
/// there whatever the entry really holds.
arena::EntryBytes Pk3Archive::read(std::size_t index, std::size_t limit) const {
    Entry file(zip_fopen_index(archive_.get(), index, 0));
    if (!file) {
        return {{}, zip_strerror(archive_.get())};
    }
    std::string bytes(limit, '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const auto got = zip_fread(file.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            return {{}, zip_file_strerror(file.get())};
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    bytes.resize(total);
    return {std::move(bytes), {}};
}

} // namespace cli
