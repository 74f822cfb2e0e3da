/*
 * Turns wide program arguments into UTF-8 strings and builds an array of C strings pointing into
 * them.
 */
#include "cli/utf8_arguments.hpp"

#include <string_view>

#include <windows.h>

namespace cli {
namespace {

std::string toUtf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int wideLength = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace

Utf8Arguments::Utf8Arguments(int argc, const wchar_t* const* argv) {
    for (int i = 0; i < argc; ++i) {
        arguments_.push_back(toUtf8(argv[i]));
    }
    // A second loop, once all strings are in place: a growing vector moves its strings, and short
    // ones may carry their characters inside them.
    for (const auto& argument : arguments_) {
        values_.push_back(argument.c_str());
    }
}

} // namespace cli
