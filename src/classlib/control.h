#pragma once
// A control: a component placed on a form. Graphic controls have no window of
// their own: the form paints them in creation order and hands them the mouse
// and the keyboard (ControlHost). Windowed controls are child windows.

#include <windows.h>

#include <string>

namespace zym {

// What a graphic control tells a screen reader about itself.
enum class AccessibleRole { None, StaticText, PushButton };
struct AccessibleDescription {
    AccessibleRole role = AccessibleRole::None;  // None: a screen reader does not see it
    std::string name;
    std::string defaultAction;  // empty for none
};

class Control {
public:
    virtual ~Control() = default;
    virtual void Paint(HDC) {}
    virtual HWND ControlHandle() const { return nullptr; }
    // A notification (WM_COMMAND code) of this windowed control.
    virtual void Notify(WORD) {}
    // WM_CTLCOLOR* for this windowed control; nullptr for the default.
    virtual HBRUSH ControlColor(HDC) { return nullptr; }
    // Mouse over the form's client area, for graphic controls.
    virtual bool Contains(POINT) const { return false; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseDown() {}
    virtual void MouseUp(bool inside) { (void)inside; }
    // A graphic control's place on the form's client area.
    virtual RECT Place() const { return {}; }
    // Graphic controls that take the keyboard focus: together they are one
    // keyboard stop of their form (see Form::SetTabOrder), with one of them
    // current.
    virtual bool Focusable() const { return false; }
    // Drawn as the focused one, or not.
    virtual void SetFocused(bool) {}
    // Enter or Space on the current one, or a screen reader's default action.
    virtual void Press() {}
    virtual AccessibleDescription Accessible() const { return {}; }
};

}  // namespace zym
