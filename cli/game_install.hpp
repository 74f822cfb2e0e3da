#pragma once
// Where the game is installed on this machine: the game folders (main/) `check` looks in for the
// game's own pk3s when a pk3 is checked outside one. The order is worked out from what the
// environment and, on Windows, the registry say, both handed in, so that it can be held to its
// order on any system.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// One string value of the Windows registry.
struct RegistryValue {
    enum class Root { localMachine, currentUser };
    Root root = Root::localMachine;
    std::string_view key;
    std::string_view name;
    /// The 32-bit programs' view of the key (below WOW6432Node on 64-bit Windows), where a 32-bit
    /// installer's keys are; otherwise the system's own.
    bool view32 = true;
};

/// What the search reads. Each gives nothing for what is unset or empty.
struct InstallLookups {
    /// An environment variable, as UTF-8.
    std::function<std::optional<std::string>(std::string_view name)> variable;
    /// A registry value, as UTF-8; null where the system has no registry.
    std::function<std::optional<std::string>(const RegistryValue&)> registry;
    /// The bytes of a small file named by a UTF-8 path; nothing where it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> readFile;
};

enum class HostSystem { posix, windows };

/// The game folders to look in, in turn, each once (on Windows letter case and `/` or `\` make no
/// difference):
/// - RTCW_GAME_DIR, when set;
/// - on Windows, the install folders the registry names: the retail installer's, GOG's, Steam's
///   for the game, then Steam's own library and the other libraries its libraryfolders.vdf
///   names; then the Return to Castle Wolfenstein folders of Program Files and of Steam there;
/// - elsewhere ~/.wolf/main (iortcw's own) and /usr/local/games/wolfenstein/main (id's Linux
///   installer's).
std::vector<std::string> installedGameFolders(HostSystem system, const InstallLookups& lookups);

/// The lookups of this process: its environment and, on Windows, the system's registry.
InstallLookups systemInstallLookups();

} // namespace cli
