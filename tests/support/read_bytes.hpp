#pragma once
// A whole file's bytes, for the tests and the benchmarks.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

/// Every byte of the file; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testsupport
