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
// One mouse event at a screen point (the button flag, or 0 for a move),
// without waiting for it.
void InjectMouse(POINT screen, DWORD buttonFlag);
// A left click at a screen point.
void ClickAt(POINT screen);
// The mouse moved to a screen point; returns once the cursor is there.
void MoveMouseTo(POINT screen);
// Two left clicks at a screen point, quick enough to make a double-click.
void DoubleClickAt(POINT screen);
// The right button pressed and released at a screen point.
void RightButtonDownAt(POINT screen);
void RightButtonUpAt(POINT screen);
// The screen point of a client point of a window.
POINT ScreenPoint(HWND window, POINT client);

}  // namespace zym::test
