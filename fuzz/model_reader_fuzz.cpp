// libFuzzer target: any bytes at all, read as an .md3 or .mdc model, must give the shaders of
// its surfaces or a finding and nothing else - no crash, no undefined behaviour, no hang, no read
// past the bytes, no room beyond what they hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/model_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = game::readModel(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.loads != read.findings.empty()) {
        std::abort(); // a model is loaded without a word, or refused with one
    }
    // Each name is one 68-byte entry of the file, taken once.
    if (read.shaders.size() * 68 > size) {
        std::abort();
    }
    for (const auto& shader : read.shaders) {
        if (shader.empty() || shader.size() > 64) {
            std::abort();
        }
    }
    return 0;
}
