#pragma once
// Real input through SendInput, one event per call, waiting in between for
// the system to take it. Input is sent only once the system's activation has
// settled (see ActivationSettled).

#include <windows.h>

#include <initializer_list>
#include <string>

namespace zym::test {

// The foreground window's own thread has taken the activation. When a window
// of one program hides, the system hands the activation to a window of
// another; that program takes it in its own thread, late on a loaded
// machine. Until it has, keys go to no window (a hot key among them is lost)
// and a window that is about to come to the front can cover the one that was
// just shown.
bool ActivationSettled();
void WaitForSettledActivation();

void KeyDown(WORD key);
void KeyUp(WORD key);
// Presses the keys in order and releases them in reverse order.
void PressChord(std::initializer_list<WORD> keys);
// One mouse event at a screen point (the button flag, or 0 for a move),
// without waiting for it.
void InjectMouse(POINT screen, DWORD buttonFlag);
// A left click at a screen point.
void ClickAt(POINT screen);
// A left click on a button (push button or check box) of another program's
// window, made to land: once the window is the settled foreground window and
// the button is what the screen shows at its centre, pressed; then the press
// checked (the button holds the mouse capture) and the release (it gives it
// back). False when the button could not be clicked so, with the reason in
// `why`.
bool ClickButton(HWND button, std::string* why = nullptr);
// The window's top-level window is the settled foreground window and the
// control is what the screen shows at the point: a click there lands on it.
bool ReadyForClick(HWND control, POINT screen);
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
