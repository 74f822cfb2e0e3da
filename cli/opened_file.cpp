#include "cli/opened_file.hpp"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/file_bytes.hpp"

namespace cli {
namespace {

void closeDescriptor(int descriptor) {
    if (descriptor < 0) {
        return;
    }
#ifdef _WIN32
    _close(descriptor);
#else
    ::close(descriptor);
#endif
}

long readSome(int descriptor, char* into, std::size_t size) {
#ifdef _WIN32
    return _read(descriptor, into, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(descriptor, into, size));
#endif
}

} // namespace

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        closeDescriptor(descriptor_);
        regularSize_ = other.regularSize_;
        descriptor_ = other.release();
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    closeDescriptor(descriptor_);
}

void readAtMost(const OpenedFile& file, std::size_t limit, const std::string& where,
                std::string& bytes) {
    bytes.resize(limit);
    std::size_t total = 0;
    while (total < limit) {
        const long got = readSome(file.descriptor(), bytes.data() + total, limit - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReadError(where, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        if (file.regularSize() && total >= *file.regularSize()) {
            break; // the whole file is read: spare the read that would only say so
        }
    }
    bytes.resize(total);
}

} // namespace cli
