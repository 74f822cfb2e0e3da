/*
 * Picks, for standard output and standard error separately, between the stream buffer std::cout or
 * std::cerr already has and one that converts UTF-8 to UTF-16 for a console. Text printed to a
 * console stream gathers in a ConsoleBuffer's array, moves on to its pending string at each sync,
 * and leaves from there through WriteConsoleW, or through WriteFile once bytes are asked for. The
 * constructor decides the route once, and the destructor flushes before it lets go of buffers and
 * handles. The final pause relies on the same console handle, so redirected output never waits.
 */
#include "cli/windows_console.hpp"

#include "base/utf8.hpp"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>

namespace cli {
namespace {

/// The console behind standard handle `which`, or null where it is a pipe, a file or nothing.
/// A standard handle left empty on a console is the console's own, as Windows hands it to a
/// program that was given none (Wine leaves those of a pseudo console empty).
HANDLE consoleFor(DWORD which, bool& opened) {
    // Set only when CONOUT$ is opened here, which tells the caller that the handle is its own to
    // close; one from GetStdHandle is not.
    opened = false;
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        // GetConsoleMode succeeds on console handles only, so its failure marks a pipe or a file.
        return GetConsoleMode(handle, &mode) ? handle : nullptr;
    }
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    opened = true;
    return console;
}

// Asking changes the console's mode: the flag is added to those already set, and a console that
// refuses it gets no colour.
bool showsColour(HANDLE console) {
    DWORD mode = 0;
    return console != nullptr && GetConsoleMode(console, &mode) &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

/// Writes to a console: UTF-8 text as UTF-16 through WriteConsoleW, or bytes as they are once
/// asked for.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { resetPutArea(); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
    ~ConsoleBuffer() override {
        sync();
        // What sync() left is a sequence that never got its last bytes; it is written all the
        // same, so that nothing printed vanishes silently.
        if (!pending_.empty()) {
            writeText(pending_);
        }
    }

    void takeBytesAsTheyAre() {
        // Text gathered so far must go out as UTF-16 before the switch, or it would be written as
        // raw bytes.
        sync();
        raw_ = true;
    }

  protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        // The array is empty again after sync(), so there is room for the character that did not
        // fit.
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        pending_.append(pbase(), pptr());
        resetPutArea();
        // A character can straddle two syncs: if the array ends on C3 of "é" (C3 A9), that byte
        // stays in pending_ until A9 follows. Raw bytes need no such wait.
        const std::size_t whole =
            raw_ ? pending_.size() : base::utf8::wholeSequencesLength(pending_);
        const std::string_view ready = std::string_view(pending_).substr(0, whole);
        const bool written = raw_ ? writeBytes(ready) : writeText(ready);
        pending_.erase(0, whole);
        return written ? 0 : -1;
    }

  private:
    void resetPutArea() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    bool writeText(std::string_view utf8) const {
        // MultiByteToWideChar fails on a length of zero, and an empty sync is no error.
        if (utf8.empty()) {
            return true;
        }
        const int size = static_cast<int>(utf8.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
        // In pieces a console of any age takes at once, never splitting a surrogate pair.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t end = std::min(wide.size(), at + kPiece);
            // With a high surrogate at index 8191, the first piece ends at 8191 and the pair opens
            // the next one.
            if (end < wide.size() && IS_HIGH_SURROGATE(wide[end - 1])) {
                --end;
            }
            // A call may take less than it was offered, so the loop moves on by what was written;
            // zero counts as failure, since it would otherwise repeat forever.
            DWORD written = 0;
            if (!WriteConsoleW(console_, wide.data() + at, static_cast<DWORD>(end - at), &written,
                               nullptr) ||
                written == 0) {
                return false;
            }
            at += written;
        }
        return true;
    }

    bool writeBytes(std::string_view bytes) const {
        for (std::size_t at = 0; at < bytes.size();) {
            DWORD written = 0;
            if (!WriteFile(console_, bytes.data() + at, static_cast<DWORD>(bytes.size() - at),
                           &written, nullptr) ||
                written == 0) {
                return false;
            }
            at += written;
        }
        return true;
    }

    HANDLE console_;
    std::array<char, 4096> buffer_{};
    std::string pending_;
    bool raw_ = false;
};

bool isModifierKey(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
           key == VK_LWIN || key == VK_RWIN;
}

void waitForKey(HANDLE input) {
    INPUT_RECORD record;
    DWORD read = 0;
    // Key releases, mouse and window events are read and dropped; a failed read ends the wait too.
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
            return;
        }
    }
}

HANDLE openedOrNull(bool opened, HANDLE handle) {
    return opened ? handle : nullptr;
}

} // namespace

StandardStreams::StandardStreams() : out_(std::cout.rdbuf()), err_(std::cerr.rdbuf()) {
    bool outOpened = false;
    bool errOpened = false;
    outConsole_ = consoleFor(STD_OUTPUT_HANDLE, outOpened);
    errConsole_ = consoleFor(STD_ERROR_HANDLE, errOpened);
    ownedOut_ = openedOrNull(outOpened, outConsole_);
    ownedErr_ = openedOrNull(errOpened, errConsole_);
    if (outConsole_ != nullptr) {
        outBuffer_ = std::make_unique<ConsoleBuffer>(outConsole_);
        out_.rdbuf(outBuffer_.get());
    }
    if (errConsole_ != nullptr) {
        errBuffer_ = std::make_unique<ConsoleBuffer>(errConsole_);
        err_.rdbuf(errBuffer_.get());
    }
    // Each message at once, after what was reported before it, as on a terminal.
    err_.setf(std::ios::unitbuf);
    err_.tie(&out_);
    outColour_ = showsColour(outConsole_);
    errColour_ = showsColour(errConsole_);
}

StandardStreams::~StandardStreams() {
    out_.flush();
    err_.flush();
    // The streams let go of the buffers before these are destroyed, and the handles close last
    // because a ConsoleBuffer still writes in its destructor.
    out_.rdbuf(nullptr);
    err_.rdbuf(nullptr);
    outBuffer_.reset();
    errBuffer_.reset();
    for (const HANDLE owned : {ownedOut_, ownedErr_}) {
        if (owned != nullptr) {
            CloseHandle(owned);
        }
    }
}

void StandardStreams::makeOutBinary() {
    out_.flush();
    if (outBuffer_) {
        static_cast<ConsoleBuffer*>(outBuffer_.get())->takeBytesAsTheyAre();
    } else {
        // In text mode the C runtime would turn each "\n" into "\r\n", altering a file's bytes.
        _setmode(1, _O_BINARY);
    }
}

void StandardStreams::pauseWhenAloneOnConsole() {
    DWORD processes[2];
    // Room for two is enough: the call returns the number of processes even when they do not fit,
    // and 0 on failure, which also skips the pause.
    if (outConsole_ == nullptr || GetConsoleProcessList(processes, 2) != 1) {
        return;
    }
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return;
    }
    // A key pressed while the report was being written would close the window before it is read.
    FlushConsoleInputBuffer(input);
    out_ << "\nPress any key to close this window." << std::flush;
    waitForKey(input);
    CloseHandle(input);
}

} // namespace cli
