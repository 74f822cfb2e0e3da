#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brenlow/version.hpp"

namespace {

// The resource types, by number: windows.h names them in the ANSI or the UTF-16 form only.
constexpr WORD kGroupIcon = 14; // RT_GROUP_ICON
constexpr WORD kManifest = 24;  // RT_MANIFEST

struct Program {
    const char* name; // the test's name for it
    const wchar_t* path;
    const wchar_t* file;
    const wchar_t* description;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

// The programs this build made, as the build names them.
std::vector<Program> builtPrograms() {
    std::vector<Program> programs;
#ifdef BRENLOW_UI_EXE
    programs.push_back(
        {"window_program", BRENLOW_UI_EXE, L"rtcw-brenlow.exe", L"RTCW Brenlow arena file maker"});
#endif
#ifdef BRENLOW_CLI_EXE
    programs.push_back({"command_line", BRENLOW_CLI_EXE, L"rtcw-arena.exe",
                        L"RTCW Brenlow arena file writer and checker"});
#endif
    return programs;
}

std::wstring widened(const char* text) {
    return {text, text + strlen(text)}; // ASCII
}

// Read from each built program's file, as Explorer's Properties and Windows' loader read it.
class ProgramResources : public ::testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        const wchar_t* path = GetParam().path;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        ASSERT_NE(size, 0U) << "the program carries no version resource";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info_.data()));
        module_ = LoadLibraryExW(path, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    /// The text under `name` in the string table of the resource's first translation, the one
    /// Explorer shows; "<none>" when there is none.
    std::wstring text(const std::wstring& name) const {
        struct Translation {
            WORD language, codePage;
        };
        void* found = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(info_.data(), L"\\VarFileInfo\\Translation", &found, &size) ||
            size < sizeof(Translation)) {
            return L"<none>";
        }
        const auto* translation = static_cast<const Translation*>(found);
        wchar_t block[32];
        swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                 translation->codePage);
        if (!VerQueryValueW(info_.data(), (block + name).c_str(), &found, &size) || size == 0) {
            return L"<none>";
        }
        return static_cast<const wchar_t*>(found); // the text ends in a null character
    }

    /// The bytes of resource 1 of the numbered `type`; empty when there is none.
    std::string resource(WORD type) const {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(type));
        if (found == nullptr) {
            return {};
        }
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return {bytes, SizeofResource(module_, found)};
    }

    std::vector<char> info_;
    HMODULE module_ = nullptr;
};

TEST_P(ProgramResources, VersionResourceNamesTheProgramItsVersionAndCopyright) {
    const std::wstring version = widened(brenlow::kVersion);
    const struct {
        const wchar_t* name;
        std::wstring text;
    } cases[] = {
        {L"FileVersion", version},
        {L"ProductVersion", version},
        {L"ProductName", L"RTCW Brenlow"},
        {L"CompanyName", L"Corvane"},
        {L"Comments", L"Creates RTCW Arena files!"},
        {L"LegalCopyright", L"Copyright (c) 2026 the RTCW Brenlow authors"},
        {L"FileDescription", GetParam().description},
        {L"OriginalFilename", GetParam().file},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.name), c.text) << c.name;
    }

    void* found = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", &found, &size));
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    const DWORD numeric = MAKELONG(brenlow::kVersionMinor, brenlow::kVersionMajor);
    EXPECT_EQ(fixed->dwFileVersionMS, numeric);
    EXPECT_EQ(fixed->dwProductVersionMS, numeric);
}

// The icon group Explorer draws the file with holds every size from the small list view's to
// the extra large icons'.
TEST_P(ProgramResources, IconHasEverySize) {
    const std::string group = resource(kGroupIcon);
    // GRPICONDIR: reserved, type and count (3 WORDs), then a 14-byte entry per image whose first
    // byte is its width (0 for 256).
    ASSERT_GE(group.size(), 6U) << "the program has no icon 1";
    const auto count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5])
                                                                  << 8;
    ASSERT_EQ(group.size(), 6U + 14U * count);
    std::set<int> widths;
    for (int i = 0; i < count; ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        widths.insert(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST_P(ProgramResources, ManifestNamesWindows10PerMonitorDpiAndCommonControls6) {
    const std::string manifest = resource(kManifest);
    ASSERT_FALSE(manifest.empty()) << "the program has no manifest";
    for (const char* part : {
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
             ">PerMonitorV2</dpiAwareness>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "level=\"asInvoker\"",
         }) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << " not in:\n" << manifest;
    }
    EXPECT_EQ(manifest.find("<activeCodePage"), std::string::npos)
        << "the arena file's code page would no longer be the system's";

    // Windows itself takes it: the loader builds the program's activation context from it.
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = GetParam().path;
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE made = CreateActCtxW(&context);
    ASSERT_NE(made, INVALID_HANDLE_VALUE)
        << "Windows refuses the manifest: error " << GetLastError();
    ReleaseActCtx(made);
}

INSTANTIATE_TEST_SUITE_P(Built, ProgramResources, ::testing::ValuesIn(builtPrograms()),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgramResources);

} // namespace
