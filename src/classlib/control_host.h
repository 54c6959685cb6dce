#pragma once
// A form's controls, and what a window would give each of its graphic
// controls: the mouse (hot tracking, the press), tooltips, the keyboard (the
// graphic controls that take the focus are one keyboard stop of the form,
// with one of them current) and what a screen reader is told of them.
//
// Nothing is kept that a control added later, or a control's move, could make
// wrong: the lists below are made when asked, so a question at any moment
// (a screen reader asks while the form is being built) gets the truth.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/control.h"
#include "core/keyboard.h"
#include "win32/scoped.h"

namespace zym {

class Window;

// The shift state now, as the keyboard handlers see it.
TShiftState CurrentShiftState();

class ControlHost {
public:
    // The controls of this window (a form).
    explicit ControlHost(const Window& form) : form_(form) {}
    HWND FormHandle() const;

    template <typename C>
    C* Add(std::unique_ptr<C> control) {
        C* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

    // All of them, in creation order, or those whose place (when they tell
    // it) meets `within`; the focused graphic control last, on top.
    void Paint(HDC dc, const RECT* within = nullptr) const;
    // The windowed control of this child window.
    Control* OfWindow(HWND child) const;

    // The mouse: WM_MOUSEMOVE, WM_MOUSELEAVE, WM_LBUTTONDOWN/DBLCLK/UP and
    // WM_CAPTURECHANGED of the form.
    void MouseMessage(UINT message, LPARAM lParam);
    // No control is under the mouse (the form hid).
    void ClearHot();

    // A tooltip text for a place on the form; the tooltips are made by
    // MakeHints (when the form first shows, so that a form that starts hidden
    // starts quicker).
    void AddHint(const RECT& place, const std::string& text);
    void MakeHints();
    // Every message of the form, for the tooltips to see the mouse.
    void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const;

    // The keyboard stop: whether the form's tab order has one for them.
    void SetKeyboardStop(bool stop) { stop_ = stop; }
    // The stop is in the tab order and has a control to focus.
    bool HasKeyboardStop() const { return stop_ && Current(); }
    // The current one of the graphic controls that take the focus: the first
    // in screen order until the keyboard or a screen reader moves it.
    Control* Current() const;
    // The form holds the focus for them.
    bool Focused() const;
    // The one an arrow key, Home or End goes to from `from` (`from` where it
    // stays): Left and Right along the rows and on to the next or previous
    // row, Up and Down in the same column.
    Control* After(Control* from, std::uint16_t key) const;
    // The form took the focus, or lost it.
    void FocusGained();
    void FocusLost();
    // A key pressed while Focused(): the arrows, Home and End move the current
    // one, Enter and Space press it; true when taken.
    bool KeyDown(std::uint16_t key, LPARAM flags);
    // Focuses them with this one current.
    void Focus(Control* control);

    // For screen readers: the graphic controls that describe themselves, in
    // screen order (row by row). Their child ids are their places in that
    // order, from 1; 0 for none.
    std::vector<Control*> Accessible() const;
    long AccessibleId(const Control* control) const;
    // Presses one from the message loop, after the caller (a screen reader's
    // call) has returned: keeps it as pending and posts kPressMessage, whose
    // arrival the form passes to PressPending. The message carries nothing:
    // another program that posts it presses nothing.
    void PressLater(Control* control);
    static constexpr UINT kPressMessage = WM_APP + 1;
    // Presses those pending, unless the form is hidden (they are dropped then).
    void PressPending();

private:
    std::vector<Control*> InScreenOrder(bool (*wanted)(const Control&)) const;
    std::vector<Control*> Focusable() const;
    Control* At(POINT point) const;
    void TrackMouse(POINT point);
    void TrackLeave() const;
    void MoveCurrent(Control* to);
    void FocusEvent() const;

    const Window& form_;
    std::vector<std::unique_ptr<Control>> controls_;
    Control* hot_ = nullptr;      // under the mouse
    Control* pressed_ = nullptr;  // holding the mouse
    ScopedWindow tooltip_;
    std::vector<std::pair<RECT, std::string>> hints_;  // until MakeHints
    bool stop_ = false;
    Control* current_ = nullptr;  // nullptr: the first that takes the focus

    std::vector<Control*> pendingPresses_;  // by PressLater, in order
};

}  // namespace zym
