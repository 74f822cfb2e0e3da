// window_probe: lists the visible top-level windows of the desktop with their class, title and
// controls, one line each ("window CLASS TITLE", "  control CLASS TEXT"), for the end-to-end
// scripts to see through Windows' own eyes what the program shows: a common dialog's class and
// its file type box, or a message box that should not be there. Under each window a line
// "  frame STYLE EXSTYLE LEFT TOP RIGHT BOTTOM" gives its style bits (hexadecimal) and outer
// rectangle; the first line, "screen WIDTH HEIGHT", the screen's size, and the last,
// "foreground TITLE", the window that takes the keyboard. `window_probe clipboard` prints the
// text on Windows' clipboard instead, for a script to see when Wine has taken on what X's
// clipboard holds. `window_probe uia TITLE` prints what UI Automation, which screen readers read,
// says of the top-level window titled TITLE: "uia FRAMEWORK CONTROLTYPE AUTOMATIONID NAME".
// (Wine 8 reads a window's own element from the program's provider, but neither walks to its
// controls, UiaNavigate, nor finds the focused one, UiaNodeFromFocus.)

#include <windows.h>

#include <oleauto.h>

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

// UI Automation's flat client functions, as Microsoft documents them; MinGW-w64 declares them
// not, and has no import library for them, so they are looked up in uiautomationcore.dll.
DECLARE_HANDLE(UiaNode);
using NodeFromHandle = HRESULT(WINAPI*)(HWND, UiaNode*);
using GetPropertyValue = HRESULT(WINAPI*)(UiaNode, int, VARIANT*);
using NodeRelease = BOOL(WINAPI*)(UiaNode);
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kAutomationIdProperty = 30011;
constexpr int kFrameworkIdProperty = 30024;

template <typename Function> Function lookUp(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// What UI Automation says of the window titled `title`; false when it is not there or UI
// Automation has nothing to say.
bool printAutomationElement(const char* title) {
    const HWND window = FindWindowA(nullptr, title);
    const HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    if (window == nullptr || library == nullptr) {
        return false;
    }
    const auto fromHandle = lookUp<NodeFromHandle>(library, "UiaNodeFromHandle");
    const auto property = lookUp<GetPropertyValue>(library, "UiaGetPropertyValue");
    const auto release = lookUp<NodeRelease>(library, "UiaNodeRelease");
    UiaNode node = nullptr;
    if (fromHandle == nullptr || property == nullptr || release == nullptr ||
        FAILED(fromHandle(window, &node))) {
        return false;
    }
    const auto text = [&](int id) {
        VARIANT value;
        VariantInit(&value);
        std::string read = "-";
        if (SUCCEEDED(property(node, id, &value)) && value.vt == VT_BSTR) {
            read = utf8(value.bstrVal);
        } else if (value.vt == VT_I4) {
            read = std::to_string(value.lVal);
        }
        VariantClear(&value);
        return read;
    };
    std::printf("uia %s %s %s %s\n", text(kFrameworkIdProperty).c_str(),
                text(kControlTypeProperty).c_str(), text(kAutomationIdProperty).c_str(),
                text(kNameProperty).c_str());
    release(node);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "clipboard") {
        return printClipboard() ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "uia") {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        return printAutomationElement(argv[2]) ? 0 : 1;
    }
    std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EnumWindows(printWindow, 0);
    const HWND foreground = GetForegroundWindow();
    std::printf("foreground %s\n", foreground != nullptr ? windowText(foreground).c_str() : "");
    return 0;
}
