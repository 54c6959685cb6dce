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

#include "classlib/control_host.h"
#include "classlib/form_fonts.h"
#include "classlib/window.h"
#include "core/keyboard.h"
#include "win32/scoped.h"

namespace zym {

class FormAccessibility;

struct FormLayout {
    const char* className;
    int clientWidth;
    int clientHeight;
    int left;  // place before the first centring
    int top;
    int borderWidth;  // margin in the form's colour around the client area
    FontStyle headingFont{0, false};  // a second style of its texts (height 0: none)
};

class Form : public Window {
public:
    explicit Form(const FormLayout& layout);
    ~Form() override;

    void Show();
    void Hide();
    bool Visible() const;

    // The form's font of a style of its texts, by default its controls'.
    HFONT Font(FontStyle style = kWindowFont) const { return fonts_.Get(style); }
    // The width inside its frame, in the layout's units.
    int ClientWidth() const { return layout_.clientWidth; }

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
        return controls_.Add(std::move(control));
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
    void AddHint(const RECT& place, const std::string& text) { controls_.AddHint(place, text); }

    // The form's graphic controls kept as one picture: made at the first
    // paint, brought up to date where a control changes (Repaint), and put
    // on the screen with one blit at each paint. For a form shown often.
    void KeepPicture() { keepPicture_ = true; }
    // A graphic control's place, to paint again.
    void Repaint(const RECT& place);

    // A handler of a message of the form's own (a tray icon's callback, say).
    // It sees wParam and lParam; the message's result is 0.
    void AddMessageHandler(UINT message, std::function<void(WPARAM, LPARAM)> handler);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CentreOnScreen();
    bool InFront() const;
    void Activated();
    void PaintForm();
    void PaintFromPicture(HDC dc, const RECT& area);
    void PaintMargin();
    LRESULT NonClientMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ActivateMessage(WPARAM wParam);
    LRESULT KeyDownMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ControlColorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT AccessibleObject(WPARAM wParam, LPARAM lParam);
    void EraseInSystemColour(HDC dc) const;
    void ColoursMayHaveChanged(UINT message);

    FormLayout layout_;
    FormFonts fonts_;
    bool paintedHighContrast_;  // the colours the form paints in: the system's
    ControlHost controls_;
    std::vector<HWND> tabOrder_;
    std::vector<std::pair<UINT, std::function<void(WPARAM, LPARAM)>>> messageHandlers_;
    HWND lastFocus_ = nullptr;
    ScopedGdiObject picture_;  // with KeepPicture
    RECT stale_{};             // the part of the picture to paint again
    bool keepPicture_ = false;
    bool shownBefore_ = false;
    bool created_ = false;
    std::unique_ptr<FormAccessibility> accessibility_;  // from the first WM_GETOBJECT
};

}  // namespace zym
