#pragma once
// rtcw-arena on a Windows console. The console shows text in its own code page (437 or 850 on
// most systems), so UTF-8 bytes written there come out garbled: on a console the text goes out as
// UTF-16 through WriteConsoleW, while a pipe or a file still gets the UTF-8 bytes. And a run that
// has its console to itself (Explorer started it for files dropped on it, or a double click) waits
// for a key before the console window closes with the report in it.

#include <memory>
#include <ostream>
#include <streambuf>

#include <windows.h>

namespace cli {

/// Standard output and standard error as the program writes them.
class StandardStreams {
  public:
    StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;
    ~StandardStreams();

    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }
    /// The stream is a console that shows colour: one with virtual terminal processing, which
    /// Windows' console gives only once asked for it.
    bool outShowsColour() const { return outColour_; }
    bool errShowsColour() const { return errColour_; }
    /// From here on standard output takes bytes as they are (a file's bytes written there).
    void makeOutBinary();

    /// When no other process shares the console and the report went to it, ends with "Press any
    /// key to close this window." and waits for a key. From a command prompt the prompt's own
    /// process shares the console, and nothing waits.
    void pauseWhenAloneOnConsole();

  private:
    HANDLE outConsole_ = nullptr; // null where the stream is no console
    HANDLE errConsole_ = nullptr;
    HANDLE ownedOut_ = nullptr; // a console handle of our own opening, closed at the end
    HANDLE ownedErr_ = nullptr;
    std::unique_ptr<std::streambuf> outBuffer_;
    std::unique_ptr<std::streambuf> errBuffer_;
    std::ostream out_;
    std::ostream err_;
    bool outColour_ = false;
    bool errColour_ = false;
};

} // namespace cli
