#include "classlib/controls.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/accessibility_functions.h"
#include "classlib/application.h"
#include "classlib/form_events.h"
#include "classlib/named_client.h"
#include "core/hotkey_text.h"
#include "win32/error.h"
#include "win32/high_contrast.h"
#include "win32/system_library.h"
#include "win32/trace.h"

namespace zym {

// The black line inside the bounds.
void Shape::Paint(HDC dc) {
    RECT r = bounds_.Rect();
    if (!clear_) ::FillRect(dc, &r, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
    const HBRUSH line = FormBrush(BLACK_BRUSH, COLOR_WINDOWTEXT);
    for (int i = 0; i < LineWidth(); ++i) {
        ::FrameRect(dc, &r, line);
        ::InflateRect(&r, -1, -1);
    }
}

Label::Label(Form& owner, Bounds bounds, std::string caption, LabelStyle style)
    : owner_(owner), bounds_(bounds.Scaled()), painted_(bounds_.Rect()), caption_(std::move(caption)), style_(style) {}

void Label::Paint(HDC dc) {
    SavedDcState saved(dc);
    ::SelectObject(dc, owner_.Font({style_.fontHeight, style_.bold}));
    ::SetTextColor(dc, FormColour(style_.color, COLOR_WINDOWTEXT));
    // The label takes the size of its text: its width on one line, or its
    // height when it wraps within its width.
    const UINT format = DT_LEFT | DT_NOPREFIX | (style_.wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    RECT r = bounds_.Rect();
    RECT text = r;
    ::DrawTextA(dc, caption_.c_str(), -1, &text, format | DT_CALCRECT);
    if (!style_.wordWrap) r.right = text.right;
    r.bottom = text.bottom;
    if (style_.transparent) {
        ::SetBkMode(dc, TRANSPARENT);
    } else {
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, FormColour(clWhite, COLOR_WINDOW));
        ::FillRect(dc, &r, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
    }
    ::DrawTextA(dc, caption_.c_str(), -1, &r, format);
    painted_ = r;
}

AccessibleDescription Label::Accessible() const { return {AccessibleRole::StaticText, caption_, {}}; }

WindowedControl::WindowedControl(Form& owner, const char* windowClass, DWORD style, Bounds bounds,
                                 const std::string& caption, HFONT font) {
    bounds = bounds.Scaled();
    handle_ =
        ::CreateWindowExA(0, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
                          bounds.width, bounds.height, owner.Handle(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!handle_) throw ProgramError("Cannot create control");
    ::SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Subclassed in the plain way, the object in the window's user data: the
    // system's subclass chain looks itself up as a window property at every
    // message, which under Wine is a round trip to the server.
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    classProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowedControl::ControlProc)));
    if (!classProc_) {
        ::DestroyWindow(handle_);
        throw ProgramError("Cannot subclass control");
    }
}

WindowedControl::~WindowedControl() {
    if (!handle_) return;
    // A window that outlives its control: the class's own procedure answers
    // from now on. When nobody has subclassed it since, it is put back;
    // otherwise the later subclass stays, and this one passes everything on.
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    if (::GetWindowLongPtrW(handle_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowedControl::ControlProc))
        ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
}

LRESULT CALLBACK WindowedControl::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<WindowedControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Subclassed right after it was made, so the class's procedure is the one behind this.
    const WNDPROC next =
        self ? self->classProc_ : reinterpret_cast<WNDPROC>(::GetClassLongPtrW(window, GCLP_WNDPROC));
    if (!self) return ::CallWindowProcW(next, window, message, wParam, lParam);
    ZYM_TRACE_HANDLING(window, message);
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && self->OnKeyDown && !FormEventsStopped()) {
        try {
            auto key = static_cast<std::uint16_t>(wParam);
            self->OnKeyDown(key, CurrentShiftState());
            if (key == 0) return 0;
            wParam = key;
        } catch (...) {
            ReportCurrentException();
            return 0;
        }
    }
    if (message == WM_GETDLGCODE) return self->DialogCode(::CallWindowProcW(next, window, message, wParam, lParam));
    if (message == WM_GETOBJECT && !self->accessibleName_.empty() && AsksForClient(lParam)) {
        if (const LRESULT answer = AnswerNamedClient(window, wParam, self->accessibleName_)) return answer;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
    }
    return ::CallWindowProcW(next, window, message, wParam, lParam);
}

Button::Button(Form& owner, Bounds bounds, const std::string& caption)
    : WindowedControl(owner, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, bounds, caption, owner.Font()) {}

LRESULT Button::DialogCode(LRESULT standard) const {
    if (::GetFocus() != ControlHandle()) return standard;
    return (standard & ~static_cast<LRESULT>(DLGC_UNDEFPUSHBUTTON)) | DLGC_DEFPUSHBUTTON;
}

void Button::Notify(WORD code) {
    if (code == BN_CLICKED && OnClick) OnClick();
}

namespace {

// A caption wider than its place (in a face other than the layout's) widens
// the box, as far as the form's inner edge: beyond it the caption is cut.
Bounds CheckBoxPlace(const Form& owner, Bounds bounds, const std::string& caption) {
    // In the layout's units, a unit to spare for the rounding: the caption,
    // the box, the gap after it and the focus rectangle's margin; up to two
    // units short of the form's inner edge.
    const int needed = MulDiv(Measure(owner.Font(), nullptr, caption.c_str()).width, kDesignPixelsPerInch,
                              ScreenPixelsPerInch()) + 20;
    const int room = owner.ClientWidth() - 2 - bounds.left;
    bounds.width = std::max(bounds.width, std::min(needed, room));
    return bounds;
}

}  // namespace

