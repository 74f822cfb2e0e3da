// rtcw-arena: writes and checks arena files from the command line.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/game_install.hpp"

#ifdef _WIN32
#include "cli/dropped_paths.hpp"
#include "cli/utf8_arguments.hpp"
#include "cli/windows_console.hpp"
#else
#include <unistd.h>
#endif

namespace {

bool noColorSet() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

bool dumbTerminal() {
    const char* value = std::getenv("TERM");
    return value != nullptr && std::string_view(value) == "dumb";
}

std::optional<std::string> sourceDateEpoch() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> gameFolders() {
#ifdef _WIN32
    constexpr auto system = cli::HostSystem::windows;
#else
    constexpr auto system = cli::HostSystem::posix;
#endif
    return cli::installedGameFolders(system, cli::systemInstallLookups());
}

#ifdef _WIN32
// makeOutBinary is a plain function; it reaches the streams of the one run through here.
cli::StandardStreams* standardStreams = nullptr;

cli::ProgramEnvironment environment(const cli::StandardStreams& streams) {
    cli::ProgramEnvironment found;
    found.outIsTerminal = streams.outShowsColour();
    found.errIsTerminal = streams.errShowsColour();
    found.noColorSet = noColorSet();
    found.dumbTerminal = dumbTerminal();
    found.makeOutBinary = [] { standardStreams->makeOutBinary(); };
    found.sourceDateEpoch = sourceDateEpoch();
    found.gameFolders = gameFolders();
    return found;
}
#else
cli::ProgramEnvironment environment() {
    cli::ProgramEnvironment found;
    found.outIsTerminal = ::isatty(1) == 1;
    found.errIsTerminal = ::isatty(2) == 1;
    found.noColorSet = noColorSet();
    found.dumbTerminal = dumbTerminal();
    found.sourceDateEpoch = sourceDateEpoch();
    found.gameFolders = gameFolders();
    return found;
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    const cli::Utf8Arguments arguments(argc, argv);
    const auto given = cli::withCheckForDroppedPaths(arguments.count(), arguments.values());
    cli::StandardStreams streams;
    standardStreams = &streams;
    const int status = cli::runCommandLine(static_cast<int>(given.size()), given.data(),
                                           streams.out(), streams.err(), environment(streams));
    streams.pauseWhenAloneOnConsole();
    return status;
}
#else
int main(int argc, char** argv) {
    // The streams keep buffers of their own instead of passing every piece through stdio: a
    // check prints a line for most files of a large folder.
    std::ios::sync_with_stdio(false);
    return cli::runCommandLine(argc, argv, std::cout, std::cerr, environment());
}
#endif
