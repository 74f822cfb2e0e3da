#include "pk3/pk3_reader.hpp"

#include <algorithm>
#include <array>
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
#include "pk3/zip_format.hpp"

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

std::uint32_t le16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t le32(const unsigned char* p) {
    return le16(p) | le16(p + 2) << 16;
}
std::uint64_t le64(const unsigned char* p) {
    return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

/// The retail build reads a 16-bit field into a `short` and widens it to its 32-bit `uLong`
/// (`unzlocal_getShort`): 0x8000 and above become 0xffff8000 and above.
std::uint32_t signExtended(std::uint32_t field) {
    return field >= 0x8000 ? field | 0xffff0000u : field;
}

/// How far back from the end the end record's signature is looked for: the longest comment a
/// zip can hold (`unzlocal_SearchCentralDir`, `uMaxBack`).
constexpr std::uint64_t kEndSearchReach = zip::kMax16;
/// The buffer the game's loader reads an entry's name into (MAX_ZPATH in FS_LoadZipFile).
constexpr std::size_t kNameBuffer = 256;
/// The most of the end of the file held in memory at once: a directory larger than this is read
/// a window at a time.
constexpr std::uint64_t kMaxHeld = 4u << 20;

} // namespace

bool unpacks(Unzip unzip, int method) {
    return method == zip::method::kStored || method == zip::method::kDeflated ||
           (method == zip::method::kBzip2 && unzip == Unzip::minizip);
}

/// The bytes of the archive as the readers of every build need them: the end of the file (the
/// end record, and the directory before it) held in one buffer that only grows towards the start,
/// so a pointer into it stays valid; anything else is read through a window of one block.
class ArchiveSource {
  public:
    explicit ArchiveSource(std::unique_ptr<ArchiveBytes> bytes)
        : bytes_(std::move(bytes)), size_(bytes_->size()), heldStart_(size_) {}

    std::uint64_t size() const { return size_; }
    bool failed() const { return failed_; }

    /// The `count` bytes at `offset`, or null when the file ends before them or cannot be read.
    /// A pointer into the held end stays valid; one into the window until the next call. A new
    /// window holds at least `ahead` bytes, where the file has them.
    const unsigned char* at(std::uint64_t offset, std::size_t count, std::size_t ahead = kBlock) {
        if (offset > size_ || count > size_ - offset) {
            return nullptr;
        }
        if (offset >= heldStart_) {
            return held_.get() + (offset - heldStart_);
        }
        if (offset < windowStart_ || offset + count > windowStart_ + windowLength_) {
            const auto length = static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max<std::uint64_t>(count, ahead), size_ - offset));
            // Room the read fills, never zeroed first: zeroing a block of 64 KiB for every
            // entry read was nearly half of a check of many map packs.
            if (windowRoom_ < length) {
                window_ = std::make_unique_for_overwrite<unsigned char[]>(length);
                windowRoom_ = length;
            }
            windowLength_ = 0;
            if (readFully(offset, window_.get(), length) != length) {
                windowStart_ = 0;
                return nullptr;
            }
            windowLength_ = length;
            windowStart_ = offset;
        }
        return window_.get() + (offset - windowStart_);
    }

    /// The last end record's signature in the file's last 64 KiB, as `unzlocal_SearchCentralDir`
    /// looks for it: a signature wholly inside the file, and one found at the very start of the
    /// file is the search's "not found". The whole reach is read at once: iortcw looks through it
    /// for a Zip64 locator too, and it holds most directories.
    std::optional<std::uint64_t> endRecord() {
        if (!endRecord_) {
            endRecord_ = lastSignature(zip::kEndSignature, kEndSearchReach);
        }
        return *endRecord_;
    }

    /// The last Zip64 locator's signature there, as iortcw's `unz64local_SearchCentralDir64`
    /// looks for it (the same reach): every archive's last 64 KiB are read for it.
    std::optional<std::uint64_t> zip64Locator() {
        if (!zip64Locator_) {
            zip64Locator_ = lastSignature(zip::kZip64LocatorSignature, kEndSearchReach);
        }
        return *zip64Locator_;
    }

    /// Holds the file from `offset` to its end, read in one go; false when that is more than
    /// kMaxHeld or cannot be read (the window then serves it).
    bool hold(std::uint64_t offset) {
        if (offset >= heldStart_) {
            return true;
        }
        if (offset > size_ || size_ - offset > kMaxHeld) {
            return false;
        }
        const auto more = static_cast<std::size_t>(heldStart_ - offset);
        const auto heldSize = static_cast<std::size_t>(size_ - heldStart_);
        auto grown = std::make_unique_for_overwrite<unsigned char[]>(more + heldSize);
        if (readFully(offset, grown.get(), more) != more) {
            return false;
        }
        if (heldSize > 0) {
            std::memcpy(grown.get() + more, held_.get(), heldSize);
        }
        held_ = std::move(grown);
        heldStart_ = offset;
        return true;
    }

    /// What a window holds at least: records of a directory too large to hold are read a
    /// window at a time.
    static constexpr std::size_t kBlock = 8 * 1024;

  private:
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
    /// The position of the last `signature` in the last `reach` bytes, within kEndSearchReach of
    /// the end.
    std::optional<std::uint64_t> lastSignature(std::uint32_t signature, std::uint64_t reach) {
        if (size_ <= 4) {
            return std::nullopt;
        }
        const auto from = size_ - std::min({reach, kEndSearchReach, size_});
        if (!hold(from)) {
            return std::nullopt;
        }
        // Forwards from one signature's last byte to the next, keeping the last: memchr is the C
        // library's fast scan, and the bytes 6 and 7 are rare in the names of a directory and
        // no more common than 'P' in packed data.
        const auto* start =
            reinterpret_cast<const char*>(at(from, static_cast<std::size_t>(size_ - from)));
        const char* const end = start + (size_ - from); // a signature's last byte before this
        const char* found = nullptr;
        const auto fourth = static_cast<char>(signature >> 24);
        for (const char* p = start + 3; p < end; ++p) {
            p = static_cast<const char*>(std::memchr(p, fourth, static_cast<std::size_t>(end - p)));
            if (!p) {
                break;
            }
            if (le32(reinterpret_cast<const unsigned char*>(p - 3)) == signature) {
                found = p - 3;
            }
        }
        if (found && from + static_cast<std::uint64_t>(found - start) != 0) {
            return from + static_cast<std::uint64_t>(found - start);
        }
        return std::nullopt;
    }

    std::unique_ptr<unsigned char[]> held_; // from heldStart_ to the end of the file
    std::uint64_t heldStart_;
    std::optional<std::optional<std::uint64_t>> endRecord_;
    std::optional<std::optional<std::uint64_t>> zip64Locator_;
    std::unique_ptr<unsigned char[]> window_; // windowRoom_ bytes, windowLength_ of them read
    std::size_t windowRoom_ = 0;
    std::size_t windowLength_ = 0;
    std::uint64_t windowStart_ = 0;
    bool failed_ = false;
};

