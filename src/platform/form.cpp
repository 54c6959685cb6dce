#include "platform/form.h"

#include <algorithm>
#include <commctrl.h>
#include <windowsx.h>

#include "platform/application.h"
#include "platform/dpi.h"
#include "platform/form_events.h"
#include "platform/trace.h"

namespace zym {

TShiftState CurrentShiftState() {
    TShiftState shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

HFONT CreateStandardFont(int height, bool bold) {
    return ::CreateFontA(Scale(height), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         "MS Sans Serif");
}

Form::Form(const FormLayout& layout) : layout_(layout), font_(CreateStandardFont(-11, false)) {
    CreateHandle({.className = layout.className,
                  .exStyle = 0,
                  .style = WS_POPUP | WS_CLIPCHILDREN,
                  .x = Scale(layout.left),
                  .y = Scale(layout.top),
                  .width = Scale(layout.clientWidth) + 2 * layout.borderWidth,
                  .height = Scale(layout.clientHeight) + 2 * layout.borderWidth,
                  .parent = Application ? Application->Handle() : nullptr,
                  .text = "Zimbrel YM8",
                  .background = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))});
}

Form::~Form() {
    // Child windows go with the form's window; the controls' objects after it.
    DestroyHandle();
}

void Form::DoCreate() {
    created_ = true;
    try {
        if (OnCreate) OnCreate();
    } catch (...) {
        ReportCurrentException();
    }
}

void Form::DoDestroy() {
    if (!created_) return;
    created_ = false;
    try {
        if (OnDestroy) OnDestroy();
    } catch (...) {
        ReportCurrentException();
    }
}

bool Form::Visible() const { return Handle() && ::IsWindowVisible(Handle()); }

