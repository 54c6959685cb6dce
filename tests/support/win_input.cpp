#include "win_input.h"

#include "core/hotkey_text.h"

#include "win_test_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zym::test {
namespace {

void Settle() {
    // Let the input reach the queues of the windows before the next event.
    WaitFor([] { return false; }, 30);
}

bool IsExtended(WORD key) { return zym::IsDedicatedNavigationKey(static_cast<std::uint8_t>(key)) || key == VK_LWIN; }

bool KeyIsDown(WORD key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

// One key event in its own SendInput call; returns once the system's key
// state shows it (false if it never does).
bool SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    ::SendInput(1, &input, sizeof(input));
    return WaitFor([&] { return KeyIsDown(key) != up; }, 5000);
}

void SendMouse(POINT screen, DWORD buttonFlag) {
    InjectMouse(screen, buttonFlag);
    Settle();
}

HWND CaptureOf(HWND window) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &gui)) return nullptr;
    return gui.hwndCapture;
}

struct ThreadWindows {
    std::vector<DWORD> threads;
    std::vector<HWND> windows;  // one visible top-level window of each
};

BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM param) {
    auto& found = *reinterpret_cast<ThreadWindows*>(param);
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    if (::IsWindowVisible(window) && thread != ::GetCurrentThreadId() &&
        std::find(found.threads.begin(), found.threads.end(), thread) == found.threads.end()) {
        found.threads.push_back(thread);
        found.windows.push_back(window);
    }
    return TRUE;
}

// Every other thread that shows a top-level window has handled what was sent
// to it before now. Wine hands the activation to another program's window as
// such a message; taken late, it brings that window to the front over one
// shown since. A thread that does not answer (a hung chat window of a test)
// is not waited for long.
void DrainOtherThreads() {
    ThreadWindows found;
    ::EnumWindows(CollectThreadWindow, reinterpret_cast<LPARAM>(&found));
    for (HWND window : found.windows)
        ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
}

}  // namespace

std::string Describe(HWND window) {
    if (!window) return "nothing";
    char name[128] = {};
    ::GetClassNameA(window, name, sizeof(name));
    char text[128] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return std::string(name) + " \"" + text + "\"";
}

bool ActivationSettled() {
    DrainOtherThreads();
    HWND foreground = ::GetForegroundWindow();
    if (!foreground) return true;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &gui) || gui.hwndActive != foreground)
        return false;
    // A hidden foreground window has just hidden, and the system has yet to
    // hand the activation on; unless it was made foreground for a menu.
    return ::IsWindowVisible(foreground) || (gui.flags & GUI_INMENUMODE) != 0;
}

void WaitForSettledActivation() { WaitFor(ActivationSettled); }

bool ReadyForClick(HWND control, POINT screen) {
    HWND top = ::GetAncestor(control, GA_ROOT);
    return ::IsWindowVisible(control) && ::IsWindowEnabled(control) && ::GetForegroundWindow() == top &&
           ActivationSettled() && ::WindowFromPoint(screen) == control;
}

bool ClickButton(HWND button, std::string* why) {
    const auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!::IsWindow(button)) return fail("there is no such button");
    POINT centre{};
    const auto ready = [&] {
        centre = CentreOf(button);
        return ReadyForClick(button, centre);
    };
    if (!WaitFor(ready))
        return fail("the button never came to the front, settled, under its centre (" +
                    Describe(::WindowFromPoint(centre)) + " is there, the foreground is " +
                    Describe(::GetForegroundWindow()) + ")");
    MoveMouseTo(centre);
    SendMouse(centre, MOUSEEVENTF_LEFTDOWN);
    const bool pressed = WaitFor([&] { return CaptureOf(button) == button; });
    SendMouse(centre, MOUSEEVENTF_LEFTUP);
    if (!pressed) return fail("the press did not reach the button (" + Describe(::WindowFromPoint(centre)) + " is there)");
    if (!WaitFor([&] { return CaptureOf(button) != button; })) return fail("the button kept the mouse after the release");
    return true;
}

void InjectMouse(POINT screen, DWORD buttonFlag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlag;
    ::SendInput(1, &input, sizeof(input));
}

void KeyDown(WORD key) {
    WaitForSettledActivation();
    SendKey(key, false);
}

void KeyUp(WORD key) { SendKey(key, true); }

bool PressChord(const std::vector<WORD>& keys) {
    bool held = true;
    for (WORD key : keys) {
        WaitForSettledActivation();
        held = SendKey(key, false) && held;
    }
    // The system's key state is checked after the last key went down: had it
    // let a held key go before, it would not show it down now.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) held = held && KeyIsDown(keys[i]);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) KeyUp(*it);
    return held;
}

bool PressChordUntil(const std::vector<WORD>& keys, const std::function<bool()>& took) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const bool held = PressChord(keys);
        if (WaitFor(took)) return true;
        if (held) return false;
    }
    return false;
}

void ClickAt(POINT screen) {
    WaitForSettledActivation();
    SendMouse(screen, 0);
    SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
    SendMouse(screen, MOUSEEVENTF_LEFTUP);
}

void MoveMouseTo(POINT screen) {
    SendMouse(screen, 0);
    WaitFor(
        [&] {
            POINT now{};
            return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
        },
        5000);
}

void DoubleClickAt(POINT screen) {
    WaitForSettledActivation();
    SendMouse(screen, 0);
    for (int i = 0; i < 2; ++i) {
        SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
        SendMouse(screen, MOUSEEVENTF_LEFTUP);
    }
}

void RightButtonDownAt(POINT screen) {
    WaitForSettledActivation();
    SendMouse(screen, 0);
    SendMouse(screen, MOUSEEVENTF_RIGHTDOWN);
}

void RightButtonUpAt(POINT screen) { SendMouse(screen, MOUSEEVENTF_RIGHTUP); }

POINT ScreenPoint(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return client;
}

POINT CentreOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace zym::test
