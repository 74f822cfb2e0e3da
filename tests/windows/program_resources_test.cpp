#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Read from the test program's own file, as Explorer's Properties read the window program's.
class VersionResource : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t path[MAX_PATH];
        ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0U);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        ASSERT_NE(size, 0U) << "the program carries no version resource";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info_.data()));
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

    std::vector<char> info_;
};

TEST_F(VersionResource, NamesTheVersionAndWhatTheProgramDoes) {
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {
        {L"FileVersion", L"1.00"},
        {L"ProductVersion", L"1.00"},
        {L"Comments", L"Creates RTCW Arena files!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.name), c.text) << c.name;
    }
}

TEST_F(VersionResource, NumericVersionIsOnePointZero) {
    void* found = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", &found, &size));
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
}

} // namespace