namespace {

/// The fixed fields of one record. Where the whole record is inside the file they are decoded in
/// place, after one bounds check. Where the file ends inside it, each field reads as iortcw's
/// `unz64local_getShort` and `unz64local_getLong` read it: at the end of the file a byte read
/// fails without an error and leaves the last byte read, so the bytes a field lacks repeat its
/// last one there was, and a field wholly past the end reads as zero. The retail build's `fread`
/// of a field leaves in the bytes it lacks what the read before it left there: `whole()` says
/// whether any field is cut, for it to take the record for none where that is not known.
class Fields {
  public:
    Fields(ArchiveSource& source, std::uint64_t at, std::size_t length,
           std::size_t ahead = ArchiveSource::kBlock)
        : source_(source), at_(at), bytes_(source.at(at, length, ahead)) {}

    bool whole() const { return bytes_ != nullptr; }
    std::uint32_t u16(std::size_t offset) const {
        return bytes_ ? le16(bytes_ + offset) : static_cast<std::uint32_t>(cut(offset, 2));
    }
    std::uint32_t u32(std::size_t offset) const {
        return bytes_ ? le32(bytes_ + offset) : static_cast<std::uint32_t>(cut(offset, 4));
    }
    std::uint64_t u64(std::size_t offset) const {
        return bytes_ ? le64(bytes_ + offset) : cut(offset, 8);
    }

  private:
    std::uint64_t cut(std::size_t offset, int width) const {
        const auto start = at_ + offset;
        const auto size = source_.size();
        const auto have = start >= size ? 0 : std::min<std::uint64_t>(width, size - start);
        const auto* bytes = have ? source_.at(start, static_cast<std::size_t>(have)) : nullptr;
        if (!bytes) {
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | bytes[std::min<std::uint64_t>(i, have - 1)];
        }
        return value;
    }

    ArchiveSource& source_;
    std::uint64_t at_;
    const unsigned char* bytes_;
};

/// The block the build's unzip code reads an entry's packed bytes in (`UNZ_BUFSIZE`): a block the
/// file ends before makes the entry unreadable, even when the entry needs less of it.
std::size_t packedBlock(Unzip unzip) {
    return unzip == Unzip::retail ? 65536 : 16384;
}

/// Why a step of reading the archive failed, in the terms the check reports.
enum class Fault {
    none,
    system,      // the system failed a read
    cutShort,    // the file ends inside the record or data
    outside,     // a position the build cannot seek to
    damaged,     // a directory record without its signature
    localHeader, // the local header is missing or disagrees with its record
    deflate,
    memory,
    deflateShort, // the deflated data ends before the stated size
    inflate,      // another error of zlib
    neverEnds,    // the retail build's stored read that waits for bytes forever
};

/// Where the directory is, as the build's `unzOpen` takes it from the end record.
struct Directory {
    std::uint64_t offset = 0;      // of the first record, as the end record states it
    std::uint64_t bytesBefore = 0; // what stands before the archive proper (a self-extractor)
    std::uint64_t entryCount = 0;

