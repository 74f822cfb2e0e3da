// How long the text of one Create takes to build, encode and write.

#include "arena/arena.hpp"

#include <benchmark/benchmark.h>

#include "tests/support/beach_request.hpp"
#include "tests/support/read_bytes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// The request is built once, before the timed loop, so only composing is measured. DoNotOptimize
// keeps the compiler from dropping a result nobody reads.
void composeDefault(benchmark::State& state) {
    const auto request = testsupport::beachRequest("beach.arena");
    for (auto _ : state) {
        benchmark::DoNotOptimize(arena::composeArenaText(request));
    }
}
BENCHMARK(composeDefault);

void encodeLatinText(benchmark::State& state) {
    // The added line holds UTF-8 characters of two and three bytes, so the encoder has more than
    // ASCII to convert. The literal is split after \xA9 because the "b" that follows is a hex
    // digit and would be read as part of the escape.
    const std::string text = arena::composeArenaText(testsupport::beachRequest("plage.arena")) +
                             "longname\t\t\"D\xC3\xA9"
                             "barquement \xE2\x82\xAC \xC5\xA0\"\r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(arena::toAnsiCodePage(text));
    }
    // Throughput counts the UTF-8 bytes going in, not the encoded bytes coming out.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(encodeLatinText);

void composeAndWriteDefault(benchmark::State& state) {
    const auto target = std::filesystem::temp_directory_path() / "brenlow-bench-beach.arena";
    const auto request = testsupport::beachRequest(target);
    for (auto _ : state) {
        arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    }
    std::filesystem::remove(target);
}
BENCHMARK(composeAndWriteDefault);

// The floor of a Create: the bytes composeAndWriteDefault writes, to the same path, by one
// write() between open() and close(), with nothing composed or encoded.
void writeSameBytesOnce(benchmark::State& state) {
    const auto target = std::filesystem::temp_directory_path() / "brenlow-bench-beach.arena";
    const auto request = testsupport::beachRequest(target);
    // Written once by the real writer and read back, so the loop below writes exactly what that
    // writer leaves on disk.
    arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    const std::string bytes = testsupport::readBytes(target);
    for (auto _ : state) {
        const int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as a failure too.
        if (file < 0 || ::write(file, bytes.data(), bytes.size()) != std::ssize(bytes) ||
            ::close(file) != 0) {
            state.SkipWithError("cannot write the arena file");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    std::filesystem::remove(target);
}
BENCHMARK(writeSameBytesOnce);

} // namespace
