#pragma once
// The program's arguments in UTF-8 on Windows. main() would get them in the ANSI code page, which
// cannot hold most names outside it (a folder named in Chinese on an English system, say); the
// wide ones wmain() gets are whole.

#include <string>
#include <vector>

namespace cli {

/// wmain()'s arguments in UTF-8, with an argv-like array pointing into them.
class Utf8Arguments {
  public:
    Utf8Arguments(int argc, const wchar_t* const* argv);
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }

  private:
    std::vector<std::string> arguments_;
    std::vector<const char*> values_;
};

} // namespace cli