    bool operator==(const Directory&) const = default;
};

/// One record of the directory, as the build reads it.
struct Record {
    std::uint32_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint32_t nameLength = 0; // as stored
    std::uint64_t next = 0;       // where the build looks for the record after it
    std::string_view name;        // as the loader keeps it; valid until the next read
};

/// What `unzOpen` and FS_LoadZipFile make of the end of the directory.
struct Opening {
    std::optional<Directory> directory;
    std::optional<ArchiveProblem> problem; // when none
    bool crashes = false;                  // none, and loading it crashes the game
};

Opening notAnArchive(const ArchiveSource& source) {
    return {std::nullopt,
            ArchiveProblem{source.failed() ? ArchiveFault::systemOpening : ArchiveFault::notZip}};
}

/// The end record's directory offset as the retail build's `unzlocal_getLong` reads it. Its
/// `fread` into a local fills only the bytes the file still has; the rest keep what the call
/// before it left in that same place, the directory size read just before. So a file that ends
/// inside the offset reads it with the size's bytes in the missing places (seen in the 32-bit
/// build, whatever else lay on its stack).
std::uint32_t retailDirectoryOffset(ArchiveSource& source, std::uint64_t endRecord,
                                    const Fields& head) {
    const auto at = endRecord + zip::end::kDirectoryOffset;
    const auto have = at >= source.size() ? 0 : std::min<std::uint64_t>(4, source.size() - at);
    const auto* bytes = have ? source.at(at, static_cast<std::size_t>(have)) : nullptr;
    auto offset = head.u32(zip::end::kDirectorySize);
    for (std::uint64_t i = 0; bytes && i < have; ++i) {
        offset = (offset & ~(0xffu << (8 * i))) | (std::uint32_t{bytes[i]} << (8 * i));
    }
    return offset;
}

/// The retail build's `unzOpen`: the classic end record only, its counts and sizes in 32 bits.
Opening openRetail(ArchiveSource& source) {
    const auto found = source.endRecord();
    if (!found) {
        return notAnArchive(source);
    }
    // The record's last field, the comment's length, is never looked at: a file that ends inside
    // it opens all the same.
    const Fields record(source, *found, zip::end::kDirectoryOffset);
    if (!record.whole()) {
        return notAnArchive(source);
    }
    const auto offset = retailDirectoryOffset(source, *found, record);
    const auto end = static_cast<std::uint32_t>(*found);
    const auto entries = record.u16(zip::end::kDiskEntries);
    const auto endOfDirectory =
        static_cast<std::uint32_t>(offset + record.u32(zip::end::kDirectorySize));
    if (record.u16(zip::end::kDisk) != 0 || record.u16(zip::end::kDirectoryDisk) != 0 ||
        entries != record.u16(zip::end::kEntries) || end < endOfDirectory) {
        return notAnArchive(source);
    }
    if (entries >= 0x8000) {
        // The count, sign-extended, sizes FS_LoadZipFile's tables: the game crashes.
        return {std::nullopt, ArchiveProblem{ArchiveFault::negativeCount, entries}, true};
    }
    return {Directory{offset, end - endOfDirectory, entries}, {}};
}

/// iortcw's `unzOpen`: a Zip64 end record when a locator anywhere in the last 64 KiB points at
/// one, else the classic end record.
Opening openIortcw(ArchiveSource& source) {
    std::uint64_t zip64 = 0;
    if (const auto found = source.zip64Locator()) {
        const Fields locator(source, *found, zip::zip64_locator::kLength);
        if (locator.u32(zip::zip64_locator::kDisk) == 0 &&
            locator.u32(zip::zip64_locator::kDisks) == 1) {
            const auto at = locator.u64(zip::zip64_locator::kEndOffset);
            zip64 = Fields(source, at, 4).u32(zip::zip64_end::kSignature) == zip::kZip64EndSignature
                        ? at
                        : 0;
        }
    }
    // Its offset of 0 counts as no Zip64 end record at all (`unz64local_SearchCentralDir64`).
    if (zip64 != 0) {
        const Fields record(source, zip64, zip::zip64_end::kLength);
        const auto entries = record.u64(zip::zip64_end::kDiskEntries);
        const auto size = record.u64(zip::zip64_end::kDirectorySize);
        const auto offset = record.u64(zip::zip64_end::kDirectoryOffset);
        if (record.u32(zip::zip64_end::kDisk) != 0 ||
            record.u32(zip::zip64_end::kDirectoryDisk) != 0 ||
            entries != record.u64(zip::zip64_end::kEntries) || zip64 < offset + size) {
            return notAnArchive(source);
        }
        return {Directory{offset, zip64 - (offset + size), entries}, {}};
    }
    const auto found = source.endRecord();
    if (!found) {
        return notAnArchive(source);
    }
    const auto end = *found;
    const Fields record(source, end, zip::end::kLength);
    const auto entries = record.u16(zip::end::kDiskEntries);
    const std::uint64_t size = record.u32(zip::end::kDirectorySize);
    const std::uint64_t offset = record.u32(zip::end::kDirectoryOffset);
    if (record.u16(zip::end::kDisk) != 0 || record.u16(zip::end::kDirectoryDisk) != 0 ||
        entries != record.u16(zip::end::kEntries) || end < offset + size) {
        return notAnArchive(source);
    }
    return {Directory{offset, end - (offset + size), entries}, {}};
}

/// The name as FS_LoadZipFile keeps it: read into its buffer of kNameBuffer bytes and ended at
/// the first NUL. A name that fills the buffer without one has no end there; its bytes are given
/// as read, kNameBuffer of them, which is how the check knows it.
std::string_view keptName(const unsigned char* bytes, std::size_t read) {
    const auto* name = reinterpret_cast<const char*>(bytes);
    const auto* nul = static_cast<const char*>(std::memchr(name, 0, read));
    return {name, nul ? static_cast<std::size_t>(nul - name) : read};
}

/// Where the build seeks to for a record at `position` after `bytesBefore`; none for the retail
/// build's 32-bit positions that fseek, taking them as a signed long, refuses.
std::optional<std::uint64_t> seekable(Unzip unzip, std::uint64_t position,
                                      std::uint64_t bytesBefore) {
    if (unzip == Unzip::minizip) {
        return position + bytesBefore;
    }
    const auto at = static_cast<std::uint32_t>(position + bytesBefore);
    return at < 0x80000000u ? std::optional<std::uint64_t>(at) : std::nullopt;
}

/// Whether the fixed fields of a record at `at` can be taken: a fault when the signature is
/// not there, or when the retail build's `fread` of them comes up short.
Fault recordStartFault(ArchiveSource& source, bool retail, std::uint64_t at, const Fields& fields) {
    if (source.failed()) {
        return Fault::system;
    }
    if (retail && !fields.whole() && !source.at(at, 4)) {
        return Fault::cutShort;
    }
    if (fields.u32(zip::central::kSignature) != zip::kDirectorySignature) {
        return Fault::damaged;
    }
    if (retail && !fields.whole()) {
        return Fault::cutShort;
    }
    return Fault::none;
}

/// Takes the fixed fields of the record at `position` into `record`, with where the build looks
/// for the next one; gives the record's extra field's length.
std::uint32_t takeFixedFields(const Fields& fields, bool retail, std::uint64_t position,
                              Record& record) {
    record.method = fields.u16(zip::central::kMethod);
    record.crc = fields.u32(zip::central::kCrc);
    record.packedSize = fields.u32(zip::central::kPackedSize);
    record.size = fields.u32(zip::central::kSize);
    record.nameLength = fields.u16(zip::central::kNameLength);
    const auto extraLength = fields.u16(zip::central::kExtraLength);
    const auto commentLength = fields.u16(zip::central::kCommentLength);
    record.localOffset = fields.u32(zip::central::kLocalOffset);
    if (retail) {
        record.next = static_cast<std::uint32_t>(
            position + zip::central::kLength + signExtended(record.nameLength) +
            signExtended(extraLength) + signExtended(commentLength));
    } else {
        record.next =
            position + zip::central::kLength + record.nameLength + extraLength + commentLength;
    }
    return extraLength;
}

/// iortcw steps through the extra field at `cursor` block by block and takes a Zip64 block's
/// sizes and offset for the fields that are 0xffffffff, in that order, read on from where the
/// block starts whatever length it claims. Its reads there never fail: a block may run past the
/// field or the file.
void takeZip64Fields(ArchiveSource& source, std::uint64_t cursor, std::uint32_t extraLength,
                     Record& record) {
    for (std::uint64_t done = 0; done < extraLength;) {
        const Fields block(source, cursor, zip::kExtraBlockHeader);
        const auto id = block.u16(0);
        const auto length = block.u16(2);
        cursor += zip::kExtraBlockHeader;
        if (id == zip::kZip64ExtraId) {
            for (auto* field : {&record.size, &record.packedSize, &record.localOffset}) {
                if (*field == zip::kZip64Marker) {
                    *field = Fields(source, cursor, 8).u64(0);
                    cursor += 8;
                }
            }
        } else {
            cursor += length;
        }
        done += zip::kExtraBlockHeader + length;
    }
}

/// Reads the directory record at `position` as `unzlocal_GetCurrentFileInfoInternal` does, with
/// the name as the loader reads it.
Fault readRecord(ArchiveSource& source, Unzip unzip, const Directory& directory,
                 std::uint64_t position, Record& record) {
    const bool retail = unzip == Unzip::retail;
    const auto seek = seekable(unzip, position, directory.bytesBefore);
    if (!seek) {
        return Fault::outside;
    }
    const auto at = *seek;
    const Fields fields(source, at, zip::central::kLength);
    if (const auto fault = recordStartFault(source, retail, at, fields); fault != Fault::none) {
        return fault;
    }
    const auto extraLength = takeFixedFields(fields, retail, position, record);
    const auto nameRead = static_cast<std::size_t>(std::min<std::uint64_t>(
        retail ? signExtended(record.nameLength) : record.nameLength, kNameBuffer));
    const auto nameAt = at + zip::central::kLength;
    // The name is read whole or not at all (fread, ZREAD64).
    if (nameRead > 0 && !source.at(nameAt, nameRead)) {
        return source.failed() ? Fault::system : Fault::cutShort;
    }
    if (!retail && extraLength > 0) {
        takeZip64Fields(source, nameAt + record.nameLength, extraLength, record);
    }
    // Read last: reading the extra field may have moved the window.
    record.name =
        nameRead > 0 ? keptName(source.at(nameAt, nameRead), nameRead) : std::string_view();
    return Fault::none;
}

/// The problem of a step that failed with `fault`; `inDirectory` for a record of the directory.
ArchiveProblem problemOf(Fault fault, bool inDirectory) {
    switch (fault) {
    case Fault::none:
    case Fault::system:
        break;
    case Fault::cutShort:
        return {inDirectory ? ArchiveFault::recordCut : ArchiveFault::entryCut};
    case Fault::outside:
        return {ArchiveFault::beyondSeek};
    case Fault::deflateShort:
        return {ArchiveFault::deflateShort};
    case Fault::damaged:
        return {ArchiveFault::damagedDirectory};
    case Fault::localHeader:
        return {ArchiveFault::localHeader};
    case Fault::deflate:
        return {ArchiveFault::deflateDamaged};
    case Fault::memory:
        return {ArchiveFault::outOfMemory};
    case Fault::inflate:
        return {ArchiveFault::zlibFailed};
    case Fault::neverEnds:
        return {ArchiveFault::storedNeverEnds};
    }
    return {ArchiveFault::systemReading};
}

/// An entry's packed bytes as the build's unzip code takes them in: a block of its size at a
/// time, never past the stated packed size, and failing where the file ends inside a block.
struct PackedBytes {
    PackedBytes(ArchiveSource& source, std::uint64_t data, std::uint64_t packedSize,
                std::size_t block)
        : source(source), data(data), packedLeft(packedSize), block(block) {}

