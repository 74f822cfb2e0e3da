#include "cli/game_install.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/ascii_case.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>

#include "base/utf8_path.hpp"
#endif

namespace cli {
namespace {

using Root = RegistryValue::Root;

/// The registry values that name the folder the game is installed in, the one that holds Main.
/// The game itself reads none of them: the retail build takes the folder it is started in
/// (Sys_DefaultInstallPath gives the working folder).
constexpr std::array kInstallValues{
    // The retail installer's key, as the tools of the field read it; a 32-bit installer's, so
    // in the 32-bit view first.
    RegistryValue{Root::localMachine, "SOFTWARE\\Activision\\Return to Castle Wolfenstein",
                  "InstallPath", true},
    RegistryValue{Root::localMachine, "SOFTWARE\\Activision\\Return to Castle Wolfenstein",
                  "InstallPath", false},
    // GOG's and Steam's own records of the game, which iortcw reads for its search path
    // (Sys_GogPath with GOGPATH_ID, Sys_SteamPath with STEAMPATH_APPID 9010), in the 32-bit
    // view. Steam's names the game's folder in whichever of its libraries the game is.
    RegistryValue{Root::localMachine, "SOFTWARE\\GOG.com\\Games\\1441704976", "PATH", true},
    RegistryValue{Root::localMachine,
                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 9010",
                  "InstallLocation", true},
};

/// The registry values that name Steam's own folder, whose library holds the game under
/// kSteamGameFolder: the user's SteamPath, and InstallPath where it is missing (Sys_SteamPath
/// reads both), then the machine's record of Steam, which its installer keeps in the 32-bit view.
constexpr std::array kSteamValues{
    RegistryValue{Root::currentUser, "Software\\Valve\\Steam", "SteamPath", false},
    RegistryValue{Root::currentUser, "Software\\Valve\\Steam", "InstallPath", false},
    RegistryValue{Root::localMachine, "SOFTWARE\\Valve\\Steam", "InstallPath", true},
};

/// The game's folder in a Steam library (STEAMPATH_NAME).
constexpr std::string_view kSteamGameFolder = "\\steamapps\\common\\Return To Castle Wolfenstein";
/// The retail installer's folder below Program Files.
constexpr std::string_view kRetailFolder = "\\Return to Castle Wolfenstein";
/// The game folder of an install (BASEGAME; the retail install spells it Main).
constexpr std::string_view kWindowsGameFolder = "\\Main";

/// A Windows path with `\` alone and no separator at its end: Steam writes its own with `/`.
std::string windowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 1 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

/// The library folders a Steam folder's steamapps\libraryfolders.vdf names, in its order. The
/// file is Steam's KeyValues text (what is known of Steam's own format, not of the game):
/// quoted strings, in which `\\` stands for a backslash, and braces around the keys of a block.
/// Each library is a block whose "path" is its folder, or in the file of an older Steam a
/// numbered key of the top block whose value is the folder.
std::vector<std::string> steamLibraries(std::string_view vdf) {
    struct Token {
        bool quoted = false;
        std::string text; // a quoted string's text, or the brace
    };
    std::vector<Token> tokens;
    for (std::size_t at = 0; at < vdf.size(); ++at) {
        const char c = vdf[at];
        if (c == '{' || c == '}') {
            tokens.push_back({false, std::string(1, c)});
        } else if (c == '/' && at + 1 < vdf.size() && vdf[at + 1] == '/') {
            at = std::min(vdf.find('\n', at), vdf.size());
        } else if (c == '"') {
            std::string text;
            for (++at; at < vdf.size() && vdf[at] != '"'; ++at) {
                if (vdf[at] == '\\' && at + 1 < vdf.size()) {
                    ++at;
                }
                text += vdf[at];
            }
            tokens.push_back({true, std::move(text)});
        }
    }
    std::vector<std::string> libraries;
    int depth = 0;
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        const auto& token = tokens[at];
        if (!token.quoted) {
            depth += token.text == "{" ? 1 : -1;
            continue;
        }
        if (at + 1 == tokens.size() || !tokens[at + 1].quoted) {
            continue; // a block's name
        }
        const auto& value = tokens[++at].text;
        const bool numbered =
            !token.text.empty() && std::all_of(token.text.begin(), token.text.end(),
                                               [](char d) { return d >= '0' && d <= '9'; });
        if (base::equalsIgnoringCase(token.text, "path") || (depth == 1 && numbered)) {
            libraries.push_back(value);
        }
    }
    return libraries;
}

class FolderList {
  public:
    explicit FolderList(HostSystem system) : system_(system) {}

