/* floor_write: the least any writer of an arena file does, and nothing more: the floor
 * `rtcw-arena write FILE` is held against. It opens the file, cut to nothing (open with
 * O_TRUNC), writes the arena file's bytes in one write and closes it: floor_write FILE. */

#include <fcntl.h>
#include <unistd.h>

static const char kArena[] = "{\r\nmap\t\t\t\"beach\"\r\nlongname\t\t\"Beach Landing\"\r\n"
                             "type\t\t\t\"wolfmp \"\r\ntimelimit\t\t10\r\naxisRespawnTime\t\t30\r\n"
                             "alliedRespawnTime\t30\r\n}\r\n\r\n";

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const int file = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        return 1;
    }
    const ssize_t wrote = write(file, kArena, sizeof kArena - 1);
    return close(file) == 0 && wrote == (ssize_t)(sizeof kArena - 1) ? 0 : 1;
}