    /// Makes input ready when it is spent and packed bytes are left; `room` is how much the
    /// entry still wants.
    Fault takeIn(std::size_t room) {
        if (inputLeft == 0 && blockLeft == 0 && packedLeft > 0) {
            blockLeft = static_cast<std::size_t>(std::min<std::uint64_t>(block, packedLeft));
            // The game reads the whole block at once, and fails where the file ends inside it.
            if (data > source.size() || blockLeft > source.size() - data) {
                return Fault::cutShort;
            }
            packedLeft -= blockLeft;
        }
        if (inputLeft == 0 && blockLeft > 0) {
            // Only as much of the block as the bytes still wanted can take, at least a small
            // step: the first bytes of a large entry (a .bsp's header) come from the window its
            // local header was read through, not from 64 KiB read for them.
            const auto step = std::min(blockLeft, std::max(room, kSmallestStep));
            if (!(input = source.at(data, step))) {
                return source.failed() ? Fault::system : Fault::cutShort;
            }
            data += step;
            blockLeft -= step;
            inputLeft = step;
        }
        return Fault::none;
    }

    /// Every packed byte taken in and used.
    bool exhausted() const { return inputLeft == 0 && blockLeft == 0 && packedLeft == 0; }

    /// The least of a block taken in at once: within the window a local header is read through,
    /// after the header and the name.
    static constexpr std::size_t kSmallestStep = 512;

