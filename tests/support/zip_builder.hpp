#pragma once
// Builds pk3 archives for the tests on zlib, the way a map maker's packer would, and the odd ones
// other packers and damaged copies make: in memory, then written to the file in one go, so the
// archive's name reaches the system as the test's path spells it on every system. By default each
// entry has a local header with its sizes, no extra field and no comment, and the directory and
// its end record follow the entries; ZipEntry and ZipLayout say where an archive differs, and
// ZipBytes says where each of its records landed, for a test to change a field afterwards.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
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
    ZipEntry(std::string name, std::string content, int method = Z_DEFLATED)
        : name(std::move(name)), content(std::move(content)), method(method) {}

    std::string name;
    std::string content;
    int method;
    std::string centralExtra; // the extra field of its directory record, as given
    std::string localExtra;   // the extra field of its local header
    std::string comment;      // of its directory record
    /// Flag 8: the local header's checksum and sizes are zero, and a data descriptor with the
    /// real ones follows the packed bytes (what a packer writing to a pipe does).
    bool dataDescriptor = false;
    /// The packed bytes as stored, in place of packing `content` (damaged data, a cut copy).
    std::optional<std::string> packed;
};

/// An archive's layout beyond its entries.
struct ZipLayout {
    explicit ZipLayout(std::vector<ZipEntry> entries = {}) : entries(std::move(entries)) {}

    std::vector<ZipEntry> entries;
    std::string before;                    // bytes before the first entry (a self-extractor)
    std::optional<std::uint16_t> endCount; // the end record's entry count, if not the real one
    std::string comment;                   // the archive's comment, after the end record
};

/// An archive's bytes and where its records start in them.
struct ZipBytes {
    std::string bytes;
    std::vector<std::size_t> local;   // each entry's local header
    std::vector<std::size_t> central; // each entry's directory record
    std::size_t directory = 0;        // the first directory record
    std::size_t end = 0;              // the end record
};

namespace detail {

inline void put(std::string& into, std::uint64_t value, int width) {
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

/// Writes the little-endian number `value` over the `width` bytes at `at`.
inline void putAt(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// The bytes of a zip archive laid out as `layout` says.
inline ZipBytes zipLayout(const ZipLayout& layout) {
    using detail::put;
    ZipBytes zip;
    zip.bytes = layout.before;
    std::string directory;
    std::vector<std::size_t> central;
    for (const auto& entry : layout.entries) {
        const auto packed = entry.packed                 ? *entry.packed
                            : entry.method == Z_DEFLATED ? detail::deflated(entry.content)
                                                         : entry.content;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                  static_cast<uInt>(entry.content.size())));
        const auto offset = zip.bytes.size() - layout.before.size();
        const auto header = [&](std::string& into, bool local) {
            put(into, 20, 2); // version needed
            put(into, entry.dataDescriptor ? 8 : 0, 2);
            put(into, static_cast<std::uint32_t>(entry.method), 2);
            put(into, 0, 4); // time and date
            const bool later = local && entry.dataDescriptor;
            put(into, later ? 0 : crc, 4);
            put(into, later ? 0 : packed.size(), 4);
            put(into, later ? 0 : entry.content.size(), 4);
            put(into, entry.name.size(), 2);
            put(into, (local ? entry.localExtra : entry.centralExtra).size(), 2);
        };
        zip.local.push_back(zip.bytes.size());
        put(zip.bytes, 0x04034b50, 4);
        header(zip.bytes, true);
        zip.bytes += entry.name + entry.localExtra + packed;
        if (entry.dataDescriptor) {
            put(zip.bytes, 0x08074b50, 4);
            put(zip.bytes, crc, 4);
            put(zip.bytes, packed.size(), 4);
            put(zip.bytes, entry.content.size(), 4);
        }
        central.push_back(directory.size());
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2); // version made by
        header(directory, false);
        put(directory, entry.comment.size(), 2);
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += entry.name + entry.centralExtra + entry.comment;
    }
    zip.directory = zip.bytes.size();
    for (const auto at : central) {
        zip.central.push_back(zip.directory + at);
    }
    zip.bytes += directory;
    zip.end = zip.bytes.size();
    const auto count = layout.endCount.value_or(static_cast<std::uint16_t>(layout.entries.size()));
    put(zip.bytes, 0x06054b50, 4);
    put(zip.bytes, 0, 2); // this disk
    put(zip.bytes, 0, 2); // the directory's disk
    put(zip.bytes, count, 2);
    put(zip.bytes, count, 2);
    put(zip.bytes, directory.size(), 4);
    put(zip.bytes, zip.directory - layout.before.size(), 4);
    put(zip.bytes, layout.comment.size(), 2);
    zip.bytes += layout.comment;
    return zip;
}

/// The bytes of a zip archive holding `entries` in their order.
inline std::string zipBytes(const std::vector<ZipEntry>& entries) {
    return zipLayout(ZipLayout(entries)).bytes;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

inline void writeZipEntries(const std::filesystem::path& path,
                            const std::vector<ZipEntry>& entries) {
    writeBytes(path, zipBytes(entries));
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
        putAt(zipBytes, at + 24, size, 4);
    }
}

} // namespace testsupport
