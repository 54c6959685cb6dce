/*
 * Gives the tests direct access to the registry value, the Windows-folder entry and the check box
 * behind starting with Windows, machine-wide state that Clean therefore wipes around each test.
 */
#include "run_key.h"

namespace zym::test {

std::string ProgramName() {
    const std::string file = ProgramFile();
    return file.substr(file.find_last_of("\\/") + 1);
}

std::string InWindowsFolder(const std::string& name) { return "c:\\windows\\" + name; }

std::string RunValueStarting(const std::string& name) { return "\"C:\\WINDOWS\\" + name + "\""; }

std::string RunValue() {
    // The buffer has to hold the terminator too: a longer text, or a value that is not REG_SZ,
    // fails the call and reads as missing.
    char text[1024] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return text;
}

bool SetRunValue(const std::string& text) {
    // The size counts the terminating null, which REG_SZ data has to include.
    return ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, REG_SZ, text.c_str(),
                             static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

HWND StartBox(const Program& program) { return program.Control(program.Settings(), "Button", kStartBox); }

void SetStartBox(const Program& program, bool ticked) {
    HWND box = StartBox(program);
    // A click flips the box, so one already as asked is left alone.
    if (Checked(box) != ticked) ClickOn(box);
    EXPECT_TRUE(WaitFor([&] { return Checked(box) == ticked; }));
}

void StartWithWindowsTest::Clean() {
    ForgetSettings();
    ForgetHotKeyAtom(kCtrlE);
    ForgetHotKeyAtom(kCtrlShiftK);
    ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName);
    RemoveFromWindowsFolder(ProgramName());
}

void StartWithWindowsTest::RemoveFromWindowsFolder(const std::string& name) {
    ::DeleteFileA(InWindowsFolder(name).c_str());
    ::RemoveDirectoryA(InWindowsFolder(name).c_str());
}

}  // namespace zym::test
