/* floor_pk3: the least any check of a folder of pk3 archives does, and nothing more: the floor
 * `rtcw-arena check .` is held against. It lists the folder (getdents), orders the archives as
 * the game searches them (by name, letter case aside, the last first), and for each archive
 * opens it (openat), takes its size (fstat), reads its last 64 KiB (pread) and its directory
 * when those do not hold it (pread), and for every scripts/ *.arena entry reads the entry
 * (pread) and inflates it (raw deflate, zlib), as unzip -p of them does and as the check does to
 * tell the maps of those the menu's list leaves out, then closes it. Nothing is checked, printed
 * or kept. Run it in the folder: floor_pk3 (no arguments).
 *
 * The last 64 KiB, not just the end record's few bytes: iortcw's unzip code looks for a Zip64
 * end record's locator back through the last 0xffff bytes of every archive
 * (unz64local_SearchCentralDir64, in chunks of 1,028 bytes, stopping only at a locator), so the
 * game itself reads that much of each archive, and so does a check that reads as it reads. */

#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

enum { kTail = 65536, kMaxArena = 8192 };

static unsigned get16(const unsigned char* p) {
    return p[0] | (unsigned)p[1] << 8;
}

static uint32_t get32(const unsigned char* p) {
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static int byName(const void* a, const void* b) {
    return strcasecmp(*(char* const*)a, *(char* const*)b);
}

static int endsWith(const char* name, size_t length, const char* end) {
    const size_t n = strlen(end);
    return length >= n && strncasecmp(name + length - n, end, n) == 0;
}

static z_stream inflater;
static unsigned char* entry;
static size_t entrySize;
static unsigned char text[kMaxArena];

/* Reads and inflates the entry whose local header is at `offset`. */
static void readArena(int fd, uint32_t offset, uint32_t packed, size_t nameLength) {
    const size_t want = 30 + nameLength + packed + 64; /* room for a short extra field */
    if (want > entrySize) {
        entry = realloc(entry, want);
        entrySize = want;
    }
    ssize_t got = pread(fd, entry, want, offset);
    if (got < 30) {
        return;
    }
    const size_t start = 30 + get16(entry + 26) + get16(entry + 28);
    if (start + packed > (size_t)got) {
        if (start + packed > entrySize) {
            entry = realloc(entry, start + packed);
            entrySize = start + packed;
        }
        got = pread(fd, entry, start + packed, offset);
        if (got < (ssize_t)(start + packed)) {
            return;
        }
    }
    inflateReset(&inflater);
    inflater.next_in = entry + start;
    inflater.avail_in = packed;
    inflater.next_out = text;
    inflater.avail_out = sizeof text;
    inflate(&inflater, Z_FINISH);
}

static void readArchive(int folder, const char* name) {
    static unsigned char* directory;
    static size_t directorySize;
    static unsigned char tail[kTail];
    const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || status.st_size < 22) {
        close(fd);
        return;
    }
    const size_t size = (size_t)status.st_size;
    const size_t tailSize = size < kTail ? size : kTail;
    const size_t tailStart = size - tailSize;
    if (pread(fd, tail, tailSize, (off_t)tailStart) != (ssize_t)tailSize) {
        close(fd);
        return;
    }
    size_t end = tailSize - 22 + 1;
    while (end-- > 0 && get32(tail + end) != 0x06054b50) {
    }
    if (end == (size_t)-1) {
        close(fd);
        return;
    }
    const size_t count = get16(tail + end + 10);
    const size_t length = get32(tail + end + 12);
    const size_t offset = get32(tail + end + 16);
    const unsigned char* records;
    if (offset >= tailStart) {
        records = tail + (offset - tailStart);
    } else {
        if (length > directorySize) {
            directory = realloc(directory, length);
            directorySize = length;
        }
        if (pread(fd, directory, length, (off_t)offset) != (ssize_t)length) {
            close(fd);
            return;
        }
        records = directory;
    }
    const unsigned char* at = records;
    for (size_t i = 0; i < count && at + 46 <= records + length; ++i) {
        const size_t nameLength = get16(at + 28);
        const char* entryName = (const char*)at + 46;
        if (nameLength > 8 && strncasecmp(entryName, "scripts/", 8) == 0 &&
            endsWith(entryName, nameLength, ".arena") && get16(at + 10) == 8) {
            readArena(fd, get32(at + 42), get32(at + 20), nameLength);
        }
        at += 46 + nameLength + get16(at + 30) + get16(at + 32);
    }
    close(fd);
}

int main(void) {
    DIR* listing = opendir(".");
    if (listing == NULL) {
        return 1;
    }
    char** names = NULL;
    size_t count = 0, room = 0;
    for (const struct dirent* found; (found = readdir(listing)) != NULL;) {
        if (found->d_type == DT_REG && endsWith(found->d_name, strlen(found->d_name), ".pk3")) {
            if (count == room) {
                room = room ? room * 2 : 256;
                names = realloc(names, room * sizeof *names);
            }
            names[count++] = strdup(found->d_name);
        }
    }
    qsort(names, count, sizeof *names, byName);
    inflateInit2(&inflater, -MAX_WBITS);
    for (size_t i = count; i-- > 0;) {
        readArchive(dirfd(listing), names[i]);
    }
    closedir(listing);
    return 0;
}
