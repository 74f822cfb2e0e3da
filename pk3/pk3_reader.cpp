#include "pk3/pk3_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <zlib.h>

#include "pk3/opened_file.hpp"

namespace pk3 {
namespace {

/// An open file read at any offset through its descriptor.
class DescriptorBytes final : public ArchiveBytes {
  public:
    DescriptorBytes(OpenedFile file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::uint64_t size() const override { return size_; }
    long long readAt(std::uint64_t offset, char* into, std::size_t count) override {
        for (;;) {
#ifdef _WIN32
            if (_lseeki64(file_.descriptor(), static_cast<long long>(offset), SEEK_SET) < 0) {
                return -1;
            }
            const long long got = _read(file_.descriptor(), into, static_cast<unsigned>(count));
#else
            const long long got =
                ::pread(file_.descriptor(), into, count, static_cast<off_t>(offset));
#endif
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }

  private:
    OpenedFile file_;
    std::uint64_t size_;
};

class MemoryBytes final : public ArchiveBytes {
  public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    long long readAt(std::uint64_t offset, char* into, std::size_t count) override {
        if (offset >= bytes_.size()) {
            return 0;
        }
        const auto got = bytes_.copy(into, count, static_cast<std::size_t>(offset));
        return static_cast<long long>(got);
    }

  private:
    std::string_view bytes_;
};

/// A window onto the archive: one read of the system brings in a block that the reads after it
/// find their bytes in, so the end of the directory, the directory and a small entry usually cost
/// one read each, or one in all.
class Window {
  public:
    explicit Window(std::unique_ptr<ArchiveBytes> bytes)
        : bytes_(std::move(bytes)), size_(bytes_->size()) {}

    std::uint64_t size() const { return size_; }
    bool failed() const { return failed_; }

    /// The `count` bytes at `offset`, or null when the file ends before them or cannot be read.
    const unsigned char* at(std::uint64_t offset, std::size_t count) {
        if (offset > size_ || count > size_ - offset) {
            return nullptr;
        }
        if (offset < start_ || offset + count > start_ + held_.size()) {
            const auto want = std::max<std::uint64_t>(count, kBlock);
            const auto length = static_cast<std::size_t>(std::min(want, size_ - offset));
            held_.resize(length);
            const auto got = readFully(offset, held_.data(), length);
            if (got != length) {
                held_.clear();
                start_ = 0;
                return nullptr;
            }
            start_ = offset;
        }
        return held_.data() + (offset - start_);
    }

    /// The little-endian number of `width` bytes at `offset`. A field the file cuts short reads
    /// as the previous reader of these archives read it, minizip's `unz64local_getLong`: the
    /// missing bytes repeat the last byte there was, and a field wholly past the end reads as zero.
    /// The game's own `unzlocal_getLong` leaves such bytes undefined.
    std::uint64_t number(std::uint64_t offset, int width) {
        const auto have = offset >= size_ ? 0 : std::min<std::uint64_t>(width, size_ - offset);
        const unsigned char* bytes = have ? at(offset, static_cast<std::size_t>(have)) : nullptr;
        if (!bytes) {
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | bytes[std::min<std::uint64_t>(i, have - 1)];
        }
        return value;
    }

  private:
    static constexpr std::size_t kBlock = 8 * 1024;

    std::size_t readFully(std::uint64_t offset, unsigned char* into, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const auto got =
                bytes_->readAt(offset + done, reinterpret_cast<char*>(into) + done, count - done);
            if (got < 0) {
                failed_ = true;
                break;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    std::unique_ptr<ArchiveBytes> bytes_;
    std::uint64_t size_;
    std::uint64_t start_ = 0;
    std::vector<unsigned char> held_;
    bool failed_ = false;
};

/// Why a step of reading the archive failed, in the terms the check reports.
enum class Fault { none, unreadable, damaged, deflate, memory, other };

constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kDirectoryRecord = 46;
constexpr std::size_t kLocalRecord = 30;
constexpr std::size_t kZip64LocatorSize = 20;
/// How far back from the end the end-of-directory record may start: the longest comment a zip
/// can hold (`unzlocal_SearchCentralDir`).
constexpr std::uint64_t kEndSearchReach = 0xffff;
/// The block the game's reader takes an entry's packed bytes in (`UNZ_BUFSIZE`): a block that
/// the file ends before makes the entry unreadable, even when the entry needs less of it.
constexpr std::size_t kPackedBlock = 16384;

/// Where the directory is and how many records it claims.
struct Directory {
    std::uint64_t endPosition = 0; // of the end record (or of its Zip64 form)
    std::uint64_t offset = 0;      // of the first record, as the end record states it
    std::uint64_t bytesBefore = 0; // what stands before the archive proper (a self-extractor)
    std::uint64_t entryCount = 0;  // 0 and 0xffff: read records until one fails
};

/// One record of the directory.
struct Record {
    std::uint64_t method = 0;
    std::uint64_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::size_t nameLength = 0;
    std::uint64_t length = 0;            // the whole record: header, name, extra field and comment
    const unsigned char* name = nullptr; // into the window, valid until it moves
};

/// The position of the last end-of-directory signature that starts within the last 64 KiB less
/// one byte of the file, as `unzlocal_SearchCentralDir` looks for it; one at the very start of the
/// file is taken for none, as that function takes it.
std::optional<std::uint64_t> findEndRecord(Window& window) {
    const auto size = window.size();
    if (size <= 4) {
        return std::nullopt;
    }
    const auto first = size - std::min(kEndSearchReach, size);
    // Most archives end with the record itself: a small tail first, the whole reach only if needed.
    for (const std::uint64_t reach : {std::uint64_t{4096}, kEndSearchReach}) {
        const auto from = std::max(first, size - std::min(reach, size));
        const auto* tail = window.at(from, static_cast<std::size_t>(size - from));
        if (!tail) {
            return std::nullopt;
        }
        for (auto i = static_cast<std::size_t>(size - from - 4) + 1; i-- > 0;) {
            if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) {
                if (from + i == 0) {
                    return std::nullopt;
                }
                return from + i;
            }
        }
        if (from == first) {
            break;
        }
    }
    return std::nullopt;
}

/// Reads where the directory is; false when no archive the game could open.
bool readDirectoryEnd(Window& window, Directory& directory) {
    const auto end = findEndRecord(window);
    if (!end) {
        return false;
    }
    std::uint64_t disk = 0, directoryDisk = 0, entries = 0, entriesInAll = 0, bytes = 0;
    directory.endPosition = *end;
    // A Zip64 end record counts only where its locator stands right before the end record and
    // points at it on the one disk; the game's own reader knows no Zip64 at all.
    const auto locator = *end >= kZip64LocatorSize ? *end - kZip64LocatorSize : 0;
    const auto zip64 = window.number(locator + 16, 4) == 1 && window.number(locator + 4, 4) == 0 &&
                               *end >= kZip64LocatorSize &&
                               window.number(locator, 4) == kZip64LocatorSignature
                           ? window.number(locator + 8, 8)
                           : 0;
    if (zip64 && window.number(zip64, 4) == kZip64EndSignature) {
        directory.endPosition = zip64;
        disk = window.number(zip64 + 16, 4);
        directoryDisk = window.number(zip64 + 20, 4);
        entries = window.number(zip64 + 24, 8);
        entriesInAll = window.number(zip64 + 32, 8);
        bytes = window.number(zip64 + 40, 8);
        directory.offset = window.number(zip64 + 48, 8);
    } else {
        disk = window.number(*end + 4, 2);
        directoryDisk = window.number(*end + 6, 2);
        entries = window.number(*end + 8, 2);
        entriesInAll = window.number(*end + 10, 2);
        bytes = window.number(*end + 12, 4);
        directory.offset = window.number(*end + 16, 4);
    }
    // One disk only, and a directory that ends where its end record starts or before.
    if (entries != entriesInAll || disk != 0 || directoryDisk != 0 ||
        bytes > directory.endPosition || directory.offset > directory.endPosition - bytes) {
        return false;
    }
    directory.entryCount = entries;
    directory.bytesBefore = directory.endPosition - (directory.offset + bytes);
    return true;
}

/// Reads the directory record at `position`, its name included
/// (`unzlocal_GetCurrentFileInfoInternal`).
Fault readRecord(Window& window, const Directory& directory, std::uint64_t position,
                 Record& record) {
    const auto at = position + directory.bytesBefore;
    if (at < position || at > window.size()) {
        return Fault::unreadable;
    }
    const bool signed_ = window.number(at, 4) == kDirectorySignature;
    record.method = window.number(at + 10, 2);
    record.crc = window.number(at + 16, 4);
    record.packedSize = window.number(at + 20, 4);
    record.size = window.number(at + 24, 4);
    record.nameLength = static_cast<std::size_t>(window.number(at + 28, 2));
    const auto extraLength = window.number(at + 30, 2);
    const auto commentLength = window.number(at + 32, 2);
    record.localOffset = window.number(at + 42, 4);
    record.length = kDirectoryRecord + record.nameLength + extraLength + commentLength;
    if (!signed_) {
        return Fault::damaged;
    }
    record.name = nullptr;
    if (record.nameLength > 0 &&
        !(record.name = window.at(at + kDirectoryRecord, record.nameLength))) {
        return Fault::unreadable;
    }
    // The extra field is stepped over block by block: a block whose length runs past the end of
    // the file makes the record unreadable. Its Zip64 sizes are not taken: the game knows none.
    std::uint64_t cursor = at + kDirectoryRecord + record.nameLength;
    Fault fault = Fault::none;
    for (std::uint64_t done = 0; done < extraLength;) {
        const auto length = window.number(cursor + 2, 2);
        cursor += 4;
        if (cursor + length > window.size()) {
            fault = Fault::unreadable;
            break;
        }
        cursor += length;
        done += 4 + length;
    }
    if (fault == Fault::none && record.nameLength > 0) {
        // The name again: reading the extra field may have moved the window.
        record.name = window.at(at + kDirectoryRecord, record.nameLength);
    }
    return fault;
}

std::string faultText(Fault fault, const Window& window, int zlibCode = Z_OK) {
    if (fault == Fault::unreadable || window.failed()) {
        return "the system could not read the archive";
    }
    switch (fault) {
    case Fault::damaged:
        return "its directory is damaged";
    case Fault::deflate:
        return "its deflated data is damaged";
    case Fault::memory:
        return "out of memory";
    default:
        return "unzip error " + std::to_string(zlibCode);
    }
}

/// Raw deflate, ended with the reader.
class Inflater {
  public:
    Inflater() = default;
    ~Inflater() {
        if (ready_) {
            inflateEnd(&stream_);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream* start() {
        stream_ = z_stream{};
        ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        return ready_ ? &stream_ : nullptr;
    }

  private:
    z_stream stream_{};
    bool ready_ = false;
};

class Pk3Reader final : public game::ArchiveReader {
  public:
    Pk3Reader(std::unique_ptr<Window> window, Directory directory)
        : window_(std::move(window)), directory_(directory) {}

    std::string forEachEntry(const std::function<void(const game::ArchiveEntry&)>& visit) override {
        // Records are read from the stated offset one after another until as many as the end
        // record counts; a count of 0 or 0xffff stops only at a record that fails
        // (`unzGoToNextFile`).
        const bool counted = directory_.entryCount != 0 && directory_.entryCount != 0xffff;
        std::uint64_t position = directory_.offset;
        for (std::uint64_t index = 0;; ++index) {
            Record record;
            if (const auto fault = readRecord(*window_, directory_, position, record);
                fault != Fault::none) {
                return faultText(fault, *window_);
            }
            game::ArchiveEntry entry;
            entry.name = std::string_view(reinterpret_cast<const char*>(record.name),
                                          record.name ? record.nameLength : 0);
            entry.statedSize = record.size;
            entry.compressionMethod = static_cast<int>(record.method);
            entry.position = position;
            visit(entry);
            if (counted && index + 1 == directory_.entryCount) {
                return {};
            }
            position += record.length;
        }
    }

    game::EntryBytes read(std::uint64_t position, std::size_t limit) override {
        Record record;
        Fault fault = readRecord(*window_, directory_, position, record);
        std::uint64_t data = 0;
        if (fault == Fault::none) {
            fault = checkLocalHeader(record, data);
        }
        std::string bytes;
        if (fault == Fault::none) {
            fault = unpack(record, data, std::min<std::uint64_t>(limit, record.size), bytes);
        }
        if (fault != Fault::none) {
            return {{}, faultText(fault, *window_, zlibCode_)};
        }
        return {std::move(bytes), {}};
    }

  private:
    /// The entry's own header must agree with its record, as
    /// `unzlocal_CheckCurrentFileCoherencyHeader` wants it; `data` is set to where its packed bytes
    /// start.
    Fault checkLocalHeader(const Record& record, std::uint64_t& data) {
        auto& w = *window_;
        const auto at = record.localOffset + directory_.bytesBefore;
        if (at < record.localOffset || at > w.size()) {
            return Fault::damaged; // any fault of the header, as `unzOpenCurrentFile3` sees it
        }
        const auto flags = w.number(at + 6, 2);
        const bool sizesLater = (flags & 8) != 0; // given after the data instead
        const auto agrees = [&](std::uint64_t local, std::uint64_t central) {
            return sizesLater || local == central;
        };
        const auto packed = w.number(at + 18, 4);
        const auto size = w.number(at + 22, 4);
        if (w.number(at, 4) != kLocalSignature || w.number(at + 8, 2) != record.method ||
            (record.method != 0 && record.method != Z_DEFLATED) ||
            !agrees(w.number(at + 14, 4), record.crc) ||
            (packed != 0xffffffff && !agrees(packed, record.packedSize)) ||
            (size != 0xffffffff && !agrees(size, record.size)) ||
            w.number(at + 26, 2) != record.nameLength) {
            return Fault::damaged;
        }
        data = at + kLocalRecord + record.nameLength + w.number(at + 28, 2);
        return Fault::none;
    }

    /// Unpacks up to `wanted` bytes: never past the stated size, and never a packed byte past
    /// the stated packed size. The checksum is not looked at: the game never looks at it.
    Fault unpack(const Record& record, std::uint64_t data, std::uint64_t wanted,
                 std::string& bytes) {
        bytes.resize(static_cast<std::size_t>(wanted));
        Inflater inflater;
        z_stream* stream = nullptr;
        if (record.method == Z_DEFLATED && !(stream = inflater.start())) {
            return Fault::memory;
        }
        std::size_t done = 0;
        std::uint64_t packedLeft = record.packedSize;
        const unsigned char* input = nullptr;
        std::size_t inputLeft = 0;
        while (done < wanted) {
            if (inputLeft == 0 && packedLeft > 0) {
                const auto block =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kPackedBlock, packedLeft));
                if (data > window_->size() || !(input = window_->at(data, block))) {
                    return Fault::unreadable;
                }
                data += block;
                packedLeft -= block;
                inputLeft = block;
            }
            if (!stream) {
                if (inputLeft == 0) {
                    break; // the packed bytes end before the stated size
                }
                const auto n =
                    std::min<std::size_t>(inputLeft, static_cast<std::size_t>(wanted - done));
                std::memcpy(bytes.data() + done, input, n);
                done += n;
                input += n;
                inputLeft -= n;
                continue;
            }
            stream->next_in = const_cast<Bytef*>(input);
            stream->avail_in = static_cast<uInt>(inputLeft);
            stream->next_out = reinterpret_cast<Bytef*>(bytes.data() + done);
            stream->avail_out = static_cast<uInt>(wanted - done);
            int code = inflate(stream, Z_SYNC_FLUSH);
            if (code >= 0 && stream->msg) {
                code = Z_DATA_ERROR;
            }
            done = static_cast<std::size_t>(wanted) - stream->avail_out;
            input = stream->next_in;
            inputLeft = stream->avail_in;
            if (code == Z_STREAM_END) {
                break;
            }
            if (code != Z_OK) {
                zlibCode_ = code;
                return code == Z_DATA_ERROR  ? Fault::deflate
                       : code == Z_MEM_ERROR ? Fault::memory
                                             : Fault::other;
            }
        }
        bytes.resize(done);
        return Fault::none;
    }

    std::unique_ptr<Window> window_;
    Directory directory_;
    int zlibCode_ = Z_OK; // of the last inflate that failed otherwise than those named
};

} // namespace

std::unique_ptr<ArchiveBytes> archiveFile(OpenedFile file, const std::string& where) {
    // Archives are opened through regularFileFrom(), which knows their size; anything else (a
    // pipe) has no directory at its end to look back from.
    const auto size = file.regularSize();
    if (!size) {
        throw ReadError(where, ReadFault::notRegularFile);
    }
    return std::make_unique<DescriptorBytes>(std::move(file), *size);
}

std::unique_ptr<ArchiveBytes> archiveInMemory(std::string_view bytes) {
    return std::make_unique<MemoryBytes>(bytes);
}

std::unique_ptr<game::ArchiveReader> openPk3(std::unique_ptr<ArchiveBytes> bytes,
                                             std::string& problem) {
    auto window = std::make_unique<Window>(std::move(bytes));
    Directory directory;
    if (!readDirectoryEnd(*window, directory)) {
        problem = window->failed() ? "the system could not read it"
                                   : "not a zip archive, or its directory is damaged";
        return nullptr;
    }
    return std::make_unique<Pk3Reader>(std::move(window), directory);
}

} // namespace pk3
