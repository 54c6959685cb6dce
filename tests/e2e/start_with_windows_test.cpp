// Start with Windows through the settings window's check box and "OK": the
// Run value and the program's copy in the Windows folder, on the real
// registry and file system.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "program.h"
#include "run_key.h"
#include "win_input.h"

namespace {

using namespace zym::test;

constexpr const char* kRenamed = "ZymRenamed.exe";

// The Run key's values, name to data.
std::map<std::string, std::string> RunValues() {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[256] = {};
        char data[1024] = {};
        DWORD nameSize = sizeof(name);
        DWORD dataSize = sizeof(data);
        if (::RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &dataSize) !=
            ERROR_SUCCESS)
            break;
        values[name] = std::string(data, dataSize);
    }
    ::RegCloseKey(key);
    return values;
}

std::set<std::string> NamesInWindowsFolder() {
    std::set<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA(InWindowsFolder("*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.insert(found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

std::string TempFolderFile(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// What the program's file holds.
std::string ProgramBytes() { return ReadWholeFile(ProgramFile()).value_or("<unreadable program>"); }
std::string CopyBytes(const std::string& name) { return ReadWholeFile(InWindowsFolder(name)).value_or("<missing>"); }

// Also without a renamed copy of the program, in the temporary folder or the Windows folder.
class StartWithWindows : public StartWithWindowsTest {
protected:
    void Clean() override {
        StartWithWindowsTest::Clean();
        RemoveFromWindowsFolder(kRenamed);
        ::DeleteFileA(TempFolderFile(kRenamed).c_str());
    }

    static bool ClickOkUntilHidden(Program& program, HWND settings) {
        ClickOn(program.Control(settings, "Button", "OK"));
        return WaitFor([&] { return !IsVisible(settings); });
    }
};

// "OK" with the box ticked or not, over what an earlier run left: the Run
// value, the copy in the Windows folder, the name of the program's file.
struct Choice {
    const char* situation;
    bool renamed;                           // the program started from a copy named kRenamed
    bool runBefore;                         // a Run value naming the copy in the Windows folder
    std::optional<std::string> copyBefore;  // in the Windows folder; nothing: none
    bool ticked;  // after "OK" a Run value names the copy, or there is none
    std::optional<std::string> copyAfter;  // the copy's bytes; nothing: the program's own, if ticked
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.situation; }

const Choice kChoices[] = {
    {"ticked with no copy: the Run value, and the program copied whole", false, false, std::nullopt, true, std::nullopt},
    {"ticked with an older file there: the file left alone", false, false, "an older version", true, "an older version"},
    {"unticked: the Run value removed, the copy kept", false, true, "the copy", false, "the copy"},
    {"unticked with no Run value: nothing changes", false, false, std::nullopt, false, std::nullopt},
    {"ticked from a renamed file: the Run value and the copy take its name", true, false, std::nullopt, true,
     std::nullopt},
};

class StartWithWindowsChoice : public StartWithWindows, public ::testing::WithParamInterface<Choice> {};

TEST_P(StartWithWindowsChoice, OKWritesTheRunValueAndTheCopyAsTicked) {
    const Choice& c = GetParam();
    const std::string name = c.renamed ? kRenamed : ProgramName();
    const std::string runValue = RunValueStarting(name);
    if (c.runBefore) {
        ASSERT_TRUE(SetRunValue(runValue));
    }
    if (c.copyBefore) WriteWholeFile(InWindowsFolder(name), *c.copyBefore);
    if (c.renamed) {
        ASSERT_TRUE(::CopyFileA(ProgramFile().c_str(), TempFolderFile(kRenamed).c_str(), FALSE));
    }
    auto values = RunValues();
    auto names = NamesInWindowsFolder();
    {
        Program program(c.renamed ? TempFolderFile(kRenamed) : ProgramFile());
        ASSERT_TRUE(program.WaitForSettingsWindow());
        // The stored choice shows in the box.
        EXPECT_EQ(Checked(StartBox(program)), c.runBefore);
        SetStartBox(program, c.ticked);
        ASSERT_TRUE(ClickOkUntilHidden(program, program.Settings()));
        EXPECT_EQ(StoredHotKeyText(), kLayoutCtrlE);
    }

    // The program's Run value as expected, every other one as it was; the
    // copy, and nothing else new in the Windows folder.
    EXPECT_EQ(RunValue(), c.ticked ? runValue : "<missing>");
    auto runAfter = RunValues();
    runAfter.erase(kRunValueName);
    values.erase(kRunValueName);
    EXPECT_EQ(runAfter, values);
    EXPECT_EQ(CopyBytes(name), c.copyAfter.value_or(c.ticked ? ProgramBytes() : "<missing>"));
    if (c.ticked) names.insert(name);
    EXPECT_EQ(NamesInWindowsFolder(), names);
    if (c.renamed) {
        EXPECT_EQ(CopyBytes(ProgramName()), "<missing>");
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, StartWithWindowsChoice, ::testing::ValuesIn(kChoices));

TEST_F(StartWithWindows, ACopyThatCannotBeMadeShowsTheErrorAndStopsOkBeforeTheHotKey) {
    // A folder stands where the copy would go.
    ASSERT_TRUE(::CreateDirectoryA(InWindowsFolder(ProgramName()).c_str(), nullptr));
    const auto names = NamesInWindowsFolder();
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();
    SetStartBox(program, true);
    ASSERT_TRUE(program.TypeHotKey({VK_CONTROL, VK_SHIFT, 'K'}, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT)));
    ClickOn(program.Control(settings, "Button", "OK"));

    ErrorBox seen;
    ASSERT_TRUE(CloseErrorBox(program.Process().Id(), seen));
    EXPECT_EQ(seen.text, "Cannot create file " + InWindowsFolder(ProgramName()) + ".");
    EXPECT_EQ(seen.caption, "Zimbrelym8");

    // The Run value written before the copy stays; the hot key is neither
    // stored nor registered; the window stays up; no half-made file is left.
    EXPECT_EQ(RunValue(), RunValueStarting(ProgramName()));
    EXPECT_EQ(StoredHotKeyText(), "Ctrl+E");
    EXPECT_FALSE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_TRUE(StaysUpThroughItsPaint(settings));
    EXPECT_EQ(NamesInWindowsFolder(), names);
    EXPECT_TRUE(program.Process().Running());
}

}  // namespace
