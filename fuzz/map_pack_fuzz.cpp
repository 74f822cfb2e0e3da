// libFuzzer target: the whole planning of a map's pk3 over a root held in memory. The input is
// cut at each "\n%%\n" into the files of a small root - the map's .bsp, two shader scripts, a
// model, the game's list of sound scripts and one sound script, the map's script - and the map
// is followed through all of them, for pack and for check. Any bytes must give a plan and
// findings and nothing else: no crash, no undefined behaviour, no hang, and a file the plan names
// as packed is one of the root's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "game/game_folder_files.hpp"
#include "game/game_paths.hpp"
#include "game/map_pack.hpp"

namespace {

/// The root's files in the order the input's parts fill them.
constexpr const char* kNames[] = {
    "maps/m.bsp",    "scripts/a.shader",           "scripts/b.shader",
    "models/x.md3",  "sound/scripts/filelist.txt", "sound/scripts/w.sounds",
    "maps/m.script", "textures/a/b.tga",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> bytes; // by name
    std::size_t start = 0;
    for (const auto* name : kNames) {
        if (start > input.size()) {
            break;
        }
        const auto end = std::min(input.find("\n%%\n", start), input.size());
        bytes[name] = std::string(input.substr(start, end - start));
        start = end + 4;
    }
    for (const auto use : {game::MapUse::pack, game::MapUse::check}) {
        game::GameFolderFiles::Loose loose;
        for (const auto& [name, content] : bytes) {
            loose.files[game::paths::pathKey(name)] = name;
        }
        loose.read = [&bytes](const std::string& name, std::size_t limit) -> pk3::EntryBytes {
            const auto& content = bytes.at(name);
            if (content.size() > limit) {
                return {{},
                        pk3::ArchiveProblem{pk3::ArchiveFault::systemReading, 0,
                                            "larger than the limit"}};
            }
            return {content, {}};
        };
        game::GameFolderFiles files({}, std::move(loose));
        const auto view = files.mapView("m", std::nullopt);
        const auto plan = game::planMapPack("m", *view, use);
        for (const auto& file : plan.packed) {
            if (bytes.find(file.from.name) == bytes.end()) {
                std::abort(); // packed what the root does not hold
            }
        }
        for (const auto& found : plan.findings) {
            if (found.diagnostic.message.empty()) {
                std::abort(); // a finding that says nothing
            }
        }
    }
    return 0;
}
