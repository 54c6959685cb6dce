// No DLL from the program's folder: a uxtheme.dll and an oleacc.dll planted
// beside a copy of the program are never loaded, while the program starts,
// shows the palette, answers a screen reader and draws themed controls.
// Wine prefers its own DLLs wherever a DLL lies; told to look for native
// ones first ("n,b"), it searches as Windows does, the program's folder first.
// The 32-bit program runs here too, in the 32-bit runner.

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

#include "accessible.h"
#include "program.h"

namespace {

using namespace zym::test;

const char* const kPlanted[] = {"uxtheme.dll", "oleacc.dll"};

std::string PlantedDir() { return WindowsPath(ZYM_PLANTED_DIR); }
std::string Mark(const char* dll) { return PlantedDir() + "\\" + dll + ".loaded"; }
bool Marked(const char* dll) { return ::GetFileAttributesA(Mark(dll).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Wine told, for the programs of one file name started while the object
// lives, to look for a native DLL of these names first ("n,b"), as Windows
// looks, rather than take its own. (Its WINEDLLOVERRIDES variable would do
// the same, but a Windows process cannot hand that to another.)
class NativeDllsFirst {
public:
    explicit NativeDllsFirst(const std::string& programName)
        : key_("Software\\Wine\\AppDefaults\\" + programName) {
        HKEY overrides = nullptr;
        ::RegCreateKeyExA(HKEY_CURRENT_USER, (key_ + "\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &overrides, nullptr);
        for (const char* dll : {"uxtheme", "oleacc"})
            ::RegSetValueExA(overrides, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"),
                             sizeof("native,builtin"));
        ::RegCloseKey(overrides);
    }
    ~NativeDllsFirst() { ::RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }
    NativeDllsFirst(const NativeDllsFirst&) = delete;
    NativeDllsFirst& operator=(const NativeDllsFirst&) = delete;

private:
    std::string key_;
};

// The planted folder with a fresh copy of the program, no marks, and the
// search of a new user's Windows for the processes started meanwhile.
class PlantedDlls : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* dll : kPlanted) ::DeleteFileA(Mark(dll).c_str());
        ASSERT_TRUE(::CopyFileA(ProgramFile().c_str(), copy_.c_str(), FALSE)) << ::GetLastError();
        StoreLaterStartSettings();
    }
    void TearDown() override {
        for (const char* dll : kPlanted) ::DeleteFileA(Mark(dll).c_str());
        ::DeleteFileA(copy_.c_str());
        ForgetSettings();
    }

    const std::string copy_ = PlantedDir() + "\\ZimbrelYM8.exe";
    NativeDllsFirst programSearch_{"ZimbrelYM8.exe"};
    NativeDllsFirst loaderSearch_{"bare_name_loader.exe"};
};

TEST_F(PlantedDlls, AProgramThatLoadsByBareNameFromThatFolderTakesThem) {
    // What the test relies on: from that folder, with that search, a bare
    // name finds the planted DLLs, and they leave their marks.
    ChildProcess loader("\"" + PlantedDir() + "\\bare_name_loader.exe\" uxtheme.dll oleacc.dll");
    DWORD exitCode = 99;
    ASSERT_TRUE(loader.WaitForExit(kStartTimeoutMs, exitCode));
    EXPECT_EQ(exitCode, 0u);
    for (const char* dll : kPlanted) EXPECT_TRUE(Marked(dll)) << dll;
}

// Checked however the test ends, after the program has gone: a program that
// takes a planted DLL may never come up.
class NoMarkLeft {
public:
    NoMarkLeft() = default;
    ~NoMarkLeft() {
        for (const char* dll : kPlanted) EXPECT_FALSE(Marked(dll)) << dll << " beside the program was loaded";
    }
    NoMarkLeft(const NoMarkLeft&) = delete;
    NoMarkLeft& operator=(const NoMarkLeft&) = delete;
};

TEST_F(PlantedDlls, TheProgramBesideThemNeverLoadsThem) {
    const NoMarkLeft noMark;
    ForgetSettings();  // a first start: the settings window comes up
    ChatStandIn chat;
    std::optional<Program> program;
    program.emplace(copy_);
    ASSERT_TRUE(program->Up());
    // The settings window's themed controls (a push button, the hot-key
    // field), "OK" pressed.
    ASSERT_TRUE(program->WaitForSettingsWindow());
    ASSERT_TRUE(program->ConfirmSettings());
    // The palette, with its check box ticked (visual styles off for it).
    ASSERT_TRUE(program->SummonPalette());
    HWND palette = program->Palette();
    HWND box = program->Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ASSERT_TRUE(ClickOn(box));
    EXPECT_TRUE(WaitFor([&] { return Checked(box); }));
    // A screen reader's question, which loads the accessibility DLLs.
    {
        const ComScope com;
        const ComPtr<IAccessible> client = ClientObject(palette);
        ASSERT_TRUE(client);
        LONG count = 0;
        EXPECT_EQ(client->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, 36);
    }
    EXPECT_TRUE(program->Exit());
}

}  // namespace
