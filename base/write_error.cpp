/*
 * Builds the exception's text with the path escaped for display, while path() keeps the original
 * and the reason goes in unescaped.
 */
#include "base/write_error.hpp"

#include "base/display_text.hpp"
#include "base/utf8_path.hpp"

namespace base {

WriteError::WriteError(const std::filesystem::path& path, const std::string& reason,
                       std::error_code systemError)
    : std::runtime_error("cannot write " + displayText(displayPath(path)) + ": " + reason),
      path_(path), reason_(reason), systemError_(systemError) {}

} // namespace base
