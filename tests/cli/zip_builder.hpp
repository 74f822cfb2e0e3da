#pragma once
// Builds pk3 archives for the tests on zlib, the way a map maker's packer would: in memory, then
// written to the file in one go, so the archive's name reaches the system as the test's path
// spells it on every system. Each entry has a local header with its sizes, no extra field and no
// comment; the directory and its end record follow the entries.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace testsupport {

using ZipEntries = std::vector<std::pair<std::string, std::string>>; // name, content

/// One entry and how it is packed. Any method other than stored (0) and deflated (8) is written
/// as the method's number with `content` as its packed bytes, as a packer using it would.
struct ZipEntry {
    std::string name;
    std::string content;
    int method = Z_DEFLATED;
};

namespace detail {

inline void put(std::string& into, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        into.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// `content` as raw deflate at zlib's default level.
inline std::string deflated(const std::string& content) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string packed(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int code = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (code != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return packed;
}

} // namespace detail

/// The bytes of a zip archive holding `entries` in their order.
inline std::string zipBytes(const std::vector<ZipEntry>& entries) {
    using detail::put;
    std::string zip;
    std::string directory;
    for (const auto& entry : entries) {
        const auto packed =
            entry.method == Z_DEFLATED ? detail::deflated(entry.content) : entry.content;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                  static_cast<uInt>(entry.content.size())));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        // The fields both headers share, from the version needed to the name's length.
        std::string shared;
        put(shared, 20, 2); // version needed
        put(shared, 0, 2);  // flags
        put(shared, static_cast<std::uint32_t>(entry.method), 2);
        put(shared, 0, 4); // time and date
        put(shared, crc, 4);
        put(shared, static_cast<std::uint32_t>(packed.size()), 4);
        put(shared, static_cast<std::uint32_t>(entry.content.size()), 4);
        put(shared, static_cast<std::uint32_t>(entry.name.size()), 2);
        put(zip, 0x04034b50, 4);
        zip += shared;
        put(zip, 0, 2); // extra field
        zip += entry.name + packed;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2); // version made by
        directory += shared;
        put(directory, 0, 2); // extra field
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += entry.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 2); // this disk
    put(zip, 0, 2); // the directory's disk
    put(zip, static_cast<std::uint32_t>(entries.size()), 2);
    put(zip, static_cast<std::uint32_t>(entries.size()), 2);
    put(zip, static_cast<std::uint32_t>(directory.size()), 4);
    put(zip, directoryOffset, 4);
    put(zip, 0, 2); // comment
    return zip;
}

inline void writeZipEntries(const std::filesystem::path& path,
                            const std::vector<ZipEntry>& entries) {
    const auto bytes = zipBytes(entries);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

/// Every entry deflated, as most packers store them.
inline void writeZip(const std::filesystem::path& path, const ZipEntries& entries) {
    std::vector<ZipEntry> packed;
    for (const auto& [name, content] : entries) {
        packed.push_back({name, content});
    }
    writeZipEntries(path, packed);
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
