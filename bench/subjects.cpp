#include "subjects.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/hotkey_text.h"
#include "measure.h"
#include "win_input.h"

namespace zym::bench {

namespace {

constexpr WPARAM kExitCommand = 6;
// "**==" on the palette: SpeedButton2, 34 x 20 at (42, 8).
constexpr POINT kPaletteButtonCentre{42 + 17, 8 + 10};

struct ChildSearch {
    const char* captionStart;
    HWND found;
};
// A matching start is enough, so "Trimite" finds "Trimite Emoticonul Direct de Aici ". FALSE stops
// the enumeration at the first match; without one, found keeps its nullptr.
BOOL CALLBACK FindChild(HWND child, LPARAM context) {
    auto& s = *reinterpret_cast<ChildSearch*>(context);
    char text[128] = {};
    ::GetWindowTextA(child, text, sizeof(text));
    if (std::strncmp(text, s.captionStart, std::strlen(s.captionStart)) == 0) {
        s.found = child;
        return FALSE;
    }
    return TRUE;
}

// Left over means owned by the tray's process and hidden; a tooltip on show is not listed. Empty
// when there is no tray window.
std::vector<HWND> ShellTooltips() {
    const HWND tray = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return {};
    DWORD shell = 0;
    ::GetWindowThreadProcessId(tray, &shell);
    std::vector<HWND> hidden;
    for (HWND tooltip : zym::test::TopLevelWindows(TOOLTIPS_CLASSA, shell))
        if (!::IsWindowVisible(tooltip)) hidden.push_back(tooltip);
    return hidden;
}

void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

// Injected input may show in the key state only after SendInput has returned, so callers wait here
// between steps. The high bit means the key is down now. Await's answer is dropped: a state that
// never comes does not stop the run.
void WaitKeyState(WORD key, bool down) {
    Await([&] { return ((::GetAsyncKeyState(key) & 0x8000) != 0) == down; }, 5000);
}

}  // namespace

HWND WindowOf(const char* className, DWORD processId) {
    const auto all = zym::test::TopLevelWindows(className, processId);
    // Two matches give nullptr just as none does, so an ambiguous search is not settled by taking
    // the first.
    return all.size() == 1 ? all.front() : nullptr;
}

HWND ChildWithCaption(HWND parent, const char* captionStart) {
    ChildSearch search{captionStart, nullptr};
    ::EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::size_t ShellTooltipsLeftOver() { return ShellTooltips().size(); }

void CloseShellTooltipsLeftOver() {
    const std::vector<HWND> left = ShellTooltips();
    for (HWND tooltip : left) ::PostMessageA(tooltip, WM_CLOSE, 0, 0);
    // WM_CLOSE was only posted, so wait until the windows are gone. One that has become visible
    // meanwhile no longer holds up the wait.
    Await([&] {
        for (HWND tooltip : left)
            if (::IsWindow(tooltip) && !::IsWindowVisible(tooltip)) return false;
        return true;
    });
}

StoredSettings::StoredSettings() : old_(zym::test::StoredRawHotKey()) {
    HKEY key = nullptr;
    // The old value and the key's existence are both read before Ctrl+E is stored, or the
    // destructor would put back the run's own setting.
    keyExisted_ = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, zym::test::kSettingsKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (keyExisted_) ::RegCloseKey(key);
    zym::test::StoreHotKeyText("Ctrl+E");
}

StoredSettings::~StoredSettings() {
    zym::test::ForgetSettings();
    if (old_) {
        zym::test::StoreRawHotKey(*old_);
    } else if (keyExisted_) {  // the key without a hot key: a later start all the same
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, zym::test::kSettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr) == ERROR_SUCCESS)
            ::RegCloseKey(key);
    }
}

std::string Subject::Command(unsigned key) const {
    std::string command = "\"" + exe + "\"";
    // With key 'Q' the baseline's line ends in --key Q. The quotes keep a path with spaces in one
    // piece.
    if (!isProgram) command += std::string(" --key ") + static_cast<char>(key);
    return command;
}

std::string Subject::Atom(unsigned key) const { return "HotKeyManagerHotKey" + std::to_string(zym::kHotKeyCtrl | key); }

// The atom is global and not tied to pid, so one left by an earlier process would pass the first
// test; Running's constructor forgets it before the start.
bool Subject::Ready(DWORD pid, unsigned key) const {
    if (!::GlobalFindAtomA(Atom(key).c_str())) return false;
    // The settings window shown once (centred) and hidden again; the program's menu's command window there.
    const HWND settings = WindowOf(isProgram ? "TForm1" : "ZymBaselineSettings", pid);
    if (!settings || ::IsWindowVisible(settings)) return false;
    if (isProgram && zym::test::TopLevelWindows("TPUtilWindow", pid).empty()) return false;
    RECT r{};
    ::GetWindowRect(settings, &r);
    // On a screen 1024 wide, a window 300 wide must stand at (1024 - 300) / 2 = 362. One larger
    // than the screen is expected at 0, not at a negative position.
    const int left = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(r.right - r.left)) / 2);
    const int top = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(r.bottom - r.top)) / 2);
    return r.left == left && r.top == top;
}

