#include "win_input.h"

#include "core/hotkey_text.h"

#include "win_test_support.h"

namespace zym::test {
namespace {

void Settle() {
    // Let the input reach the queues of the windows before the next event.
    WaitFor([] { return false; }, 30);
}

bool IsExtended(WORD key) { return zym::IsDedicatedNavigationKey(static_cast<std::uint8_t>(key)) || key == VK_LWIN; }

bool KeyIsDown(WORD key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

// One key event in its own SendInput call; returns once the system's key
// state shows it.
void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    ::SendInput(1, &input, sizeof(input));
    WaitFor([&] { return KeyIsDown(key) != up; }, 5000);
}

void SendMouse(POINT screen, DWORD buttonFlag) {
    InjectMouse(screen, buttonFlag);
    Settle();
}

}  // namespace

void InjectMouse(POINT screen, DWORD buttonFlag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlag;
    ::SendInput(1, &input, sizeof(input));
}

void KeyDown(WORD key) { SendKey(key, false); }

void KeyUp(WORD key) { SendKey(key, true); }

void PressChord(std::initializer_list<WORD> keys) {
    for (WORD key : keys) KeyDown(key);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) KeyUp(*it);
}

void ClickAt(POINT screen) {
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
    SendMouse(screen, 0);
    for (int i = 0; i < 2; ++i) {
        SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
        SendMouse(screen, MOUSEEVENTF_LEFTUP);
    }
}

void RightButtonDownAt(POINT screen) {
    SendMouse(screen, 0);
    SendMouse(screen, MOUSEEVENTF_RIGHTDOWN);
}

void RightButtonUpAt(POINT screen) { SendMouse(screen, MOUSEEVENTF_RIGHTUP); }

POINT ScreenPoint(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return client;
}

}  // namespace zym::test
