// Start with Windows through the settings window's check box and "OK": the
// Run value and the program's copy in the Windows folder, on the real
// registry and file system.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <set>
#include <string>

#include "core/text_rules.h"
#include "program.h"
#include "win32/key_names_win32.h"
#include "win_input.h"

namespace {

using namespace zym::test;

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kWindowsFolder = "c:\\windows";
constexpr const char* kRenamed = "ZymRenamed.exe";

std::string InWindowsFolder(const std::string& name) { return std::string(kWindowsFolder) + "\\" + name; }
std::string ProgramName() { return std::string(zym::FileNameOf(ProgramFile())); }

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

// The program's Run value; "<missing>" when there is none.
std::string RunValue() {
    char text[1024] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "ZimbrelYM8", RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}

void SetRunValue(const std::string& text) {
    ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, "ZimbrelYM8", REG_SZ, text.c_str(),
                      static_cast<DWORD>(text.size() + 1));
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

class StartWithWindows : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean() {
        ForgetSettings();
        ForgetHotKeyAtom(kCtrlE);
        ForgetHotKeyAtom(kCtrlShiftK);
        ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, "ZimbrelYM8");
        for (const std::string& name : {ProgramName(), std::string(kRenamed)}) {
            ::DeleteFileA(InWindowsFolder(name).c_str());
            ::RemoveDirectoryA(InWindowsFolder(name).c_str());
        }
        ::DeleteFileA(TempFolderFile(kRenamed).c_str());
    }

    // The settings window of a first start, its check box set as asked.
    static HWND SettingsWithBox(Program& program, bool ticked) {
        EXPECT_TRUE(program.WaitForSettingsWindow());
        HWND settings = program.Settings();
        HWND box = program.Control(settings, "Button", "Executa Zimbrel YM8 la bootarea Windowsului.");
        if (Checked(box) != ticked) ClickOn(box);
        EXPECT_TRUE(WaitFor([&] { return Checked(box) == ticked; }));
        return settings;
    }

    static bool ClickOkUntilHidden(Program& program, HWND settings) {
        ClickOn(program.Control(settings, "Button", "OK"));
        return WaitFor([&] { return !IsVisible(settings); });
    }
};

TEST_F(StartWithWindows, TickedWithNoCopyWritesTheRunValueAndCopiesTheProgramWhole) {
    const auto before = NamesInWindowsFolder();
    Program program;
    HWND settings = SettingsWithBox(program, true);
    ASSERT_TRUE(ClickOkUntilHidden(program, settings));

    EXPECT_EQ(RunValue(), "\"C:\\WINDOWS\\" + ProgramName() + "\"");
    EXPECT_EQ(CopyBytes(ProgramName()), ProgramBytes());
    auto expected = before;
    expected.insert(ProgramName());
    EXPECT_EQ(NamesInWindowsFolder(), expected);
    EXPECT_EQ(StoredHotKeyText(), zym::FormatHotKeyText(zym::ProgramHotKeyText(), kCtrlE));
}

TEST_F(StartWithWindows, TickedWithAnOlderFileThereLeavesTheFileAlone) {
    WriteWholeFile(InWindowsFolder(ProgramName()), "an older version");
    Program program;
    HWND settings = SettingsWithBox(program, true);
    ASSERT_TRUE(ClickOkUntilHidden(program, settings));

    EXPECT_EQ(RunValue(), "\"C:\\WINDOWS\\" + ProgramName() + "\"");
    EXPECT_EQ(CopyBytes(ProgramName()), "an older version");
}

TEST_F(StartWithWindows, UntickedRemovesTheRunValueAndKeepsTheCopy) {
    SetRunValue("\"C:\\WINDOWS\\" + ProgramName() + "\"");
    WriteWholeFile(InWindowsFolder(ProgramName()), "the copy");
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    // The stored choice shows in the box.
    EXPECT_TRUE(Checked(program.Control(program.Settings(), "Button", "Executa Zimbrel YM8 la bootarea Windowsului.")));
    HWND settings = SettingsWithBox(program, false);
    ASSERT_TRUE(ClickOkUntilHidden(program, settings));

    EXPECT_EQ(RunValue(), "<missing>");
    EXPECT_EQ(CopyBytes(ProgramName()), "the copy");
}

TEST_F(StartWithWindows, UntickedWithNoRunValueChangesNothing) {
    const auto values = RunValues();
    const auto names = NamesInWindowsFolder();
    Program program;
    HWND settings = SettingsWithBox(program, false);
    ASSERT_TRUE(ClickOkUntilHidden(program, settings));

    EXPECT_EQ(RunValues(), values);
    EXPECT_EQ(NamesInWindowsFolder(), names);
}

TEST_F(StartWithWindows, ARenamedProgramFileGivesTheRunValueAndTheCopyItsName) {
    ASSERT_TRUE(::CopyFileA(ProgramFile().c_str(), TempFolderFile(kRenamed).c_str(), FALSE));
    {
        Program program(TempFolderFile(kRenamed));
        HWND settings = SettingsWithBox(program, true);
        ASSERT_TRUE(ClickOkUntilHidden(program, settings));
    }
    EXPECT_EQ(RunValue(), std::string("\"C:\\WINDOWS\\") + kRenamed + "\"");
    EXPECT_EQ(CopyBytes(kRenamed), ProgramBytes());
    EXPECT_EQ(CopyBytes(ProgramName()), "<missing>");
}

TEST_F(StartWithWindows, ACopyThatCannotBeMadeShowsTheErrorAndStopsOkBeforeTheHotKey) {
    // A folder stands where the copy would go.
    ASSERT_TRUE(::CreateDirectoryA(InWindowsFolder(ProgramName()).c_str(), nullptr));
    const auto names = NamesInWindowsFolder();
    Program program;
    HWND settings = SettingsWithBox(program, true);
    HWND hotKey = program.Control(settings, HOTKEY_CLASSA);
    ClickAt(CentreOf(hotKey));
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, VK_SHIFT, 'K'},
                                [&] { return HotKeyControlValue(hotKey) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT); }));
    ClickOn(program.Control(settings, "Button", "OK"));

    ErrorBox seen;
    ASSERT_TRUE(CloseErrorBox(program.Process().Id(), seen));
    EXPECT_EQ(seen.text, "Cannot create file " + InWindowsFolder(ProgramName()) + ".");
    EXPECT_EQ(seen.caption, "Zimbrelym8");

    // The Run value written before the copy stays; the hot key is neither
    // stored nor registered; the window stays up; no half-made file is left.
    EXPECT_EQ(RunValue(), "\"C:\\WINDOWS\\" + ProgramName() + "\"");
    EXPECT_EQ(StoredHotKeyText(), "Ctrl+E");
    EXPECT_FALSE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_TRUE(IsVisible(settings));
    EXPECT_EQ(NamesInWindowsFolder(), names);
    EXPECT_TRUE(program.Process().Running());
}

}  // namespace
