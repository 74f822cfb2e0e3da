// How long the text of one Create takes to build, encode and write.

#include "arena/arena.hpp"

#include <benchmark/benchmark.h>

#include "../tests/support/beach_request.hpp"

#include <filesystem>

namespace {

void composeDefault(benchmark::State& state) {
    const auto request = testsupport::beachRequest("beach.arena");
    for (auto _ : state) {
        benchmark::DoNotOptimize(arena::composeArenaText(request));
    }
}
BENCHMARK(composeDefault);

void encodeLatinText(benchmark::State& state) {
    const std::string text = arena::composeArenaText(testsupport::beachRequest("plage.arena")) +
                             "longname\t\t\"D\xC3\xA9"
                             "barquement \xE2\x82\xAC \xC5\xA0\"\r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(arena::toAnsiCodePage(text));
    }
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

} // namespace
