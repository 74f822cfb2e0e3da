#pragma once
// Builds pk3 archives for the tests with libzip, the way a map maker's packer would.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "arena/utf8_path.hpp"

namespace testsupport {

using ZipEntries = std::vector<std::pair<std::string, std::string>>; // name, content

inline void writeZip(const std::filesystem::path& path, const ZipEntries& entries) {
    int error = 0;
    // libzip takes the name in UTF-8 on every system.
    zip_t* archive = zip_open(arena::displayPath(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed: " + std::to_string(error));
    }
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + name);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

/// Makes every entry of the archive's central directory claim `size` bytes once unpacked,
/// whatever it really holds: the header a hostile archive would carry.
inline void claimUnpackedSize(std::string& zipBytes, std::uint32_t size) {
    const std::string signature("PK\x01\x02", 4);
    for (auto at = zipBytes.find(signature); at != std::string::npos;
         at = zipBytes.find(signature, at + 4)) {
        for (int i = 0; i < 4; ++i) {
            zipBytes[at + 24 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    }
}

} // namespace testsupport
