#pragma once
// Real input through SendInput, one event per call, waiting in between for
// the system to take it.

#include <windows.h>

#include <initializer_list>

namespace zym::test {

void KeyDown(WORD key);
void KeyUp(WORD key);
// Presses the keys in order and releases them in reverse order.
void PressChord(std::initializer_list<WORD> keys);
// A left click at a screen point.
void ClickAt(POINT screen);
// The screen point of a client point of a window.
POINT ScreenPoint(HWND window, POINT client);

}  // namespace zym::test
