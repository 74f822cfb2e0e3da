#pragma once
// A pk3 written the way the game's unzip code reads one best: a plain zip archive with no
// folder records, no data descriptors, no extra fields and no Zip64, each entry stored or
// deflated (deflated only where that is smaller), and the same date on every entry, so the same
// files give the same bytes. Entries go out in the order they are added; the caller sorts them.
//
// Entries are deflated on as many threads as asked for, a large one in blocks of its own (each
// block deflated with the 32 KiB before it as its dictionary, the blocks' raw streams joined at
// a sync flush), so one big .bsp does not hold the rest back. The blocks are cut at the same
// places whatever the number of threads, so the archive's bytes are the same too.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    /// `jobs`: the threads that deflate; 1 deflates on the caller's own thread and starts none.
    Pk3Writer(Sink sink, ZipTime time, unsigned jobs = 1);
    ~Pk3Writer();
    Pk3Writer(const Pk3Writer&) = delete;
    Pk3Writer& operator=(const Pk3Writer&) = delete;

    /// Adds an entry named `name` (with `/` between folders) holding `bytes`. It may be written
    /// later, once deflated: bytes of entries added before are written meanwhile, and a fault
    /// of the sink is thrown by a later add() or by finish(). Throws std::length_error for an
    /// entry or an archive past the 4 GB of a zip without Zip64.
    void add(std::string_view name, std::string bytes);
    /// Writes what is left of the entries, the directory and its end, with `comment`.
    void finish(std::string_view comment = kPackComment);

    std::uint64_t bytesWritten() const { return offset_; }

  private:
    struct Record {
        std::string name;
        std::uint32_t crc = 0, packedSize = 0, size = 0, offset = 0;
        std::uint16_t method = 0;
    };
    struct Pending;
    class Workers;
    void put(std::string_view bytes);
    /// Writes the first entry still pending, waiting for its blocks.
    void writeFirst();

    Sink sink_;
    ZipTime time_;
    std::uint64_t offset_ = 0;
    std::vector<Record> records_;
    std::deque<std::unique_ptr<Pending>> pending_; // added, not written yet, in order
    std::uint64_t pendingBytes_ = 0;
    // Last, so its threads end before the entries they deflate go.
    std::unique_ptr<Workers> workers_;
};

} // namespace pk3
