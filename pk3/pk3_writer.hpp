#pragma once
// A pk3 written the way the game's unzip code reads one best: a plain zip archive with no
// folder records, no data descriptors, no extra fields and no Zip64, each entry stored or
// deflated (deflated only where that is smaller), and the same date on every entry, so the same
// files give the same bytes. Entries go out in the order they are added; the caller sorts them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pk3 {

/// A date and time as the zip directory holds them (MS-DOS format, two seconds apart).
struct ZipTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1; // 1980-01-01, the first the format can hold
};

/// The zip time of `secondsSinceEpoch` in UTC; a time before 1980 or after 2107 becomes the
/// nearest one the format holds.
ZipTime zipTimeOf(std::int64_t secondsSinceEpoch);

/// The comment the archives `pack` makes end with: how it knows an archive it may replace.
inline constexpr std::string_view kPackComment = "made by rtcw-arena pack";

class Pk3Writer {
  public:
    /// Takes the archive's bytes in order; throws whatever its writing throws.
    using Sink = std::function<void(std::string_view)>;
    Pk3Writer(Sink sink, ZipTime time) : sink_(std::move(sink)), time_(time) {}

    /// Adds an entry named `name` (with `/` between folders) holding `bytes`. Throws
    /// std::length_error for an entry or an archive past the 4 GB of a zip without Zip64.
    void add(std::string_view name, std::string_view bytes);
    /// Writes the directory and its end, with `comment`.
    void finish(std::string_view comment = kPackComment);

    std::uint64_t bytesWritten() const { return offset_; }

  private:
    struct Record {
        std::string name;
        std::uint32_t crc = 0, packedSize = 0, size = 0, offset = 0;
        std::uint16_t method = 0;
    };
    void put(std::string_view bytes);

    Sink sink_;
    ZipTime time_;
    std::uint64_t offset_ = 0;
    std::vector<Record> records_;
    std::string packed_; // room for one entry deflated, reused from entry to entry
};

} // namespace pk3