CheckBox::CheckBox(Form& owner, Bounds bounds, const std::string& caption, COLORREF color)
    : WindowedControl(owner, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, CheckBoxPlace(owner, bounds, caption), caption,
                      owner.Font()),
      color_(color) {
    // Visual styles would draw the caption in the theme's colour.
    TurnOffVisualStyles(ControlHandle());
}

bool CheckBox::Checked() const { return ::SendMessageA(ControlHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    ::SendMessageA(ControlHandle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HBRUSH CheckBox::ControlColor(HDC dc) {
    ::SetTextColor(dc, FormColour(color_, COLOR_WINDOWTEXT));
    ::SetBkColor(dc, FormColour(clWhite, COLOR_WINDOW));
    return FormBrush(WHITE_BRUSH, COLOR_WINDOW);
}

HotKey::HotKey(Form& owner, Bounds bounds)
    : WindowedControl(owner, HOTKEY_CLASSA, WS_TABSTOP | WS_BORDER, bounds, "", owner.Font()) {
    ::SendMessageA(ControlHandle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL, 0));
}

std::uint16_t HotKey::Value() const {
    const auto raw = static_cast<WORD>(::SendMessageA(ControlHandle(), HKM_GETHOTKEY, 0, 0));
    const BYTE key = LOBYTE(raw);
    const BYTE flags = HIBYTE(raw);
    if (key == 0) return 0;
    std::uint32_t value = key;
    if (flags & HOTKEYF_SHIFT) value |= kHotKeyShift;
    if (flags & HOTKEYF_CONTROL) value |= kHotKeyCtrl;
    if (flags & HOTKEYF_ALT) value |= kHotKeyAlt;
    return static_cast<std::uint16_t>(value);
}

void HotKey::SetValue(std::uint32_t value) {
    const auto key = static_cast<BYTE>(value & kHotKeyKeyMask);
    BYTE flags = 0;
    if (value & kHotKeyShift) flags |= HOTKEYF_SHIFT;
    if (value & kHotKeyCtrl) flags |= HOTKEYF_CONTROL;
    if (value & kHotKeyAlt) flags |= HOTKEYF_ALT;
    if (IsDedicatedNavigationKey(key)) flags |= HOTKEYF_EXT;
    ::SendMessageA(ControlHandle(), HKM_SETHOTKEY, key ? MAKEWORD(key, flags) : 0, 0);
}

SpeedButton::SpeedButton(Form& owner, Bounds bounds, int glyphResource, const std::string& hint)
    : owner_(owner), bounds_(bounds.Scaled()), glyphResource_(glyphResource), hint_(hint) {
    owner.AddHint(bounds_.Rect(), hint);
}

AccessibleDescription SpeedButton::Accessible() const { return {AccessibleRole::PushButton, hint_, "Press"}; }

bool SpeedButton::Contains(POINT point) const {
    const RECT r = bounds_.Rect();
    return ::PtInRect(&r, point) != FALSE;
}

void SpeedButton::Paint(HDC dc) {
    RECT r = bounds_.Rect();
    ::FillRect(dc, &r, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
    const int line = LineWidth();
    for (int i = 0; i < line && (hot_ || down_ || focused_); ++i) {
        if (HighContrast())
            ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOWTEXT));  // one colour: no 3-D edge
        else
            ::DrawEdge(dc, &r, down_ && hot_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        ::InflateRect(&r, -1, -1);
    }
    if (focused_) PaintFocus(dc);
    if (!glyphLoaded_) {
        glyphLoaded_ = true;
        glyph_.Load(glyphResource_);
    }
    const SIZE size = glyph_.Size();
    const int offset = (down_ && hot_) ? line : 0;
    // Pressed, it moves by the border's width, but never past the button's
    // edge (a picture nearly as tall as the button would, at 200 %).
    const int x = std::min(bounds_.left + (bounds_.width - size.cx) / 2 + offset, bounds_.left + bounds_.width - size.cx);
    const int y = std::min(bounds_.top + (bounds_.height - size.cy) / 2 + offset, bounds_.top + bounds_.height - size.cy);
    glyph_.Draw(dc, x, y);
}

// A dotted rectangle one unit inside the border, in units of one pixel at
// 96 pixels per inch, beneath the glyph: its transparent pixels show it.
void SpeedButton::PaintFocus(HDC dc) const {
    const int unit = Scale(1);
    RECT ring = bounds_.Rect();
    ::InflateRect(&ring, -unit, -unit);
    const HBRUSH black = FormBrush(BLACK_BRUSH, COLOR_WINDOWTEXT);
    auto dot = [&](int x, int y) {
        const RECT d{x, y, x + unit, y + unit};
        ::FillRect(dc, &d, black);
    };
    for (int x = ring.left; x + unit <= ring.right; x += 2 * unit) {
        dot(x, ring.top);
        dot(x, ring.bottom - unit);
    }
    for (int y = ring.top; y + unit <= ring.bottom; y += 2 * unit) {
        dot(ring.left, y);
        dot(ring.right - unit, y);
    }
}

void SpeedButton::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    Redraw();
}

void SpeedButton::Press() {
    if (OnClick) OnClick();
}

void SpeedButton::Redraw() const {
    owner_.Repaint(bounds_.Rect());
}

void SpeedButton::MouseEnter() {
    hot_ = true;
    Redraw();
}

void SpeedButton::MouseLeave() {
    hot_ = false;
    Redraw();
}

void SpeedButton::MouseDown() {
    down_ = true;
    Redraw();
}

void SpeedButton::MouseUp(bool inside) {
    down_ = false;
    hot_ = inside;
    Redraw();
    if (inside && OnClick) OnClick();
}

}  // namespace zym
