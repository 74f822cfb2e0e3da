/* floor_arena: the least any check of a folder tree of arena files does, and nothing more: the
 * floor `rtcw-arena check .` is held against. Each folder is opened (openat, relative to the
 * one above) and listed (getdents); each `.arena` file in it is opened (openat), its kind and
 * size taken (fstat: a file swapped for a FIFO since the listing is not to be read), read up to
 * the game's limit of 8,192 bytes (read) and closed, and one report line naming it is printed
 * (buffered, as a check prints a finding for most files of a large folder); then its subfolders
 * are walked the same way. Nothing is checked or kept. Run it in the folder: floor_arena (no
 * arguments). */

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kMaxArena = 8192, kListing = 32768 };

struct linux_dirent64 {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

static char listing[kListing];
static char text[kMaxArena];
/* The folder's path from the top, for the report lines. */
static char* path;
static size_t pathUsed, pathRoom;

static void extendPath(const char* name) {
    const size_t n = strlen(name);
    if (pathUsed + n + 2 > pathRoom) {
        pathRoom = (pathUsed + n + 2) * 2;
        path = realloc(path, pathRoom);
    }
    path[pathUsed++] = '/';
    memcpy(path + pathUsed, name, n + 1);
    pathUsed += n;
}
/* The names of subfolders still to walk, one after the other, kept across the levels. */
static char* pending;
static size_t pendingUsed, pendingRoom;

static int isArena(const char* name) {
    const size_t n = strlen(name);
    return n >= 6 && strcasecmp(name + n - 6, ".arena") == 0;
}

static void walk(int folder) {
    const size_t mine = pendingUsed;
    for (;;) {
        const long got = syscall(SYS_getdents64, folder, listing, sizeof listing);
        if (got <= 0) {
            break;
        }
        for (long at = 0; at < got;) {
            const struct linux_dirent64* entry = (const void*)(listing + at);
            at += entry->d_reclen;
            if (entry->d_type == DT_REG && isArena(entry->d_name)) {
                const int file = openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC);
                if (file >= 0) {
                    struct stat status;
                    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                        read(file, text, sizeof text) < 0) {
                        text[0] = 0;
                    }
                    close(file);
                    printf("%s/%s:1:1: error: the game keeps 64 arenas at most across its files "
                           "(64 before this one); it reads no more from this file [AR110]\n",
                           path, entry->d_name);
                }
            } else if (entry->d_type == DT_DIR && strcmp(entry->d_name, ".") != 0 &&
                       strcmp(entry->d_name, "..") != 0) {
                const size_t n = strlen(entry->d_name) + 1;
                if (pendingUsed + n > pendingRoom) {
                    pendingRoom = (pendingUsed + n) * 2;
                    pending = realloc(pending, pendingRoom);
                }
                memcpy(pending + pendingUsed, entry->d_name, n);
                pendingUsed += n;
            }
        }
    }
    const size_t pathMine = pathUsed;
    for (size_t at = mine; at < pendingUsed; at += strlen(pending + at) + 1) {
        const int below = openat(folder, pending + at, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (below >= 0) {
            extendPath(pending + at);
            walk(below);
            pathUsed = pathMine;
            path[pathUsed] = 0;
        }
    }
    pendingUsed = mine;
    close(folder);
}

int main(void) {
    /* A tree thousands of folders deep keeps one descriptor open a level. */
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const int top = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        return 1;
    }
    path = malloc(pathRoom = 4096);
    strcpy(path, ".");
    pathUsed = 1;
    walk(top);
    return fflush(stdout) == 0 ? 0 : 1;
}