HWND Subject::Palette(DWORD pid) const { return WindowOf(isProgram ? "TForm2" : "ZymBaselinePopup", pid); }

HWND Subject::CheckBox(DWORD pid) const { return ChildWithCaption(Palette(pid), isProgram ? "Trimite" : "Send"); }

POINT Subject::ClickPoint(DWORD pid) const {
    if (!isProgram) return zym::test::CentreOf(ChildWithCaption(Palette(pid), "Type"));
    return zym::test::ScreenPoint(Palette(pid),
                                  {zym::test::Scale(kPaletteButtonCentre.x), zym::test::Scale(kPaletteButtonCentre.y)});
}

HWND Subject::ExitButton(DWORD pid) const { return ChildWithCaption(Palette(pid), isProgram ? "Iesire" : "Exit"); }

void Subject::HidePalette(DWORD pid) const { ::PostMessageA(ExitButton(pid), BM_CLICK, 0, 0); }

// The messages are posted, so this returns before the process has ended; Running's destructor does
// the waiting.
void Subject::End(DWORD pid) const {
    if (isProgram)
        for (HWND w : zym::test::TopLevelWindows("TPUtilWindow", pid)) ::PostMessageA(w, WM_COMMAND, kExitCommand, 0);
    else
        for (HWND w : zym::test::TopLevelWindows("ZymBaselineTray", pid)) ::PostMessageA(w, WM_CLOSE, 0, 0);
}

Running::Running(const Subject& subject, unsigned key, double* startMs) : subject_(subject), key_(key) {
    zym::test::ForgetHotKeyAtom(zym::kHotKeyCtrl | key);  // a killed run may have left it
    const double start = NowMs();
    child_ = std::make_unique<zym::test::ChildProcess>(subject.Command(key));
    // The wait also stops when the process dies, so a crash at the start need not use up the time
    // limit. The second Running() test then tells that case from ready.
    if (!Await([&] { return subject.Ready(child_->Id(), key) || !child_->Running(); }) || !child_->Running()) {
        std::fprintf(stderr, "%s: not ready\n", subject.name);
        Fail("a subject did not get ready");
    }
    if (startMs) *startMs = NowMs() - start;
}

Running::~Running() {
    subject_.End(child_->Id());
    DWORD code = 1;
    if (!child_->WaitForExit(10000, code) || code != 0) std::fprintf(stderr, "%s: did not end with exit code 0\n", subject_.name);
}

void MoveMouse(POINT screen) {
    zym::test::InjectMouse(screen, 0);
    Await(
        [&] {
            POINT p{};
            ::GetCursorPos(&p);
            // One pixel off counts as arrived: for x = 100, 99 to 101 will do.
            return std::abs(p.x - screen.x) <= 1 && std::abs(p.y - screen.y) <= 1;
        },
        5000);
}

double PressHotKey(unsigned key) {
    SendKey(VK_CONTROL, false);
    WaitKeyState(VK_CONTROL, true);
    // Taken after Ctrl is known to be down and just before the letter is sent, so the wait for
    // Ctrl is not part of the measured time.
    const double t = NowMs();
    SendKey(static_cast<WORD>(key), false);
    return t;
}

void ReleaseHotKey(unsigned key) {
    SendKey(static_cast<WORD>(key), true);
    WaitKeyState(static_cast<WORD>(key), false);
    SendKey(VK_CONTROL, true);
    WaitKeyState(VK_CONTROL, false);
}

double ClickToCharacters(const Running& running, const zym::test::ChatStandIn& chat, bool ticked) {
    const POINT at = running.Of().ClickPoint(running.Id());
    MoveMouse(at);
    const std::size_t before = chat.Events().size();
    std::vector<std::string> expected = zym::test::ChatStandIn::CharEvents("**==");
    if (ticked) expected.push_back("press");
    std::vector<std::string> got;
    const double start = NowMs();
    zym::test::InjectMouse(at, MOUSEEVENTF_LEFTDOWN);
    zym::test::InjectMouse(at, MOUSEEVENTF_LEFTUP);
    double ms = 0;
    const bool delivered = Await([&] {
        const std::vector<std::string> events = chat.Events();
        if (events.size() < before + expected.size()) return false;
        ms = NowMs() - start;
        got.assign(events.begin() + static_cast<std::ptrdiff_t>(before), events.end());
        return true;
    });
    // After a timeout got is still empty and is reported as 0 events. Surplus events fail too,
    // since got takes everything past before.
    if (!delivered || got != expected) {
        std::string seen;
        for (const std::string& e : got) seen += " [" + e + "]";
        std::fprintf(stderr, "%s: %zu events, expected %zu:%s\n", running.Of().name, got.size(), expected.size(),
                     seen.c_str());
        Fail("the chat window did not get the emoticon");
    }
    return ms;
}

}  // namespace zym::bench
