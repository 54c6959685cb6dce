/*
 * Drives the program under test from outside, as a separate process, and reads back its state
 * through window messages, the registry and global atoms. Settings have to be stored or forgotten
 * before a Program is constructed, since the constructor starts the process and waits for its
 * windows. The waits for the settings window or the tray fail at once if that start did not
 * complete. Commands are posted, not sent, so callers wait for their visible effect.
 */
#include "program.h"

#include "win_input.h"

#include <commctrl.h>

#include <string>

namespace zym::test {

void ForgetSettings() { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSettingsKeyPath); }

void StoreHotKeyText(const std::string& text) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExA(key, "HotKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    ::RegCloseKey(key);
}

// Also answers "<missing>" when the value is not a string or does not fit the 256 bytes,
// terminator included.
std::string StoredHotKeyText() {
    char text[256] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "HotKey", RRF_RT_REG_SZ, &type, text, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return text;
}

std::string ProgramFile() { return WindowsPath(ZYM_PROGRAM_EXE); }

std::string ProgramCommand() { return "\"" + ProgramFile() + "\""; }

Program::Program(const std::string& programFile) : process_("\"" + programFile + "\"") {
    up_ = WaitFor([this] {
        return Settings() && Palette() && Window("TForm3") && Window("TForm4") &&
               !TopLevelWindows("TPUtilWindow", process_.Id()).empty();
    });
}

Program::~Program() {
    if (process_.Running()) Exit();
}

// Null unless exactly one window matches, so a duplicate form counts as missing.
HWND Program::Window(const char* formClass) const {
    const auto windows = TopLevelWindows(formClass, process_.Id());
    return windows.size() == 1 ? windows.front() : nullptr;
}

namespace {
struct ChildSearch {
    const char* windowClass;
    const char* caption;
    HWND found;
};
BOOL CALLBACK FindChild(HWND child, LPARAM context) {
    auto& s = *reinterpret_cast<ChildSearch*>(context);
    // An empty caption matches on class alone; the first match stops the enumeration, which also
    // descends into nested children.
    if (ClassOf(child) == s.windowClass && (!*s.caption || TextOf(child) == s.caption)) {
        s.found = child;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND Program::Control(HWND form, const char* windowClass, const char* caption) const {
    ChildSearch search{windowClass, caption, nullptr};
    ::EnumChildWindows(form, &FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Program::Command(WPARAM id) const {
    for (HWND w : TopLevelWindows("TPUtilWindow", process_.Id())) ::PostMessageA(w, WM_COMMAND, id, 0);
}

// True only if the process ends within the wait and its exit code is 0.
bool Program::Exit() {
    Command(6);
    DWORD code = 1;
    return process_.WaitForExit(10000, code) && code == 0;
}

bool Program::WaitForSettingsWindow() const {
    return up_ && WaitFor([this] { return IsVisible(Settings()) && HotKeyRegistered(kCtrlE); });
}

bool Program::WaitUntilInTray() const {
    // An invisible settings window alone proves little, as it is also invisible before its first
    // show; the hot key's atom must exist too.
    return up_ && WaitFor([this] { return HotKeyRegistered(kCtrlE) && !IsVisible(Settings()); });
}

// Returns true at once if the palette is already visible.
bool Program::SummonPalette() const {
    PressChord({VK_CONTROL, 'E'});
    return WaitFor([this] { return IsVisible(Palette()); });
}

bool CloseErrorBox(DWORD processId, ErrorBox& seen) {
    HWND closed = nullptr;
    const bool found = WaitFor([&] {
        for (HWND box : TopLevelWindows("#32770", processId)) {
            if (!IsVisible(box)) continue;
            seen = {TextOf(box), TextOf(::GetDlgItem(box, 0xFFFF))};
            // The next poll reads the box again, and OK is not posted until its text is there.
            if (seen.text.empty()) continue;  // still being filled in
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            closed = box;
            return true;
        }
        return false;
    });
    return found && WaitFor([&] { return !::IsWindow(closed); });
}

bool IsVisible(HWND window) { return window && ::IsWindowVisible(window); }

RECT WindowRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

POINT CentreOf(HWND window) {
    const RECT r = WindowRect(window);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Checked(HWND checkBox) {
    // Stays 0 if the call times out, so a hung window reads as unchecked.
    DWORD_PTR state = 0;
    ::SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return state == BST_CHECKED;
}

WORD HotKeyControlValue(HWND control) {
    // The low byte is the key and the high byte the modifiers: Ctrl+E is 0x0245. A timeout leaves
    // 0, the same as no hot key.
    DWORD_PTR value = 0;
    ::SendMessageTimeoutA(control, HKM_GETHOTKEY, 0, 0, SMTO_ABORTIFHUNG, 2000, &value);
    return static_cast<WORD>(value);
}

namespace {
std::string HotKeyAtom(unsigned value) { return "HotKeyManagerHotKey" + std::to_string(value); }
}  // namespace

bool HotKeyRegistered(unsigned value) { return ::GlobalFindAtomA(HotKeyAtom(value).c_str()) != 0; }

// Global atoms are reference counted and each delete drops one reference, so this repeats until
// the name is no longer found.
void ForgetHotKeyAtom(unsigned value) {
    while (const ATOM atom = ::GlobalFindAtomA(HotKeyAtom(value).c_str())) ::GlobalDeleteAtom(atom);
}

}  // namespace zym::test
