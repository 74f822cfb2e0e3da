// console_host: runs a program on a console of its own, the way Explorer starts a console program
// for the files dropped on it, and shows what a person would see there. The console is a pseudo
// console this program hosts without being on it, so the program started is the only process on
// its console, as under Explorer; `console_host cmd /c PROGRAM ...` puts a command prompt on it as
// well. Prints the console's text in UTF-8 without the terminal's control sequences; when it
// shows "Press any key to close this window." a key is pressed and "console_host: pressed a key"
// printed. Exits with the program's exit status, or 124 when it has not ended within 60 seconds.
// Usage: console_host PROGRAM [ARGUMENTS...]

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::string_view kPrompt = "Press any key to close this window.";

std::wstring commandLine(int argc, wchar_t** argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (!line.empty()) {
            line += L' ';
        }
        // The test's paths hold no quotes; cmd /c reads an unquoted line as it is.
        line += argument.find(L' ') == std::wstring::npos ? argument : L'"' + argument + L'"';
    }
    return line;
}

/// The text without the terminal's control sequences (CSI, OSC and the two-byte ones).
std::string withoutControlSequences(const std::string& shown) {
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\x1b') {
            text += shown[i];
            continue;
        }
        if (i + 1 >= shown.size()) {
            break;
        }
        const char kind = shown[++i];
        if (kind == '[') {
            while (i + 1 < shown.size() && !(shown[i + 1] >= 0x40 && shown[i + 1] <= 0x7e)) {
                ++i;
            }
            ++i; // the final byte
        } else if (kind == ']') {
            while (i + 1 < shown.size() && shown[i + 1] != '\a' && shown[i + 1] != '\x1b') {
                ++i;
            }
            ++i;
        }
    }
    return text;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: console_host PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!CreatePipe(&inputRead, &inputWrite, nullptr, 0) ||
        !CreatePipe(&outputRead, &outputWrite, nullptr, 0)) {
        std::fputs("console_host: no pipes\n", stderr);
        return 2;
    }
    // Wide enough that no line of a report wraps.
    HPCON console = nullptr;
    if (FAILED(CreatePseudoConsole({300, 50}, inputRead, outputWrite, 0, &console))) {
        std::fputs("console_host: no pseudo console\n", stderr);
        return 2;
    }
    CloseHandle(inputRead);
    CloseHandle(outputWrite);

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributes(size, '\0');
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    InitializeProcThreadAttributeList(list, 1, 0, &size);
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console,
                              sizeof(console), nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    // No standard handles of this program's: the started one gets the console's.
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.lpAttributeList = list;
    std::wstring line = commandLine(argc, argv);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                        nullptr, nullptr, &startup.StartupInfo, &started)) {
        std::fprintf(stderr, "console_host: cannot start the program (error %lu)\n",
                     GetLastError());
        return 2;
    }
    CloseHandle(started.hThread);

    std::mutex guard;
    std::string shown;
    std::thread reader([&] {
        char piece[4096];
        DWORD got = 0;
        while (ReadFile(outputRead, piece, sizeof(piece), &got, nullptr) && got > 0) {
            const std::lock_guard<std::mutex> lock(guard);
            shown.append(piece, got);
        }
    });

    bool pressed = false;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = WaitForSingleObject(started.hProcess, 50) == WAIT_OBJECT_0;
        if (!ended && !pressed) {
            const std::lock_guard<std::mutex> lock(guard);
            if (withoutControlSequences(shown).find(kPrompt) != std::string::npos) {
                DWORD written = 0;
                pressed = WriteFile(inputWrite, "x", 1, &written, nullptr) && written == 1;
            }
        }
    }
    DWORD status = 124;
    if (ended) {
        GetExitCodeProcess(started.hProcess, &status);
    } else {
        TerminateProcess(started.hProcess, 124);
    }
    ClosePseudoConsole(console);
    reader.join();

    const std::string text = withoutControlSequences(shown);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::printf("\n");
    if (pressed) {
        std::printf("console_host: pressed a key\n");
    }
    if (!ended) {
        std::printf("console_host: the program had not ended after 60 seconds\n");
    }
    return static_cast<int>(status);
}