    ArchiveSource& source;
    std::uint64_t data;       // where the next packed bytes are read from
    std::uint64_t packedLeft; // not yet in a block the game has read
    std::size_t block;
    std::size_t blockLeft = 0; // of the block read, not yet taken in
    const unsigned char* input = nullptr;
    std::size_t inputLeft = 0;
};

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

class Pk3Reader;

/// Whether the two builds' records at one position read alike, their names aside.
bool recordsAlike(const Record& a, const Record& b);
/// Whether the two read the entry of two records alike: its local header and packed bytes.
bool entriesAlike(Pk3Reader& retail, Pk3Reader& iortcw, const Record& a, const Record& b);

class Pk3Reader final : public ArchiveReader {
  public:
    Pk3Reader(std::shared_ptr<ArchiveSource> source, Unzip unzip, Directory directory)
        : source_(std::move(source)), unzip_(unzip), directory_(directory) {}

    const Directory& directory() const { return directory_; }
    std::uint64_t sourceSize() const { return source_->size(); }

    /// For the retail build's reader, whether iortcw's unzip code lists it alike, if it was
    /// listed, and reads every entry read so far alike; the other way round is never asked.
    bool readsAlike() override { return listedAlike_.value_or(true) && entriesReadAlike_; }

    /// The directory, from its first record to the end of the file, in one read when it is
    /// there; a reader only asked to read an entry needs no more than its record.
    void holdDirectory() {
        const auto first = directory_.offset + directory_.bytesBefore;
        if (directory_.entryCount > 0 && first >= directory_.offset && first < source_->size()) {
            source_->hold(first);
        }
    }

