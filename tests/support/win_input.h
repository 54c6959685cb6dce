#pragma once
// Real input through SendInput, one event per call, waiting in between for
// the system to take it. Input is sent only once the system's activation has
// settled (see ActivationSettled).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zym::test {

// The foreground window is visible and its own thread has taken the
// activation, and every other thread that shows a window has handled what
// was sent to it. When a window of one program hides, the system hands the
// activation to a window of another, as a message that program takes in its
// own thread: on a loaded machine, late. Until it has, keys go to no window
// and the window about to come to the front can cover one just shown.
bool ActivationSettled();
void WaitForSettledActivation();

void KeyDown(WORD key);
void KeyUp(WORD key);
// Presses the keys in order and releases them in reverse order. False when
// the system let a held key go before the last went down, so that the chord
// may have reached no one as pressed. (Wine sets its key state to the X
// server's, which knows nothing of SendInput, whenever one of its windows
// takes the X focus; on a loaded machine that comes late, now and then in
// the middle of a chord.)
bool PressChord(const std::vector<WORD>& keys);
// A chord that must reach someone: pressed until `took` holds, and pressed
// again only when the system broke it. True once it took.
bool PressChordUntil(const std::vector<WORD>& keys, const std::function<bool()>& took);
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
// A window's class and text, for a failure message ("nothing" for none).
std::string Describe(HWND window);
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
// The screen point at the middle of a window.
POINT CentreOf(HWND window);

}  // namespace zym::test
