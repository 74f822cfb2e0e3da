/*
 * Builds a zip archive front to back and hands it to a sink in pieces, never going back to change
 * what was written. Each added entry is checksummed and compressed in memory first, so its local
 * header can state final sizes before the data follows. A record of each entry is kept, and
 * finishing turns these records into the central directory and the end record. A running count of
 * bytes written supplies the offsets, so all output must go through the one method that advances
 * it, and finishing comes after the last entry.
 */
#include "pk3/pk3_writer.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <zlib.h>

namespace pk3 {
namespace {

constexpr std::uint16_t kStored = 0, kDeflated = 8;
// The largest size or offset a 32-bit zip field can hold, 4294967295.
constexpr std::uint64_t kZipLimit = std::numeric_limits<std::uint32_t>::max();

// Writes the low 16 bits, least significant byte first as zip requires, whatever the host's byte
// order; higher bits are dropped, so callers check ranges beforehand.
void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

/// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Counts from 0000-03-01 instead, so that a leap day falls at the end of its year. Day 0
    // becomes 719468, which gives era 4, year 369 of the era, day 306 of the year and so
    // 1970-01-01.
    days += 719468;
    // An era is 400 years, always 146097 days; the adjustment makes the division round down for
    // negative days.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives whole years.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0; every five months from there span 153 days, which this formula
    // and its inverse below rely on.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the year that began the March before, hence the added one.
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

/// Deflates `bytes` raw (as zip entries hold them) at the strongest level into `out`; false when
/// that does not make it smaller.
bool deflateSmaller(std::string_view bytes, std::string& out) {
    if (bytes.empty()) {
        return false;
    }
    z_stream stream{};
    // Negative window bits leave out the zlib header and checksum, since the zip headers carry
    // their own CRC.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::bad_alloc();
    }
    // Stop as soon as it would be no smaller than the entry stored.
    out.resize(bytes.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_out = static_cast<uInt>(out.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    int status = Z_OK;
    // Input goes in pieces of at most 1 GiB because zlib counts it in a uInt; next_in advances by
    // itself, and the last piece asks for the stream to be finished.
    for (std::size_t given = 0; status == Z_OK;) {
        const auto chunk = std::min<std::size_t>(bytes.size() - given, 1u << 30);
        stream.avail_in = static_cast<uInt>(chunk);
        given += chunk;
        status = deflate(&stream, given == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        if (stream.avail_out == 0 && status != Z_STREAM_END) {
            break;
        }
    }
    // A stream that ends exactly at the input's size fills the buffer but still counts as no
    // smaller.
    const bool smaller = status == Z_STREAM_END && stream.total_out < bytes.size();
    out.resize(smaller ? stream.total_out : 0);
    deflateEnd(&stream);
    return smaller;
}

} // namespace

ZipTime zipTimeOf(std::int64_t seconds) {
    constexpr std::int64_t first = 315532800; // 1980-01-01 00:00:00 UTC
    constexpr std::int64_t last = 4354819198; // 2107-12-31 23:59:58 UTC
    // Clamping to what the date field can express also keeps the divisions below free of negative
    // values.
    seconds = std::clamp(seconds, first, last);
    const auto days = seconds / 86400;
    const auto inDay = seconds % 86400;
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    ZipTime time;
    // Seven bits of years since 1980, four of month, five of day: 1980-01-01 gives 33.
    time.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are stored halved in five bits, so an odd second rounds down: 23:59:59 is kept as
    // 23:59:58.
    time.time = static_cast<std::uint16_t>(((inDay / 3600) << 11) | (((inDay / 60) % 60) << 5) |
                                           ((inDay % 60) / 2));
    return time;
}

void Pk3Writer::put(std::string_view bytes) {
    sink_(bytes);
    offset_ += bytes.size();
}

void Pk3Writer::add(std::string_view name, std::string_view bytes) {
    if (bytes.size() > kZipLimit || offset_ > kZipLimit || name.size() > 0xffff) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    Record record;
    record.name = std::string(name);
    record.size = static_cast<std::uint32_t>(bytes.size());
    // Taken before anything is written, so it points at this entry's local header.
    record.offset = static_cast<std::uint32_t>(offset_);
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done),
                    static_cast<uInt>(chunk));
        done += chunk;
    }
    record.crc = static_cast<std::uint32_t>(crc);
    const bool deflated = deflateSmaller(bytes, packed_);
    record.method = deflated ? kDeflated : kStored;
    // May view packed_, which the next entry overwrites, so it has to be written out within this
    // call.
    const std::string_view data = deflated ? std::string_view(packed_) : bytes;
    record.packedSize = static_cast<std::uint32_t>(data.size());

    std::string header;
    put32(header, 0x04034b50);
    put16(header, deflated ? 20 : 10); // the version needed to extract: 2.0 for deflate
    put16(header, 0);                  // no flags: no data descriptor, no encryption
    put16(header, record.method);
    put16(header, time_.time);
    put16(header, time_.date);
    put32(header, record.crc);
    put32(header, record.packedSize);
    put32(header, record.size);
    put16(header, static_cast<std::uint32_t>(name.size()));
    put16(header, 0); // no extra field
    header += name;
    put(header);
    put(data);
    if (offset_ > kZipLimit) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    records_.push_back(std::move(record));
}

void Pk3Writer::finish(std::string_view comment) {
    if (records_.size() > 0xffff) {
        throw std::length_error("too many entries for a zip archive without Zip64");
    }
    // Must be read before the directory is written, as put moves offset_.
    const auto directoryStart = offset_;
    std::string directory;
    for (const auto& record : records_) {
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by: MS-DOS attributes, zip 2.0
        put16(directory, record.method == kDeflated ? 20 : 10);
        put16(directory, 0);
        put16(directory, record.method);
        put16(directory, time_.time);
        put16(directory, time_.date);
        put32(directory, record.crc);
        put32(directory, record.packedSize);
        put32(directory, record.size);
        put16(directory, static_cast<std::uint32_t>(record.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk number
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, record.offset);
        directory += record.name;
    }
    put(directory);
    // Covers the directory's start and size too, as neither can exceed the offset after it.
    if (offset_ > kZipLimit) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here;
    // with no entries both are 0.
    put16(end, static_cast<std::uint32_t>(records_.size()));
    put16(end, static_cast<std::uint32_t>(records_.size()));
    put32(end, static_cast<std::uint32_t>(directory.size()));
    put32(end, static_cast<std::uint32_t>(directoryStart));
    put16(end, static_cast<std::uint32_t>(comment.size()));
    end += comment;
    put(end);
}

} // namespace pk3
