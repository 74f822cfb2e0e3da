/*
 * Recognises a command line of nothing but full Windows paths by the first three characters of its
 * arguments, without touching the file system.
 */
#include "cli/dropped_paths.hpp"

#include <string_view>

namespace cli {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

/// C:\... or \\server\...: what Explorer hands over, and never a command word or an option.
bool isFullWindowsPath(std::string_view argument) {
    const bool drive = argument.size() >= 3 &&
                       ((argument[0] >= 'A' && argument[0] <= 'Z') ||
                        (argument[0] >= 'a' && argument[0] <= 'z')) &&
                       argument[1] == ':' && isSeparator(argument[2]);
    const bool share = argument.size() >= 3 && isSeparator(argument[0]) &&
                       isSeparator(argument[1]) && !isSeparator(argument[2]);
    return drive || share;
}

} // namespace

std::vector<const char*> withCheckForDroppedPaths(int argc, const char* const* argv) {
    std::vector<const char*> arguments(argv, argv + argc);
    // False without arguments, which also keeps the insert position below valid.
    bool dropped = argc > 1;
    for (int i = 1; i < argc && dropped; ++i) {
        dropped = isFullWindowsPath(argv[i]);
    }
    if (dropped) {
        // The vector holds pointers, not copies: "check" is a literal, but the strings of `argv`
        // must outlive the result.
        arguments.insert(arguments.begin() + 1, "check");
    }
    return arguments;
}

} // namespace cli
