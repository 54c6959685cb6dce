#pragma once
// A form: a borderless top-level window owned by the application window,
// created hidden, with the events the program's windows use.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/keyboard.h"
#include "platform/scoped.h"
#include "platform/window.h"

namespace zym {

class Form;
class FormAccessibility;

// What a graphic control tells a screen reader about itself.
enum class AccessibleRole { None, StaticText, PushButton };
struct AccessibleDescription {
    AccessibleRole role = AccessibleRole::None;  // None: a screen reader does not see it
    std::string name;
    std::string defaultAction;  // empty for none
};

// A component placed on a form. Graphic components paint on the form in
// creation order; windowed ones are child windows of their own.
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
    // keyboard stop of their form (see SetTabOrder), with one of them current.
    virtual bool Focusable() const { return false; }
    // Drawn as the focused one, or not.
    virtual void SetFocused(bool) {}
    // Enter or Space on the current one, or a screen reader's default action.
    virtual void Press() {}
    virtual AccessibleDescription Accessible() const { return {}; }
};

struct FormLayout {
    const char* className;
    int clientWidth;
    int clientHeight;
    int left;  // place before the first centring
    int top;
    int borderWidth;  // margin in the form's colour around the client area
};

class Form : public Window {
public:
    explicit Form(const FormLayout& layout);
    ~Form() override;

    void Show();
    void Hide();
    bool Visible() const;

    // The form's font: "MS Sans Serif", height -11.
    HFONT Font() const { return static_cast<HFONT>(font_.get()); }

    std::function<void()> OnCreate;
    std::function<void()> OnDestroy;
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void()> OnPaint;
    std::function<void(std::uint16_t& key, TShiftState shift)> OnKeyDown;

    // Run by the application after the form and its components exist, and
    // before it is destroyed.
    void DoCreate();
    void DoDestroy();

    template <typename C>
    C* Add(std::unique_ptr<C> control) {
        C* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

    // Windowed controls in tab order; the first takes the focus on activation.
    // The form's own handle in the order stands for its graphic controls that
    // take the focus: the form itself then holds the focus, and the arrow
    // keys, Home and End move among them in screen order (Left and Right
    // along the rows and on to the next or previous row, Up and Down in the
    // same column), Enter and Space press the current one.
    void SetTabOrder(std::vector<HWND> order);
    // Tab and Shift+Tab when the form's graphic controls are one of its
    // stops (the dialog manager knows only windows); true when taken. For the
    // message loop, before IsDialogMessage.
    bool TabKey(const MSG& msg);

    // A tooltip text for a place on the form; the tooltips are made when the
    // form first shows, so that a form that starts hidden starts quicker.
    void AddHint(const RECT& place, const std::string& text);

    // The form's graphic controls kept as one picture: made at the first
    // paint, brought up to date where a control changes (Repaint), and put
    // on the screen with one blit at each paint. For a form shown often.
    void KeepPicture() { keepPicture_ = true; }
    // A graphic control's place, to paint again.
    void Repaint(const RECT& place);

    // A handler of a message of the form's own (a tray icon's callback, say).
    // It sees wParam and lParam; the message's result is 0.
    void AddMessageHandler(UINT message, std::function<void(WPARAM, LPARAM)> handler);

    // For screen readers: the graphic controls that describe themselves, in
    // screen order (row by row), and the current one of those that take the
    // focus. Their child ids are their places in that order, from 1.
    const std::vector<Control*>& AccessibleParts();
    Control* CurrentPart() const { return current_; }
    // The form holds the focus for its graphic controls.
    bool PartsFocused() const { return partsStop_ && current_ && ::GetFocus() == Handle(); }
    // Focuses the graphic controls with this one current.
    void FocusPart(Control* part);
    // Presses a graphic control from the message loop, after the caller
    // (a screen reader's call) has returned.
    void PressLater(Control* part);
    // The graphic control an arrow key, Home or End goes to from the current
    // one (the same one where it stays).
    Control* PartAfter(Control* from, std::uint16_t key);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CentreOnScreen();
    bool InFront() const;
    void Activated();
    void PaintForm();
    // All of them, or those whose place (when they tell it) meets `within`.
    void PaintControls(HDC dc, const RECT* within = nullptr) const;
    void PaintFromPicture(HDC dc, const RECT& area);
    void PaintMargin();
    Control* ControlAt(POINT point) const;
    Control* ControlOf(HWND child) const;
    void TrackMouse(POINT point);
    void MakeHints();
    void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool HasPartsStop();
    void ListParts();
    void MoveCurrent(Control* to);
    void FocusEvent();
    bool PartsKeyDown(std::uint16_t key, LPARAM flags);
    void ClearHot();
    LRESULT NonClientMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void MouseMessage(UINT message, LPARAM lParam);
    LRESULT PartsMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT AccessibleObject(WPARAM wParam);
    void EraseInSystemColour(HDC dc) const;
    void ColoursMayHaveChanged(UINT message);

    FormLayout layout_;
    ScopedGdiObject font_;
    bool paintedHighContrast_;  // the colours the form paints in: the system's
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<HWND> tabOrder_;
    std::vector<std::pair<UINT, std::function<void(WPARAM, LPARAM)>>> messageHandlers_;
    HWND lastFocus_ = nullptr;
    ScopedWindow tooltip_;
    std::vector<std::pair<RECT, std::string>> hints_;  // until the first show
    ScopedGdiObject picture_;  // with KeepPicture
    RECT stale_{};             // the part of the picture to paint again
    bool keepPicture_ = false;
    bool shownBefore_ = false;
    bool created_ = false;
    Control* hot_ = nullptr;      // graphic control under the mouse
    Control* pressed_ = nullptr;  // graphic control holding the mouse
    std::vector<Control*> accessibleParts_;  // in screen order; made at the first need
    std::vector<Control*> focusableParts_;   // likewise
    bool partsListed_ = false;
    bool partsStop_ = false;  // the form's handle is in the tab order
    Control* current_ = nullptr;  // of the focusable graphic controls
    std::unique_ptr<FormAccessibility> accessibility_;  // from the first WM_GETOBJECT
};

// The shift state now, as the keyboard handlers see it.
TShiftState CurrentShiftState();

// Creates the program's standard font of the given height and weight.
HFONT CreateStandardFont(int height, bool bold);

}  // namespace zym
