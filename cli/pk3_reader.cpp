/*
 * Reads zip archives through minizip, from an open file or from bytes in memory. minizip's
 * callbacks work on a Stream, which keeps a position and one block over an ArchiveBytes source,
 * and Pk3Reader lists and unpacks entries on top of it. openPk3 joins them and hands the Stream
 * and the minizip handle to the reader, which owns both. A failed read is remembered in the
 * Stream, so messages can tell it from a damaged archive. Listing and reading share one position,
 * so calls on a reader must not overlap.
 */
#include "cli/pk3_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <unzip.h>

#include "cli/file_bytes.hpp"

namespace cli {
namespace {

/// An open file read at any offset through its descriptor.
class DescriptorBytes final : public ArchiveBytes {
  public:
    DescriptorBytes(OpenedFile file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::uint64_t size() const override { return size_; }
    long long readAt(std::uint64_t offset, char* into, std::size_t count) override {
        // Repeats only a read that a signal interrupted. A short count is returned as it is, and
        // Stream::read asks again for the rest.
        for (;;) {
#ifdef _WIN32
            // Seeking and reading are two steps here and move the descriptor's own position;
            // pread, in the other branch, takes the offset directly and leaves that position
            // alone.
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

// Holds a view and no copy, so the bytes must outlive the reader made from them.
class MemoryBytes final : public ArchiveBytes {
  public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    long long readAt(std::uint64_t offset, char* into, std::size_t count) override {
        // An offset past the end gives 0, as a file does; string_view::copy would throw there.
        if (offset >= bytes_.size()) {
            return 0;
        }
        const auto got = bytes_.copy(into, count, static_cast<std::size_t>(offset));
        return static_cast<long long>(got);
    }

  private:
    std::string_view bytes_;
};

/// The stream minizip reads through: a position in the archive and one read-ahead block, so the
/// many small reads of a directory record cost one read of the system per block.
struct Stream {
    static constexpr std::size_t kBlock = 8 * 1024;

    std::unique_ptr<ArchiveBytes> bytes;
    std::uint64_t position = 0;
    // The block covers block.size() bytes from here. It starts empty and so covers nothing, which
    // makes the first read fetch one.
    std::uint64_t blockStart = 0;
    std::vector<char> block;
    // Stays set after the first failed read, and unzipProblem() then blames the system whatever
    // code minizip gives.
    bool failed = false;

    unsigned long read(char* into, unsigned long count) {
        unsigned long done = 0;
        while (done < count) {
            if (position < blockStart || position >= blockStart + block.size()) {
                // minizip looks for the end of the directory from the end of the file backwards,
                // a kilobyte at a time: a block read below the one held ends where the read does,
                // so the next steps back find their bytes in it.
                const bool back = position < blockStart;
                // With the held block starting at 20,480, a read of 1,024 bytes at 19,456 ends at
                // 20,480, so the new block starts at 12,288. Near the front the subtraction stops
                // at 0: a read of 24 bytes at 1,000 ends at 1,024, and the block starts at 0.
                const auto start =
                    back ? position + (count - done) -
                               std::min<std::uint64_t>(kBlock, position + (count - done))
                         : position;
                block.resize(kBlock);
                const auto got = bytes->readAt(start, block.data(), kBlock);
                if (got < 0) {
                    failed = true;
                    block.clear();
                    break;
                }
                block.resize(static_cast<std::size_t>(got));
                blockStart = start;
                if (position >= blockStart + block.size()) {
                    break; // the end of the file
                }
            }
            const auto at = static_cast<std::size_t>(position - blockStart);
            // Takes what the block still has; a read that crosses its end goes round the loop for
            // the next one.
            const auto n = std::min<std::size_t>(count - done, block.size() - at);
            std::memcpy(into + done, block.data() + at, n);
            done += static_cast<unsigned long>(n);
            position += n;
        }
        return done;
    }
};

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) {
    // The name is ignored: the Stream passed as `opaque` is itself the handle that the other
    // callbacks receive.
    return opaque;
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* into, uLong count) {
    return static_cast<Stream*>(stream)->read(static_cast<char*>(into), count);
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong) {
    return 0; // the archive is only read
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream) {
    return static_cast<Stream*>(stream)->position;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& s = *static_cast<Stream*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = s.position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = s.bytes->size();
    }
    // Compares by subtraction, so a huge offset cannot wrap around in the sum. With 100 bytes and
    // a base of 40, an offset of 60 lands on the end and is accepted, while 61 is refused.
    if (offset > s.bytes->size() - std::min(base, s.bytes->size())) {
        return -1;
    }
    s.position = base + offset;
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf) {
    return 0; // the stream belongs to the reader
}

int ZCALLBACK streamError(voidpf, voidpf stream) {
    return static_cast<Stream*>(stream)->failed ? 1 : 0;
}

std::string unzipProblem(int code, const Stream& stream) {
    // Tested before the code, because minizip may call an archive damaged when the bytes merely
    // could not be read.
    if (stream.failed || code == UNZ_ERRNO) {
        return "the system could not read the archive";
    }
    switch (code) {
    case UNZ_BADZIPFILE:
        return "its directory is damaged";
    case Z_DATA_ERROR:
        return "its deflated data is damaged";
    case Z_MEM_ERROR:
    case UNZ_INTERNALERROR:
        return "out of memory";
    default:
        return "unzip error " + std::to_string(code);
    }
}

class Pk3Reader final : public arena::ArchiveReader {
  public:
    Pk3Reader(std::unique_ptr<Stream> stream, unzFile archive)
        : stream_(std::move(stream)), archive_(archive) {}
    // unzClose still calls back into the Stream. The destructor's body runs before the members are
    // destroyed, so stream_ is alive at that point.
    ~Pk3Reader() override { unzClose(archive_); }
    Pk3Reader(const Pk3Reader&) = delete;
    Pk3Reader& operator=(const Pk3Reader&) = delete;

    std::string
    forEachEntry(const std::function<void(const arena::ArchiveEntry&)>& visit) override {
        // A zip entry's name holds at most 65,535 bytes; the room needs no clearing.
        constexpr std::size_t kNameRoom = 65536;
        const std::unique_ptr<char[]> name(new char[kNameRoom]);
        for (int at = unzGoToFirstFile(archive_); at != UNZ_END_OF_LIST_OF_FILE;
             at = unzGoToNextFile(archive_)) {
            unz_file_info64 info{};
            // `at` takes the result of the step and then of the query, so either failure ends the
            // listing here. Entries visited before it have already reached the caller.
            if (at != UNZ_OK ||
                (at = unzGetCurrentFileInfo64(archive_, &info, name.get(), kNameRoom, nullptr, 0,
                                              nullptr, 0)) != UNZ_OK) {
                return unzipProblem(at, *stream_);
            }
            arena::ArchiveEntry entry;
            // A view into the buffer that the next entry overwrites, so `visit` has to copy a name
            // it wants to keep.
            entry.name = std::string_view(name.get(), info.size_filename);
            entry.statedSize = info.uncompressed_size;
            entry.compressionMethod = static_cast<int>(info.compression_method);
            // The place of the entry's record in the directory, which read() gives to
            // unzSetOffset64 to return to it.
            entry.position = unzGetOffset64(archive_);
            visit(entry);
        }
        return {};
    }

    arena::EntryBytes read(std::uint64_t position, std::size_t limit) override {
        int code = unzSetOffset64(archive_, position);
        if (code == UNZ_OK) {
            code = unzOpenCurrentFile(archive_);
        }
        if (code != UNZ_OK) {
            return {{}, unzipProblem(code, *stream_)};
        }
        // minizip stops at the size the directory states, as the game's reader does.
        std::string bytes(limit, '\0');
        std::size_t total = 0;
        while (total < limit) {
            // Pieces of at most 1 MiB keep the length within minizip's unsigned parameter and the
            // count within its int result. An entry longer than `limit` is cut there without an
            // error.
            const auto chunk = static_cast<unsigned>(std::min<std::size_t>(limit - total, 1 << 20));
            const int got = unzReadCurrentFile(archive_, bytes.data() + total, chunk);
            if (got < 0) {
                unzCloseCurrentFile(archive_);
                return {{}, unzipProblem(got, *stream_)};
            }
            if (got == 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        // The game never looks at the checksum that closing reports: a wrong one reads the same.
        unzCloseCurrentFile(archive_);
        bytes.resize(total);
        return {std::move(bytes), {}};
    }

  private:
    std::unique_ptr<Stream> stream_;
    unzFile archive_;
};

} // namespace

std::unique_ptr<ArchiveBytes> archiveFile(OpenedFile file, const std::string& where) {
    if (const auto size = file.regularSize()) {
        return std::make_unique<DescriptorBytes>(std::move(file), *size); // known from its opening
    }
#ifdef _WIN32
    struct _stat64 status {};
    const bool known = _fstat64(file.descriptor(), &status) == 0;
#else
    struct stat status {};
    const bool known = ::fstat(file.descriptor(), &status) == 0;
#endif
    if (!known) {
        throw ReadError(where, std::strerror(errno));
    }
    return std::make_unique<DescriptorBytes>(std::move(file),
                                             static_cast<std::uint64_t>(status.st_size));
}

std::unique_ptr<ArchiveBytes> archiveInMemory(std::string_view bytes) {
    return std::make_unique<MemoryBytes>(bytes);
}

std::unique_ptr<arena::ArchiveReader> openPk3(std::unique_ptr<ArchiveBytes> bytes,
                                              std::string& problem) {
    auto stream = std::make_unique<Stream>();
    // minizip keeps the Stream's address, so it lives on the heap: moving the unique_ptr into the
    // reader does not move the object.
    stream->bytes = std::move(bytes);
    zlib_filefunc64_def functions{openStream, readStream,  writeStream, tellStream,
                                  seekStream, closeStream, streamError, stream.get()};
    unzFile archive = unzOpen2_64("", &functions);
    if (!archive) {
        problem = stream->failed ? "the system could not read it"
                                 : "not a zip archive, or its directory is damaged";
        return nullptr;
    }
    return std::make_unique<Pk3Reader>(std::move(stream), archive);
}

} // namespace cli
