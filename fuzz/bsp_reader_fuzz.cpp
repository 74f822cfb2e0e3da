// libFuzzer target: any bytes at all, read as a map's .bsp and its entity text followed for the
// files it names, must give contents or findings and nothing else - no crash, no undefined
// behaviour, no hang, no read past the bytes, no room beyond what they hold - and a file that is
// refused must say why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/bsp_reader.hpp"
#include "game/map_entities.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = game::readBsp(bytes);
    if (read.loads && !read.findings.empty()) {
        std::abort(); // a map the game loads has nothing wrong with it
    }
    if (!read.contents) {
        if (read.findings.empty() || read.findings.front().message.empty()) {
            std::abort(); // refused without a word
        }
        return 0;
    }
    for (const auto index : read.contents->drawnShaders) {
        if (index >= read.contents->shaders.size()) {
            std::abort();
        }
    }
    if (read.contents->entities.size() > size) {
        std::abort();
    }
    const auto entities = game::readMapEntities(read.contents->entities);
    for (const auto& reference : game::entityReferences(entities.entities)) {
        if (reference.name.empty()) {
            std::abort();
        }
    }
    return 0;
}