    void add(std::string folder) {
        if (folder.empty()) {
            return;
        }
        const bool windows = system_ == HostSystem::windows;
        if (windows) {
            folder = windowsPath(std::move(folder));
        }
        const bool known = std::any_of(folders_.begin(), folders_.end(), [&](const auto& other) {
            return windows ? base::equalsIgnoringCase(other, folder) : other == folder;
        });
        if (!known) {
            folders_.push_back(std::move(folder));
        }
    }

    std::vector<std::string> take() { return std::move(folders_); }

  private:
    HostSystem system_;
    std::vector<std::string> folders_;
};

} // namespace

std::vector<std::string> installedGameFolders(HostSystem system, const InstallLookups& lookups) {
    FolderList folders(system);
    const auto variable = [&](std::string_view name) {
        auto value = lookups.variable ? lookups.variable(name) : std::nullopt;
        return value && !value->empty() ? value : std::nullopt;
    };
    const auto registry = [&](const RegistryValue& value) {
        auto found = lookups.registry ? lookups.registry(value) : std::nullopt;
        return found && !found->empty() ? found : std::nullopt;
    };
    if (const auto given = variable("RTCW_GAME_DIR")) {
        folders.add(*given);
    }
    if (system == HostSystem::posix) {
        if (const auto home = variable("HOME")) {
            folders.add(*home + "/.wolf/main");
        }
        folders.add("/usr/local/games/wolfenstein/main");
        return folders.take();
    }
    for (const auto& value : kInstallValues) {
        if (const auto install = registry(value)) {
            folders.add(windowsPath(*install) + std::string(kWindowsGameFolder));
        }
    }
    const auto addSteamLibrary = [&](const std::string& library) {
        folders.add(windowsPath(library) + std::string(kSteamGameFolder) +
                    std::string(kWindowsGameFolder));
    };
    for (const auto& value : kSteamValues) {
        if (const auto steam = registry(value)) {
            addSteamLibrary(*steam);
            const auto vdf =
                lookups.readFile
                    ? lookups.readFile(windowsPath(*steam) + "\\steamapps\\libraryfolders.vdf")
                    : std::nullopt;
            for (const auto& library : vdf ? steamLibraries(*vdf) : std::vector<std::string>()) {
                addSteamLibrary(library);
            }
        }
    }
    // Where the installers put the game when asked nothing: the retail one in Program Files,
    // Steam its library in its own folder there.
    for (const std::string_view name : {"ProgramFiles(x86)", "ProgramFiles"}) {
        if (const auto programs = variable(name)) {
            const auto base = windowsPath(*programs);
            folders.add(base + std::string(kRetailFolder) + std::string(kWindowsGameFolder));
            folders.add(base + "\\Steam" + std::string(kSteamGameFolder) +
                        std::string(kWindowsGameFolder));
        }
    }
    return folders.take();
}

#ifdef _WIN32

namespace {

std::wstring wide(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

std::optional<std::string> environmentVariable(std::string_view name) {
    const wchar_t* value = _wgetenv(wide(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return base::displayPath(std::filesystem::path(value));
}

std::optional<std::string> registryString(const RegistryValue& value) {
    const HKEY root = value.root == Root::localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, wide(value.key).c_str(), 0,
                      KEY_QUERY_VALUE | (value.view32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY),
                      &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const auto name = wide(value.name);
    // A REG_EXPAND_SZ value comes back expanded; the size includes the end and may grow
    // between the two calls, so the second is asked again while it does.
    std::wstring text;
    DWORD bytes = 0;
    LSTATUS status =
        RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        text.resize(bytes / sizeof(wchar_t) + 1);
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status =
            RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            break;
        }
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(std::wcslen(text.c_str()));
    return base::displayPath(std::filesystem::path(text));
}

/// The file's first bytes, up to more than Steam's list of libraries ever takes.
std::optional<std::string> smallFile(const std::string& path) {
    constexpr std::size_t kMostBytes = 1 << 20;
    std::ifstream file(base::pathFromUtf8(path), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes(kMostBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

} // namespace

InstallLookups systemInstallLookups() {
    return {environmentVariable, registryString, smallFile};
}

#else

InstallLookups systemInstallLookups() {
    return {[](std::string_view name) -> std::optional<std::string> {
                const char* value = std::getenv(std::string(name).c_str());
                return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            },
            nullptr, nullptr};
}

#endif

} // namespace cli
