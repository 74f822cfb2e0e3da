#pragma once
// The zip format as the archive reader and writer use it, named once: the records' signatures,
// the compression methods' numbers and the offsets of the fields inside each record (all fields
// little-endian). Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pk3::zip {

/// The signatures that open each kind of record, read as a little-endian 32-bit field.
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;  // "PK\3\4"
inline constexpr std::uint32_t kDirectorySignature = 0x02014b50;    // "PK\1\2"
inline constexpr std::uint32_t kEndSignature = 0x06054b50;          // "PK\5\6"
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;     // "PK\6\6"
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50; // "PK\6\7"

/// The two signatures as the bytes a file starts with: a zip holding an entry starts with its
/// first local header, an empty one with its end record.
inline constexpr std::string_view kLocalHeaderBytes = "PK\x03\x04";
inline constexpr std::string_view kEndBytes = "PK\x05\x06";

/// Whether `bytes` start as a zip archive does.
constexpr bool startsAsZip(std::string_view bytes) {
    return bytes.starts_with(kLocalHeaderBytes) || bytes.starts_with(kEndBytes);
}

/// The compression methods' numbers, of the field `method` of either header.
namespace method {
inline constexpr int kStored = 0;
inline constexpr int kDeflated = 8;
inline constexpr int kDeflate64 = 9;
inline constexpr int kBzip2 = 12;
inline constexpr int kLzma = 14;
inline constexpr int kZstandard = 93;
inline constexpr int kXz = 95;
inline constexpr int kPpmd = 98;
} // namespace method

/// The method's name ("bzip2", "LZMA", ...), or "method N" for one without a name here.
std::string methodName(int method);

/// The version needed to extract (zip 1.0 for a stored entry, 2.0 for a deflated one), and the
/// "made by" version of MS-DOS attributes and zip 2.0.
inline constexpr std::uint16_t kVersionStored = 10;
inline constexpr std::uint16_t kVersionDeflated = 20;
inline constexpr std::uint16_t kMadeByDos20 = 20;

/// The flag bit saying the sizes and CRC follow the data in a descriptor instead.
inline constexpr std::uint32_t kFlagDataDescriptor = 0x0008;
/// The extra field block that carries an entry's Zip64 sizes and offset.
inline constexpr std::uint32_t kZip64ExtraId = 0x0001;
/// The length of an extra field block's header: its id and its length.
inline constexpr std::size_t kExtraBlockHeader = 4;
/// The most a 16-bit field holds: the longest name, extra field or comment, and the most entries
/// a zip without Zip64 counts.
inline constexpr std::uint32_t kMax16 = 0xffff;
/// A 32-bit size or offset of this value stands for the Zip64 one.
inline constexpr std::uint32_t kZip64Marker = 0xffffffff;

/// The local header before each entry's packed bytes; its name and extra field follow it.
namespace local {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kVersionNeeded = 4;
inline constexpr std::size_t kFlags = 6;
inline constexpr std::size_t kMethod = 8;
inline constexpr std::size_t kTime = 10;
inline constexpr std::size_t kDate = 12;
inline constexpr std::size_t kCrc = 14;
inline constexpr std::size_t kPackedSize = 18;
inline constexpr std::size_t kSize = 22;
inline constexpr std::size_t kNameLength = 26;
inline constexpr std::size_t kExtraLength = 28;
inline constexpr std::size_t kLength = 30;
} // namespace local

/// A record of the central directory; its name, extra field and comment follow it.
namespace central {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kMadeBy = 4;
inline constexpr std::size_t kVersionNeeded = 6;
inline constexpr std::size_t kFlags = 8;
inline constexpr std::size_t kMethod = 10;
inline constexpr std::size_t kTime = 12;
inline constexpr std::size_t kDate = 14;
inline constexpr std::size_t kCrc = 16;
inline constexpr std::size_t kPackedSize = 20;
inline constexpr std::size_t kSize = 24;
inline constexpr std::size_t kNameLength = 28;
inline constexpr std::size_t kExtraLength = 30;
inline constexpr std::size_t kCommentLength = 32;
inline constexpr std::size_t kDiskStart = 34;
inline constexpr std::size_t kInternalAttributes = 36;
inline constexpr std::size_t kExternalAttributes = 38;
inline constexpr std::size_t kLocalOffset = 42;
inline constexpr std::size_t kLength = 46;
} // namespace central

/// The end record of the central directory; the archive's comment follows it.
namespace end {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kDisk = 4;
inline constexpr std::size_t kDirectoryDisk = 6;
inline constexpr std::size_t kDiskEntries = 8;
inline constexpr std::size_t kEntries = 10;
inline constexpr std::size_t kDirectorySize = 12;
inline constexpr std::size_t kDirectoryOffset = 16;
inline constexpr std::size_t kCommentLength = 20;
inline constexpr std::size_t kLength = 22;
} // namespace end

/// The Zip64 end record, its counts, size and offset in 64 bits.
namespace zip64_end {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kDisk = 16;
inline constexpr std::size_t kDirectoryDisk = 20;
inline constexpr std::size_t kDiskEntries = 24;
inline constexpr std::size_t kEntries = 32;
inline constexpr std::size_t kDirectorySize = 40;
inline constexpr std::size_t kDirectoryOffset = 48;
inline constexpr std::size_t kLength = 56;
} // namespace zip64_end

/// The locator of the Zip64 end record, which stands before the classic end record.
namespace zip64_locator {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kDisk = 4;
inline constexpr std::size_t kEndOffset = 8;
inline constexpr std::size_t kDisks = 16;
inline constexpr std::size_t kLength = 20;
} // namespace zip64_locator

} // namespace pk3::zip
