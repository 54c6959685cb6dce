#pragma once
// Start with Windows as the tests see it: the program's value in the
// system's Run key, its copy in the Windows folder, and the settings
// window's check box that asks for both.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "program.h"

namespace zym::test {

// The system's Run key, below HKEY_LOCAL_MACHINE, and the program's value in it.
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValueName = "ZimbrelYM8";
// The settings window's check box for it.
inline constexpr const char* kStartBox = "Executa Zimbrel YM8 la bootarea Windowsului.";

// The name of the program's file in the build tree, as the tests start it
// ("ZimbrelYM8.exe").
std::string ProgramName();
// A file in the Windows folder, as the program names it.
std::string InWindowsFolder(const std::string& name);
// The Run value that starts a copy of that name in the Windows folder, as the
// program writes it.
std::string RunValueStarting(const std::string& name);

// The program's Run value; "<missing>" when there is none.
std::string RunValue();
// Writes the program's Run value as the program would; false when the key refused it.
bool SetRunValue(const std::string& text);

// The settings window's start-with-Windows check box, and the box clicked
// until ticked or not as asked.
HWND StartBox(const Program& program);
void SetStartBox(const Program& program, bool ticked);

// Each test starts, and leaves the machine, without the program's settings,
// the atoms of the hot keys the tests choose (Ctrl+E, Ctrl+Shift+K), its Run
// value, and its copy (or a folder of that name) in the Windows folder.
class StartWithWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Removes all that; a fixture whose tests leave more behind removes that too.
    virtual void Clean();
    // A copy, or a folder, of that name in the Windows folder, gone.
    static void RemoveFromWindowsFolder(const std::string& name);
};

}  // namespace zym::test
