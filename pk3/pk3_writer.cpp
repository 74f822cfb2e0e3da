#include "pk3/pk3_writer.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <zlib.h>

#include "pk3/zip_format.hpp"

namespace pk3 {
namespace {

constexpr std::uint16_t kStored = zip::method::kStored, kDeflated = zip::method::kDeflated;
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

/// Entries longer than this are deflated in blocks of this size on threads of their own. Blocks
/// of pigz's size: the benchmark's map of 52 MB packs to 0.003% more than `zip -9` makes of it.
constexpr std::size_t kBlockBytes = 128 * 1024;
/// The most of the bytes before a block that deflate can refer back to.
constexpr std::size_t kDictionaryBytes = 32 * 1024;
/// How much of the files added may wait for deflating before add() waits for the first of them.
constexpr std::uint64_t kPendingLimit = 64 * 1024 * 1024;

/// One raw deflate stream at the strongest level, set up once and reset for every block.
class Deflater {
  public:
    Deflater() {
        if (deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// `block` deflated with `dictionary` (the bytes right before it) to refer back to; the
    /// last block ends the stream, every other one ends at a sync flush, on a byte boundary, so
    /// the blocks' streams joined are one stream.
    std::string deflateBlock(std::string_view dictionary, std::string_view block, bool last) {
        deflateReset(&stream_);
        if (!dictionary.empty()) {
            deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size()));
        }
        std::string out(deflateBound(&stream_, block.size()) + 16, '\0');
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        stream_.avail_in = static_cast<uInt>(block.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            stream_.next_out = reinterpret_cast<Bytef*>(out.data() + stream_.total_out);
            stream_.avail_out = static_cast<uInt>(out.size() - stream_.total_out);
            const int status = deflate(&stream_, flush);
            if (status == Z_STREAM_END || (!last && status == Z_OK && stream_.avail_out != 0)) {
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR) {
                throw std::bad_alloc();
            }
            out.resize(out.size() * 2);
        }
        out.resize(stream_.total_out);
        return out;
    }

  private:
    z_stream stream_{};
};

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

namespace {

/// How many blocks of an entry are not deflated yet, and a wait until none is. Not std::latch:
/// where there is no futex (MinGW-w64's libstdc++ 12, for Windows) it waits through libstdc++'s
/// atomic-wait fallback, which can miss the last count-down, and the writer then waits for ever.
class BlocksLeft {
  public:
    explicit BlocksLeft(std::size_t count) : count_(count) {}
    void countDown() {
        {
            const std::lock_guard lock(mutex_);
            --count_;
        }
        none_.notify_all();
    }
    bool none() {
        const std::lock_guard lock(mutex_);
        return count_ == 0;
    }
    void wait() {
        std::unique_lock lock(mutex_);
        none_.wait(lock, [this] { return count_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable none_;
    std::size_t count_;
};

} // namespace

/// An entry added and not written yet: its bytes, and their blocks deflated as they come.
struct Pk3Writer::Pending {
    struct Block {
        std::string packed;
        std::uint32_t crc = 0;
        std::exception_ptr fault;
    };
    Pending(std::string name, std::string bytes, std::size_t blocks)
        : name(std::move(name)), bytes(std::move(bytes)), blocks(blocks), left(blocks) {}

    /// Deflates block `index` and takes its CRC.
    void deflateBlock(std::size_t index, Deflater& deflater) {
        auto& block = blocks[index];
        try {
            const std::string_view all(bytes);
            const auto start = index * kBlockBytes;
            const auto part = all.substr(start, kBlockBytes);
            const auto reach = std::min(start, kDictionaryBytes);
            block.crc = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size())));
            block.packed = deflater.deflateBlock(all.substr(start - reach, reach), part,
                                                 index + 1 == blocks.size());
        } catch (...) {
            block.fault = std::current_exception();
        }
        left.countDown();
    }

