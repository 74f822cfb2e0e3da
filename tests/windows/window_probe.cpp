// window_probe: lists the visible top-level windows of the desktop with their class, title and
// controls, one line each ("window CLASS TITLE", "  control CLASS TEXT"), for the end-to-end
// scripts to see through Windows' own eyes what the program shows: a common dialog's class and
// its file type box, or a message box that should not be there. Under each window a line
// "  frame STYLE EXSTYLE LEFT TOP RIGHT BOTTOM" gives its style bits (hexadecimal) and outer
// rectangle; the first line, "screen WIDTH HEIGHT", the screen's size, and the last,
// "foreground TITLE", the window that takes the keyboard. `window_probe clipboard` prints the
// text on Windows' clipboard instead, for a script to see when Wine has taken on what X's
// clipboard holds.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

std::string windowText(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT, not GetWindowText, which does not read another process's controls.
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return utf8(text);
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    if (IsWindowVisible(control)) {
        std::printf("  control %s %s\n", className(control).c_str(), windowText(control).c_str());
    }
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        std::printf("window %s %s\n", className(window).c_str(), windowText(window).c_str());
        RECT outer = {};
        GetWindowRect(window, &outer);
        std::printf("  frame 0x%08lx 0x%08lx %ld %ld %ld %ld\n",
                    static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                    static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), outer.left,
                    outer.top, outer.right, outer.bottom);
        EnumChildWindows(window, printControl, 0);
    }
    return TRUE;
}

// The clipboard's text as UTF-8 without a line end; false when it holds none or another program
// has it open.
bool printClipboard() {
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    bool printed = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            std::fputs(utf8(text).c_str(), stdout);
            printed = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return printed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "clipboard") {
        return printClipboard() ? 0 : 1;
    }
    std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EnumWindows(printWindow, 0);
    const HWND foreground = GetForegroundWindow();
    std::printf("foreground %s\n", foreground != nullptr ? windowText(foreground).c_str() : "");
    return 0;
}