void Form::CentreOnScreen() {
    RECT r{};
    ::GetWindowRect(Handle(), &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int left = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    ::SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
    if (!Visible()) {
        if (!shownBefore_) {
            shownBefore_ = true;
            CentreOnScreen();
        }
        try {
            if (OnShow && !FormEventsStopped()) OnShow();
        } catch (...) {
            ReportCurrentException();  // the showing goes on
        }
        ZYM_TRACE_MARK("form: OnShow done");
        ::ShowWindow(Handle(), SW_SHOW);
        ZYM_TRACE_MARK("form: ShowWindow done");
        // A form kept as a picture paints at once, its windowed controls too,
        // rather than after the steps below: its pixels reach the screen sooner.
        if (keepPicture_) ::UpdateWindow(Handle());
        ZYM_TRACE_MARK("form: painted");
        MakeHints();
        ZYM_TRACE_MARK("form: hints made");
    }
    ::SetForegroundWindow(Handle());
    ZYM_TRACE_MARK("form: SetForegroundWindow done");
    // Wine makes a full window move of this even when the form is in front already.
    if (!InFront()) ::BringWindowToTop(Handle());
    ZYM_TRACE_MARK("form: BringWindowToTop done");
}

// Active, and nothing on the screen above it: every window above it hidden,
// or topmost while it is not (those stay above it whatever it does).
bool Form::InFront() const {
    if (::GetActiveWindow() != Handle()) return false;
    const bool topmost = (::GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    for (HWND above = ::GetWindow(Handle(), GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
        if (!::IsWindowVisible(above)) continue;
        if (topmost || (::GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0) return false;
    }
    return true;
}

void Form::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

void Form::SetTabOrder(std::vector<HWND> order) {
    // Tab moves through the children in window order. Controls made in their
    // tab order are there already; moving them would cost each a window move.
    bool inOrder = true;
    for (std::size_t i = 0; i < order.size() && inOrder; ++i)
        inOrder = ::GetWindow(order[i], GW_HWNDNEXT) == (i + 1 < order.size() ? order[i + 1] : nullptr);
    if (!inOrder)
        for (HWND control : order)
            ::SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    tabOrder_ = std::move(order);
}

void Form::AddHint(const RECT& place, const std::string& text) { hints_.emplace_back(place, text); }

void Form::MakeHints() {
    if (hints_.empty()) return;
    // Owned by the application window rather than the form: a form that
    // owns a topmost popup is not made topmost itself under Wine.
    tooltip_.reset(::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     Application ? Application->Handle() : nullptr, nullptr,
                                     ::GetModuleHandleA(nullptr), nullptr));
    UINT_PTR id = 0;
    for (auto& [place, text] : hints_) {
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = 0;  // the form relays the mouse to it (RelayToTooltip)
        tool.hwnd = Handle();
        tool.uId = ++id;
        tool.rect = place;
        tool.lpszText = text.data();
        ::SendMessageA(tooltip_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    hints_.clear();
}

// The tooltip learns of the mouse from the form, rather than by subclassing
// it: the system's subclass chain looks itself up as a window property at
// every message, which under Wine is a round trip to the server.
void Form::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            break;
        default:
            return;
    }
    const DWORD at = ::GetMessagePos();
    MSG msg{Handle(), message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()),
            {GET_X_LPARAM(at), GET_Y_LPARAM(at)}};
    ::SendMessageA(tooltip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void Form::AddMessageHandler(UINT message, std::function<void(WPARAM, LPARAM)> handler) {
    messageHandlers_.emplace_back(message, std::move(handler));
}

void Form::Activated() {
    HWND focus = lastFocus_ && ::IsWindowEnabled(lastFocus_) && ::IsWindowVisible(lastFocus_) ? lastFocus_ : nullptr;
    if (!focus) {
        for (HWND candidate : tabOrder_)
            if (::IsWindowEnabled(candidate) && ::IsWindowVisible(candidate)) {
                focus = candidate;
                break;
            }
    }
    ::SetFocus(focus ? focus : Handle());
    if (Application && Application->FormActivated(this) && OnActivate) OnActivate();
}

Control* Form::ControlOf(HWND child) const {
    if (!child) return nullptr;
    for (const auto& c : controls_)
        if (c->ControlHandle() == child) return c.get();
    return nullptr;
}

Control* Form::ControlAt(POINT point) const {
    // The last painted lies on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Contains(point)) return it->get();
    return nullptr;
}

void Form::TrackMouse(POINT point) {
    Control* now = ControlAt(point);
    if (now == hot_) return;
    if (hot_) hot_->MouseLeave();
    hot_ = now;
    if (hot_) {
        hot_->MouseEnter();
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Handle(), 0};
        ::TrackMouseEvent(&tme);
    }
}

void Form::PaintMargin() {
    // The margin around the client area takes the form's colour.
    HDC dc = ::GetWindowDC(Handle());
    RECT r{};
    ::GetWindowRect(Handle(), &r);
    ::OffsetRect(&r, -r.left, -r.top);
    const int b = layout_.borderWidth;
    ::ExcludeClipRect(dc, b, b, r.right - b, r.bottom - b);
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(Handle(), dc);
}

void Form::PaintControls(HDC dc) const {
    for (const auto& c : controls_) c->Paint(dc);
}

void Form::Repaint(const RECT& place) {
    if (keepPicture_) ::UnionRect(&stale_, &stale_, &place);
    ::InvalidateRect(Handle(), &place, FALSE);
}

void Form::PaintFromPicture(HDC dc, const RECT& area) {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    if (!picture_) {
        picture_.reset(::CreateCompatibleBitmap(dc, client.right, client.bottom));
        stale_ = client;
    }
    if (!picture_) {
        PaintControls(dc);
        return;
    }
    MemoryDc memory(dc);
    SelectedObject selected(memory.dc(), picture_.get());
    if (!::IsRectEmpty(&stale_)) {
        SavedDcState saved(memory.dc());
        ::IntersectClipRect(memory.dc(), stale_.left, stale_.top, stale_.right, stale_.bottom);
        ::FillRect(memory.dc(), &stale_, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        PaintControls(memory.dc());
        ::SetRectEmpty(&stale_);
    }
    ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.dc(), area.left,
             area.top, SRCCOPY);
}

void Form::PaintForm() {
    PaintScope paint(Handle());
    if (keepPicture_)
        PaintFromPicture(paint.dc(), paint.Area());
    else
        PaintControls(paint.dc());
    if (OnPaint && !FormEventsStopped()) OnPaint();
}

namespace {

// Messages that raise a form's or a control's events; none is acted on once
// the application has begun destroying its forms.
bool RaisesEvents(UINT message) {
    switch (message) {
        case WM_ACTIVATE:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CLOSE:
        case WM_COMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (tooltip_) RelayToTooltip(message, wParam, lParam);
    if (FormEventsStopped() && RaisesEvents(message))
        return message == WM_CLOSE ? 0 : DefaultHandler(message, wParam, lParam);
    for (const auto& [handled, handler] : messageHandlers_)
        if (handled == message) {
            if (!FormEventsStopped()) handler(wParam, lParam);
            return 0;
        }
    switch (message) {
        case WM_NCCALCSIZE:
            if (layout_.borderWidth > 0) {
                auto* rect = reinterpret_cast<RECT*>(lParam);
                ::InflateRect(rect, -layout_.borderWidth, -layout_.borderWidth);
                return 0;
            }
            break;
        case WM_NCPAINT:
            if (layout_.borderWidth > 0) {
                PaintMargin();
                return 0;
            }
            break;
        case WM_PAINT:
            PaintForm();
            return 0;
        case DM_GETDEFID:
            // The dialog manager asks for a default button: there is none;
            // the focused button answers Enter itself.
            return 0;
        case WM_ACTIVATE:
            // A hidden form that is activated (made foreground for a menu,
            // say) does not become the program's focused form.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Handle(), focus)) lastFocus_ = focus;
            } else if (Visible()) {
                Activated();
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (OnKeyDown) {
                auto key = static_cast<std::uint16_t>(wParam);
                OnKeyDown(key, CurrentShiftState());
                if (key == 0) return 0;
                wParam = key;
            }
            break;
        case WM_CLOSE:
            if (Application && Application->MainForm() == this)
                Application->Terminate();
            else
                Hide();
            return 0;
        case WM_COMMAND:
            if (Control* c = ControlOf(reinterpret_cast<HWND>(lParam))) {
                c->Notify(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (Control* c = ControlOf(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = c->ControlColor(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            }
            ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
        case WM_MOUSEMOVE:
            TrackMouse({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSELEAVE:
            if (hot_ && !pressed_) {
                hot_->MouseLeave();
                hot_ = nullptr;
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (Control* c = ControlAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                pressed_ = c;
                ::SetCapture(Handle());
                c->MouseDown();
            }
            return 0;
        case WM_LBUTTONUP:
            if (Control* c = std::exchange(pressed_, nullptr)) {
                ::ReleaseCapture();
                c->MouseUp(c->Contains({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (Control* c = std::exchange(pressed_, nullptr)) c->MouseUp(false);
            return 0;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace zym