    /// The record at `position`, as this build reads it.
    Fault record(std::uint64_t position, Record& record) {
        return readRecord(*source_, unzip_, directory_, position, record);
    }

    std::optional<ArchiveProblem>
    forEachEntry(const std::function<void(const ArchiveEntry&)>& visit) override {
        // FS_LoadZipFile asks for as many records as the end record counts, and stops at the
        // first one it cannot read; iortcw's unzip code would step past a count of 0xffff, but
        // the loader never asks it to.
        holdDirectory();
        // The retail build's listing is walked beside iortcw's, for readsAlike().
        std::optional<Pk3Reader> iortcw;
        if (retail()) {
            const auto opening = openIortcw(*source_);
            listedAlike_ = opening.directory && *opening.directory == directory_;
            if (*listedAlike_) {
                iortcw.emplace(source_, Unzip::minizip, directory_);
            }
        }
        std::array<char, kNameBuffer> otherName{};
        std::uint64_t position = directory_.offset;
        for (std::uint64_t index = 0; index < directory_.entryCount; ++index) {
            Record other;
            auto otherFault = Fault::none;
            std::size_t otherLength = 0;
            if (iortcw) {
                otherFault = iortcw->record(position, other);
                otherLength = std::min(other.name.size(), otherName.size());
                // Copied: the next read may move the window it points into.
                std::copy_n(other.name.begin(), otherLength, otherName.begin());
            }
            Record record;
            const auto fault = readRecord(*source_, unzip_, directory_, position, record);
            if (iortcw && (fault != otherFault ||
                           (fault == Fault::none &&
                            !(recordsAlike(record, other) &&
                              record.name == std::string_view(otherName.data(), otherLength))))) {
                listedAlike_ = false;
                iortcw.reset();
            }
            if (fault != Fault::none) {
                return problemOf(source_->failed() ? Fault::system : fault, true);
            }
            ArchiveEntry entry;
            entry.name = record.name;
            entry.statedSize = record.size;
            entry.compressionMethod = static_cast<int>(record.method);
            entry.position = position;
            entry.statedCrc = record.crc;
            visit(entry);
            position = record.next;
        }
        return std::nullopt;
    }

    EntryBytes read(std::uint64_t position, std::size_t limit) override {
        Record record;
        Fault fault = readRecord(*source_, unzip_, directory_, position, record);
        std::uint64_t data = 0;
        if (fault == Fault::none) {
            fault = checkLocalHeader(record, data);
        }
        // Compared before the entry is unpacked, while the window still holds its local header,
        // which the comparison reads again for both builds.
        if (retail() && entriesReadAlike_) {
            Pk3Reader iortcw(source_, Unzip::minizip, directory_);
            Record other;
            entriesReadAlike_ = iortcw.record(position, other) == Fault::none &&
                                recordsAlike(record, other) &&
                                entriesAlike(*this, iortcw, record, other);
        }
        std::string bytes;
        if (fault == Fault::none) {
            fault = unpack(record, data, std::min<std::uint64_t>(limit, record.size), bytes);
        }
        if (fault != Fault::none) {
            return {{}, problemOf(source_->failed() ? Fault::system : fault, false)};
        }
        return {std::move(bytes), {}};
    }

