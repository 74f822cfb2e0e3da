/*
 * Turns a zip compression method number into a short readable name.
 */
#include "pk3/zip_format.hpp"

namespace pk3::zip {

std::string methodName(int number) {
    switch (number) {
    case method::kDeflate64:
        return "Deflate64";
    case method::kBzip2:
        return "bzip2";
    case method::kLzma:
        return "LZMA";
    case method::kZstandard:
        return "Zstandard";
    case method::kXz:
        return "XZ";
    case method::kPpmd:
        return "PPMd";
    default:
        // Stored and deflated entries have no case above, so 8 gives "method 8".
        return "method " + std::to_string(number);
    }
}

} // namespace pk3::zip