    std::string name, bytes;
    std::vector<Block> blocks;
    BlocksLeft left;
};

/// The threads that deflate, each with its own stream; none for one job, where the caller's
/// thread deflates each block as it is handed in.
class Pk3Writer::Workers {
  public:
    using Task = std::function<void(Deflater&)>;
    explicit Workers(unsigned jobs) {
        for (unsigned n = 0; jobs > 1 && n < jobs; ++n) {
            threads_.emplace_back([this] { work(); });
        }
    }
    ~Workers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            tasks_.clear(); // the run is over: nobody waits for them
        }
        wake_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void run(Task task) {
        if (threads_.empty()) {
            task(own_);
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

  private:
    void work() {
        Deflater deflater;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (stopping_) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task(deflater);
        }
    }

    Deflater own_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Pk3Writer::Pk3Writer(Sink sink, ZipTime time, unsigned jobs)
    : sink_(std::move(sink)), time_(time), workers_(std::make_unique<Workers>(jobs)) {}

Pk3Writer::~Pk3Writer() = default;

void Pk3Writer::add(std::string_view name, std::string bytes) {
    if (bytes.size() > kZipLimit || name.size() > 0xffff) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    const auto blocks = (bytes.size() + kBlockBytes - 1) / kBlockBytes;
    pendingBytes_ += bytes.size();
    auto& entry = *pending_.emplace_back(
        std::make_unique<Pending>(std::string(name), std::move(bytes), blocks));
    for (std::size_t index = 0; index < blocks; ++index) {
        workers_->run([&entry, index](Deflater& deflater) { entry.deflateBlock(index, deflater); });
    }
    while (!pending_.empty() && (pendingBytes_ > kPendingLimit || pending_.front()->left.none())) {
        writeFirst();
    }
}

void Pk3Writer::writeFirst() {
    const auto entry = std::move(pending_.front());
    pending_.pop_front();
    entry->left.wait();
    pendingBytes_ -= entry->bytes.size();
    if (offset_ > kZipLimit) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    Record record;
    record.name = std::move(entry->name);
    record.size = static_cast<std::uint32_t>(entry->bytes.size());
    record.offset = static_cast<std::uint32_t>(offset_);
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t packed = 0;
    for (std::size_t index = 0; index < entry->blocks.size(); ++index) {
        const auto& block = entry->blocks[index];
        if (block.fault) {
            std::rethrow_exception(block.fault);
        }
        const auto length = std::min(kBlockBytes, entry->bytes.size() - index * kBlockBytes);
        crc = crc32_combine(crc, block.crc, static_cast<z_off_t>(length));
        packed += block.packed.size();
    }
    record.crc = static_cast<std::uint32_t>(crc);
    // Stored when deflating makes it no smaller (an empty file, a JPEG).
    const bool deflated = packed < entry->bytes.size();
    record.method = deflated ? kDeflated : kStored;
    record.packedSize = static_cast<std::uint32_t>(deflated ? packed : entry->bytes.size());

    std::string header;
    put32(header, zip::kLocalHeaderSignature);
    put16(header, deflated ? zip::kVersionDeflated : zip::kVersionStored);
    put16(header, 0); // no flags: no data descriptor, no encryption
    put16(header, record.method);
    put16(header, time_.time);
    put16(header, time_.date);
    put32(header, record.crc);
    put32(header, record.packedSize);
    put32(header, record.size);
    put16(header, static_cast<std::uint32_t>(record.name.size()));
    put16(header, 0); // no extra field
    header += record.name;
    put(header);
    if (deflated) {
        for (const auto& block : entry->blocks) {
            put(block.packed);
        }
    } else {
        put(entry->bytes);
    }
    if (offset_ > kZipLimit) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    records_.push_back(std::move(record));
}

void Pk3Writer::finish(std::string_view comment) {
    while (!pending_.empty()) {
        writeFirst();
    }
    if (records_.size() > 0xffff) {
        throw std::length_error("too many entries for a zip archive without Zip64");
    }
    const auto directoryStart = offset_;
    std::string directory;
    for (const auto& record : records_) {
        put32(directory, zip::kDirectorySignature);
        put16(directory, zip::kMadeByDos20);
        put16(directory, record.method == kDeflated ? zip::kVersionDeflated : zip::kVersionStored);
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
    if (offset_ > kZipLimit) {
        throw std::length_error("too large for a zip archive without Zip64");
    }
    std::string end;
    put32(end, zip::kEndSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<std::uint32_t>(records_.size()));
    put16(end, static_cast<std::uint32_t>(records_.size()));
    put32(end, static_cast<std::uint32_t>(directory.size()));
    put32(end, static_cast<std::uint32_t>(directoryStart));
    put16(end, static_cast<std::uint32_t>(comment.size()));
    end += comment;
    put(end);
}

} // namespace pk3