    /// The entry's own header must agree with its record, as
    /// `unzlocal_CheckCurrentFileCoherencyHeader` wants it; `data` is set to where its packed
    /// bytes start. The retail build's FS_FOpenFileRead goes on when this fails, but its reads
    /// then give nothing.
    Fault checkLocalHeader(const Record& record, std::uint64_t& data) {
        const auto seek = seekable(unzip_, record.localOffset, directory_.bytesBefore);
        if (!seek) {
            return Fault::localHeader;
        }
        const Fields header(*source_, *seek, zip::local::kLength, kLocalWindow);
        if (retail() && !header.whole()) {
            return Fault::localHeader;
        }
        // given after the data instead
        const bool sizesLater = (header.u16(zip::local::kFlags) & zip::kFlagDataDescriptor) != 0;
        const auto agrees = [&](std::uint64_t local, std::uint64_t central) {
            // iortcw lets a size of 0xffffffff stand for the Zip64 one; the retail build does not.
            return sizesLater || local == central || (!retail() && local == zip::kZip64Marker);
        };
        const bool known = unpacks(unzip_, static_cast<int>(record.method));
        if (header.u32(zip::local::kSignature) != zip::kLocalHeaderSignature ||
            header.u16(zip::local::kMethod) != record.method || !known ||
            !(sizesLater || header.u32(zip::local::kCrc) == record.crc) ||
            !agrees(header.u32(zip::local::kPackedSize), record.packedSize) ||
            !agrees(header.u32(zip::local::kSize), record.size) ||
            header.u16(zip::local::kNameLength) != record.nameLength) {
            return Fault::localHeader;
        }
        const auto extra = header.u16(zip::local::kExtraLength);
        if (retail()) {
            const auto skipped =
                static_cast<std::uint32_t>(signExtended(record.nameLength) + signExtended(extra));
            const auto start = seekable(
                unzip_,
                static_cast<std::uint32_t>(record.localOffset + zip::local::kLength + skipped),
                directory_.bytesBefore);
            if (!start) {
                return Fault::outside;
            }
            data = *start;
        } else {
            data = *seek + zip::local::kLength + record.nameLength + extra;
        }
        return Fault::none;
    }

  private:
    bool retail() const { return unzip_ == Unzip::retail; }

    /// Unpacks up to `wanted` bytes as `unzReadCurrentFile` does: the packed bytes are read in
    /// blocks of the build's size, never past the stated packed size. The checksum is not looked
    /// at: the game never looks at it. iortcw, built without bzip2, hands a bzip2 entry's packed
    /// bytes over as they are.
    Fault unpack(const Record& record, std::uint64_t data, std::uint64_t wanted,
                 std::string& bytes) {
        if (record.method == zip::method::kBzip2) {
            wanted = std::min(wanted, record.packedSize);
        }
        bytes.resize(static_cast<std::size_t>(wanted));
        Inflater inflater;
        z_stream* stream = nullptr;
        if (record.method == zip::method::kDeflated && !(stream = inflater.start())) {
            return Fault::memory;
        }
        PackedBytes packed(*source_, data, record.packedSize, packedBlock(unzip_));
        std::size_t done = 0;
        while (done < wanted) {
            const auto room = static_cast<std::size_t>(wanted) - done;
            if (const auto fault = packed.takeIn(room); fault != Fault::none) {
                return fault;
            }
            const auto step = stream ? inflateStep(*stream, packed, bytes.data() + done, room)
                                     : copyStep(packed, bytes.data() + done, room);
            done += step.made;
            if (step.fault != Fault::none) {
                return step.fault;
            }
            if (step.ended) {
                break;
            }
        }
        bytes.resize(done);
        return Fault::none;
    }

    /// What one step of unpacking made: bytes, and whether the entry ended or failed there.
    struct Step {
        std::size_t made = 0;
        bool ended = false;
        Fault fault = Fault::none;
    };

    /// Copies what `packed` holds of a stored (or bzip2, handed over raw) entry into `out`.
    Step copyStep(PackedBytes& packed, char* out, std::size_t room) const {
        if (packed.inputLeft == 0) {
            // The packed bytes end before the stated size: iortcw gives what it has, the retail
            // build's copy loop makes no progress and never ends.
            return {0, true, retail() ? Fault::neverEnds : Fault::none};
        }
        const auto n = std::min(packed.inputLeft, room);
        std::memcpy(out, packed.input, n);
        packed.input += n;
        packed.inputLeft -= n;
        return {n, false, Fault::none};
    }

    /// Inflates what `packed` holds into `out`, as `unzReadCurrentFile` calls zlib.
    static Step inflateStep(z_stream& stream, PackedBytes& packed, char* out, std::size_t room) {
        stream.next_in = const_cast<Bytef*>(packed.input);
        stream.avail_in = static_cast<uInt>(packed.inputLeft);
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = static_cast<uInt>(room);
        int code = inflate(&stream, Z_SYNC_FLUSH);
        if (code >= 0 && stream.msg) {
            code = Z_DATA_ERROR;
        }
        const auto made = room - stream.avail_out;
        packed.input = stream.next_in;
        packed.inputLeft = stream.avail_in;
        if (code == Z_STREAM_END) {
            return {made, true, Fault::none};
        }
        if (code == Z_BUF_ERROR && packed.exhausted()) {
            return {made, false, Fault::deflateShort};
        }
        if (code != Z_OK) {
            return {made, false,
                    code == Z_DATA_ERROR  ? Fault::deflate
                    : code == Z_MEM_ERROR ? Fault::memory
                                          : Fault::inflate};
        }
        return {made, false, Fault::none};
    }

