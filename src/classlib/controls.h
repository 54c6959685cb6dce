#pragma once
// The components the forms are made of.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/form.h"
#include "classlib/image.h"
#include "core/keyboard.h"
#include "win32/dpi.h"
#include "win32/high_contrast.h"
#include "win32/scoped.h"

namespace zym {

// A place on a form, in pixels for 96 pixels per inch.
struct Bounds {
    int left, top, width, height;
    RECT Rect() const { return {left, top, left + width, top + height}; }
    // The place at the screen's pixels per inch.
    Bounds Scaled() const {
        const RECT r = ScaleRect(Rect());
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
};

// The colours the forms use.
inline constexpr COLORREF clWhite = RGB(255, 255, 255);
inline constexpr COLORREF clBlue = RGB(0, 0, 255);
inline constexpr COLORREF clBlack = RGB(0, 0, 0);
inline constexpr COLORREF clWindowText = SystemColour(COLOR_WINDOWTEXT);  // when painted

// A rectangle with a black line (LineWidth), filled white or left clear.
class Shape final : public Control {
public:
    Shape(Bounds bounds, bool clearBrush) : bounds_(bounds.Scaled()), clear_(clearBrush) {}
    void Paint(HDC dc) override;

private:
    Bounds bounds_;
    bool clear_;
};

struct LabelStyle {
    COLORREF color = clWindowText;
    int fontHeight = -11;
    bool bold = false;
    bool transparent = true;
    bool wordWrap = false;
};

// Text painted on the form.
class Label final : public Control {
public:
    Label(Form& owner, Bounds bounds, std::string caption, LabelStyle style = {});
    void Paint(HDC dc) override;
    // Where its text was painted last (its bounds before the first paint).
    RECT Place() const override { return painted_; }
    // Static text, named by its caption.
    AccessibleDescription Accessible() const override;
    const std::string& Caption() const { return caption_; }

private:
    Form& owner_;
    Bounds bounds_;
    RECT painted_;
    std::string caption_;
    LabelStyle style_;
};

// Base of the components that are child windows of their own: creation,
// the form's font, and the key-down event (Alt+F4 and the like are seen here
// before the control's own handling).
class WindowedControl : public Control {
public:
    ~WindowedControl() override;
    HWND ControlHandle() const override { return handle_; }
    void SetFocus() const { ::SetFocus(handle_); }
    // The name a screen reader reads for the control, when its label is one
    // the form paints rather than a window of its own.
    void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

    std::function<void(std::uint16_t& key, TShiftState shift)> OnKeyDown;

protected:
    WindowedControl(Form& owner, const char* windowClass, DWORD style, Bounds bounds, const std::string& caption,
                    HFONT font);
    // What the control tells the dialog manager about the keys it wants.
    virtual LRESULT DialogCode(LRESULT standard) const { return standard; }

private:
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    HWND handle_ = nullptr;
    WNDPROC classProc_ = nullptr;  // the procedure this one stands in front of
    std::string accessibleName_;
};

class Button final : public WindowedControl {
public:
    Button(Form& owner, Bounds bounds, const std::string& caption);
    void Notify(WORD code) override;

    std::function<void()> OnClick;

protected:
    // The focused button answers Enter as a default button would.
    LRESULT DialogCode(LRESULT standard) const override;
};

class CheckBox final : public WindowedControl {
public:
    // A check box with the form's font in the given colour.
    CheckBox(Form& owner, Bounds bounds, const std::string& caption, COLORREF color);
    bool Checked() const;
    void SetChecked(bool checked);
    HBRUSH ControlColor(HDC dc) override;

private:
    COLORREF color_;
};

// The Windows hot-key control. Its value is the lower 16 bits of a hot-key
// value: the key code with Shift (0x2000), Ctrl (0x4000) and Alt (0x8000).
// A key typed with no modifier or with Shift alone is completed with Ctrl.
class HotKey final : public WindowedControl {
public:
    HotKey(Form& owner, Bounds bounds);
    std::uint16_t Value() const;
    // Keeps the key code and Shift, Ctrl and Alt; anything above 16 bits drops.
    void SetValue(std::uint32_t value);
};

// A flat picture button painted on the form: its border shows only while the
// mouse is over it, it is pressed, or it has the keyboard focus (with a focus
// rectangle then); the glyph, at the screen's scale, has its lower-left
// colour transparent; the hint
// shows as a tooltip, and names it for screen readers. The glyph is loaded at
// the first paint, so that a form that starts hidden does not load it at
// start-up.
class SpeedButton final : public Control {
public:
    SpeedButton(Form& owner, Bounds bounds, int glyphResource, const std::string& hint);
    void Paint(HDC dc) override;
    bool Contains(POINT point) const override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown() override;
    void MouseUp(bool inside) override;
    RECT Place() const override { return bounds_.Rect(); }
    bool Focusable() const override { return true; }
    void SetFocused(bool focused) override;
    void Press() override;
    AccessibleDescription Accessible() const override;

    std::function<void()> OnClick;

private:
    void Redraw() const;
    void PaintFocus(HDC dc) const;

    Form& owner_;
    Bounds bounds_;
    int glyphResource_;
    std::string hint_;
    MaskedPicture glyph_;
    bool glyphLoaded_ = false;
    bool hot_ = false;
    bool down_ = false;
    bool focused_ = false;
};

}  // namespace zym
