// rtcw-arena: writes and checks arena files from the command line.

#include <cstdlib>
#include <iostream>

#include "cli/command_line.hpp"

#ifdef _WIN32
#include "cli/utf8_arguments.hpp"

int wmain(int argc, wchar_t** argv) {
    const cli::Utf8Arguments arguments(argc, argv);
    return cli::runCommandLine(arguments.count(), arguments.values(), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
#ifdef __GLIBC__
    // libzip turns the date of every archive entry into a time_t with mktime(), and glibc, with
    // TZ unset, looks at /etc/localtime again on each call: one stat() per entry, half the time
    // of a check over archives. TZ naming that same file keeps the zone and drops the lookups.
    setenv("TZ", ":/etc/localtime", 0);
#endif
    // The streams keep buffers of their own instead of passing every piece through stdio: a
    // check prints a line for most files of a large folder.
    std::ios::sync_with_stdio(false);
    return cli::runCommandLine(argc, argv, std::cout, std::cerr);
}
#endif