    /// The window a local header is read through: the header, the name and the first packed
    /// bytes of an entry (all of an arena file's, most often, or enough for a map's header).
    /// Every map of every pk3 is read so, and 8 KiB each was a quarter of a check of many.
    static constexpr std::size_t kLocalWindow = 1024;

    std::shared_ptr<ArchiveSource> source_;
    Unzip unzip_;
    Directory directory_;
    std::optional<bool> listedAlike_; // set by a listing of the retail build's
    bool entriesReadAlike_ = true;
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

Pk3Archive::Pk3Archive(std::unique_ptr<ArchiveBytes> bytes)
    : source_(std::make_shared<ArchiveSource>(std::move(bytes))) {}

Pk3Archive::~Pk3Archive() = default;

OpenedArchive Pk3Archive::reader(Unzip unzip) {
    auto opening = unzip == Unzip::retail ? openRetail(*source_) : openIortcw(*source_);
    if (!opening.directory) {
        return OpenedArchive::refused(std::move(*opening.problem));
    }
    return {std::make_unique<Pk3Reader>(source_, unzip, *opening.directory), std::nullopt};
}

std::optional<ArchiveProblem> Pk3Archive::crashesLoading(Unzip unzip) {
    if (unzip != Unzip::retail) {
        return std::nullopt;
    }
    auto opening = openRetail(*source_);
    return opening.crashes ? std::move(opening.problem) : std::nullopt;
}

namespace {

/// Whether both unzip codes open, list and read the archive alike (Pk3Archive::readsAlike).
bool recordsAlike(const Record& a, const Record& b) {
    return a.next == b.next && a.size == b.size && a.packedSize == b.packedSize &&
           a.method == b.method && a.crc == b.crc && a.nameLength == b.nameLength &&
           a.localOffset == b.localOffset;
}

bool entriesAlike(Pk3Reader& retail, Pk3Reader& iortcw, const Record& a, const Record& b) {
    // Alike where their local headers agree on the entry and either every packed byte is
    // inside the file (and enough for the stated size, if stored), or the file ends inside the
    // first block of either size.
    std::uint64_t dataA = 0;
    std::uint64_t dataB = 0;
    const auto headerA = retail.checkLocalHeader(a, dataA);
    const auto headerB = iortcw.checkLocalHeader(b, dataB);
    if (headerA != headerB || headerA != Fault::none) {
        return headerA == headerB;
    }
    const auto size = retail.sourceSize();
    const auto left = dataA > size ? 0 : size - dataA;
    const bool inside = dataA <= size && a.packedSize <= left;
    const bool neitherBlock =
        a.size > 0 && std::min<std::uint64_t>(packedBlock(Unzip::minizip), a.packedSize) > left;
    return dataA == dataB &&
           (neitherBlock ||
            (inside && !(a.method == zip::method::kStored && a.packedSize < a.size)));
}

/// Whether both unzip codes open, list and read the archive alike (Pk3Archive::readsAlike).
bool readAlike(const std::shared_ptr<ArchiveSource>& source,
               const std::function<bool(std::string_view name)>& compared) {
    const auto retailOpening = openRetail(*source);
    const auto iortcwOpening = openIortcw(*source);
    if (!retailOpening.directory || !iortcwOpening.directory) {
        return !retailOpening.directory && !iortcwOpening.directory &&
               retailOpening.problem == iortcwOpening.problem;
    }
    if (!(*retailOpening.directory == *iortcwOpening.directory)) {
        return false;
    }
    Pk3Reader retail(source, Unzip::retail, *retailOpening.directory);
    bool entriesReadAlike = true;
    std::vector<std::uint64_t> positions;
    retail.forEachEntry([&](const ArchiveEntry& entry) {
        if (compared(entry.name)) {
            positions.push_back(entry.position);
        }
    });
    Pk3Reader iortcw(source, Unzip::minizip, *iortcwOpening.directory);
    for (const auto position : positions) {
        Record a;
        Record b;
        entriesReadAlike = entriesReadAlike && retail.record(position, a) == Fault::none &&
                           iortcw.record(position, b) == Fault::none &&
                           entriesAlike(retail, iortcw, a, b);
    }
    return retail.readsAlike() && entriesReadAlike;
}

} // namespace

bool Pk3Archive::readsAlike(const std::function<bool(std::string_view name)>& compared) {
    return readAlike(source_, compared);
}

OpenedArchive openPk3(std::unique_ptr<ArchiveBytes> bytes, Unzip unzip) {
    return Pk3Archive(std::move(bytes)).reader(unzip);
}

OpenedArchive openPk3From(const std::function<std::unique_ptr<ArchiveBytes>()>& open, Unzip unzip) {
    std::unique_ptr<ArchiveBytes> bytes;
    try {
        bytes = open();
    } catch (const ReadError& error) {
        return OpenedArchive::refused({ArchiveFault::systemOpening, 0, error.reason()});
    }
    return openPk3(std::move(bytes), unzip);
}

} // namespace pk3
