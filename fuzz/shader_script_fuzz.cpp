// libFuzzer target: any text at all, read as a shader script and its first definitions read as
// the renderer reads them, and as a sound script and the list of them as the client reads those,
// must give names, references and findings and nothing else - no crash, no undefined behaviour,
// no hang, no read past the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/shader_script.hpp"
#include "game/sound_script.hpp"

namespace {

/// A definition is read only when a map uses it: a few, as a map would ask for, not every name
/// the scan finds (each read may run to the end of a text whose braces never close).
constexpr std::size_t kDefinitionsRead = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ShaderScript script(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& finding : script.findings()) {
        if (finding.message.empty() || finding.code != "AR404") {
            std::abort();
        }
    }
    const auto& names = script.names();
    for (std::size_t index = 0; index < names.size() && index < kDefinitionsRead; ++index) {
        const auto definition = script.definition(index);
        if (definition.name != names[index] || definition.line != script.lineOf(index)) {
            std::abort();
        }
        for (const auto& reference : definition.references) {
            if (reference.name.size() > size + 8) { // a sky box's name gains "_rt.tga"
                std::abort();
            }
        }
    }
    (void)game::shaderKey(names.empty() ? std::string() : names.front());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& sound : game::readSoundScript(text)) {
        for (const auto& file : sound.files) {
            if (file.size() > size) {
                std::abort();
            }
        }
    }
    if (game::soundScriptFiles(text).size() > size) {
        std::abort();
    }
    return 0;
}
