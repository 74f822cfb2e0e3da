#pragma once
// Builds pk3 archives for the tests with zlib's minizip, the way a map maker's packer would: in
// memory, then written to the file in one go, so the archive's name reaches the system as the
// test's path spells it on every system.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

namespace testsupport {

using ZipEntries = std::vector<std::pair<std::string, std::string>>; // name, content

/// One entry and how it is packed. Any method other than stored (0) and deflated (8) is written
/// as the method's number with `content` as its packed bytes, as a packer using it would (minizip
/// writes no such method itself: the entry is stored, then its headers are given the number).
struct ZipEntry {
    std::string name;
    std::string content;
    int method = Z_DEFLATED;
};

namespace detail {

struct MemoryZip {
    std::string bytes;
    std::uint64_t position = 0;
};

inline voidpf ZCALLBACK openZip(voidpf opaque, const void*, int) {
    return opaque;
}
inline uLong ZCALLBACK readZip(voidpf, voidpf stream, void* into, uLong count) {
    auto& zip = *static_cast<MemoryZip*>(stream);
    const auto n = zip.position >= zip.bytes.size()
                       ? 0
                       : zip.bytes.copy(static_cast<char*>(into), count, zip.position);
    zip.position += n;
    return static_cast<uLong>(n);
}
inline uLong ZCALLBACK writeZipBytes(voidpf, voidpf stream, const void* from, uLong count) {
    auto& zip = *static_cast<MemoryZip*>(stream);
    if (zip.bytes.size() < zip.position + count) {
        zip.bytes.resize(zip.position + count);
    }
    std::memcpy(zip.bytes.data() + zip.position, from, count);
    zip.position += count;
    return count;
}
inline ZPOS64_T ZCALLBACK tellZip(voidpf, voidpf stream) {
    return static_cast<MemoryZip*>(stream)->position;
}
inline long ZCALLBACK seekZip(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& zip = *static_cast<MemoryZip*>(stream);
    const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip.position
                               : origin == ZLIB_FILEFUNC_SEEK_END ? zip.bytes.size()
                                                                  : 0;
    zip.position = base + offset;
    return 0;
}
inline int ZCALLBACK closeZip(voidpf, voidpf) {
    return 0;
}
inline int ZCALLBACK zipError(voidpf, voidpf) {
    return 0;
}

/// Gives the entry `name` the method number `method` in its local and central headers.
inline void setMethod(std::string& zip, const std::string& name, int method) {
    const auto number = [&](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(zip.at(at + i));
        }
        return value;
    };
    // signature, offset of the method, of the name's length and of the name
    const struct {
        std::string signature;
        std::size_t method, nameLength, name;
    } headers[] = {{std::string("PK\x03\x04", 4), 8, 26, 30},
                   {std::string("PK\x01\x02", 4), 10, 28, 46}};
    for (const auto& header : headers) {
        for (auto at = zip.find(header.signature); at != std::string::npos;
             at = zip.find(header.signature, at + 4)) {
            if (zip.compare(at + header.name, number(at + header.nameLength, 2), name) == 0) {
                zip[at + header.method] = static_cast<char>(method & 0xFF);
                zip[at + header.method + 1] = static_cast<char>(method >> 8);
            }
        }
    }
}

} // namespace detail

/// The bytes of a zip archive holding `entries` in their order.
inline std::string zipBytes(const std::vector<ZipEntry>& entries) {
    detail::MemoryZip memory;
    zlib_filefunc64_def functions{detail::openZip,  detail::readZip, detail::writeZipBytes,
                                  detail::tellZip,  detail::seekZip, detail::closeZip,
                                  detail::zipError, &memory};
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) {
        throw std::runtime_error("zipOpen2_64 failed");
    }
    for (const auto& entry : entries) {
        const bool other = entry.method != 0 && entry.method != Z_DEFLATED;
        zip_fileinfo info{};
        if (zipOpenNewFileInZip2_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    other ? 0 : entry.method, Z_DEFAULT_COMPRESSION, 0,
                                    0) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.content.data(),
                                static_cast<unsigned>(entry.content.size())) != ZIP_OK) {
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot add " + entry.name);
        }
        if (zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot finish " + entry.name);
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) {
        throw std::runtime_error("zipClose failed");
    }
    for (const auto& entry : entries) {
        if (entry.method != 0 && entry.method != Z_DEFLATED) {
            detail::setMethod(memory.bytes, entry.name, entry.method);
        }
    }
    return memory.bytes;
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
