#include "classlib/form.h"

#include <algorithm>

#include "classlib/accessibility_functions.h"
#include "classlib/application.h"
#include "classlib/form_client.h"
#include "classlib/form_events.h"
#include "win32/dpi.h"
#include "win32/high_contrast.h"
#include "win32/trace.h"
#include "win32/window_thread_call.h"

namespace zym {

Form::Form(const FormLayout& layout)
    : layout_(layout),
      fonts_(layout.headingFont),
      paintedHighContrast_(HighContrast()), controls_(*this) {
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
        controls_.MakeHints();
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
    std::vector<HWND> children = order;
    std::erase(children, Handle());
    controls_.SetKeyboardStop(children.size() != order.size());
    bool inOrder = true;
    for (std::size_t i = 0; i < children.size() && inOrder; ++i)
        inOrder = ::GetWindow(children[i], GW_HWNDNEXT) == (i + 1 < children.size() ? children[i + 1] : nullptr);
    if (!inOrder)
        for (HWND control : children)
            ::SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    tabOrder_ = std::move(order);
}

bool Form::TabKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if (msg.hwnd != Handle() && !::IsChild(Handle(), msg.hwnd)) return false;
    if ((CurrentShiftState() & (ssCtrl | ssAlt)) != 0 || !controls_.HasKeyboardStop()) return false;
    std::vector<HWND> stops;
    for (HWND stop : tabOrder_)
        if (::IsWindowEnabled(stop) && ::IsWindowVisible(stop)) stops.push_back(stop);
    if (stops.empty()) return false;
    const bool back = (CurrentShiftState() & ssShift) != 0;
    const std::size_t count = stops.size();
    const auto at = std::find(stops.begin(), stops.end(), ::GetFocus());
    // From nowhere, Tab goes to the first stop and Shift+Tab to the last.
    const std::size_t from = at != stops.end() ? static_cast<std::size_t>(at - stops.begin()) : (back ? 0 : count - 1);
    const std::size_t to = back ? (from + count - 1) % count : (from + 1) % count;
    // The keyboard is in use: focus rectangles show from now on.
    ::SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::SetFocus(stops[to]);
    return true;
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

void Form::PaintMargin() {
    // The margin around the client area takes the form's colour.
    HDC dc = ::GetWindowDC(Handle());
    RECT r{};
    ::GetWindowRect(Handle(), &r);
    ::OffsetRect(&r, -r.left, -r.top);
    const int b = layout_.borderWidth;
    ::ExcludeClipRect(dc, b, b, r.right - b, r.bottom - b);
    ::FillRect(dc, &r, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
    ::ReleaseDC(Handle(), dc);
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
        controls_.Paint(dc);
        return;
    }
    MemoryDc memory(dc);
    SelectedObject selected(memory.dc(), picture_.get());
    if (!::IsRectEmpty(&stale_)) {
        SavedDcState saved(memory.dc());
        ::IntersectClipRect(memory.dc(), stale_.left, stale_.top, stale_.right, stale_.bottom);
        ::FillRect(memory.dc(), &stale_, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
        controls_.Paint(memory.dc(), &stale_);
        ::SetRectEmpty(&stale_);
        ZYM_TRACE_MARK("form: kept picture brought up to date");
    }
    ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.dc(), area.left,
             area.top, SRCCOPY);
}

void Form::PaintForm() {
    PaintScope paint(Handle());
    if (keepPicture_)
        PaintFromPicture(paint.dc(), paint.Area());
    else
        controls_.Paint(paint.dc());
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
    controls_.RelayToTooltip(message, wParam, lParam);
    if (FormEventsStopped() && RaisesEvents(message))
        return message == WM_CLOSE ? 0 : DefaultHandler(message, wParam, lParam);
    for (const auto& [handled, handler] : messageHandlers_)
        if (handled == message) {
            if (!FormEventsStopped()) handler(wParam, lParam);
            return 0;
        }
    switch (message) {
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            return NonClientMessage(message, wParam, lParam);
        case WM_PAINT:
            PaintForm();
            return 0;
        case DM_GETDEFID:
            // The dialog manager asks for a default button: there is none;
            // the focused button answers Enter itself.
            return 0;
        case WM_ACTIVATE:
            ActivateMessage(wParam);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return KeyDownMessage(message, wParam, lParam);
        case WM_GETDLGCODE:
            // The keys of the graphic controls' keyboard stop are the form's own.
            if (controls_.HasKeyboardStop()) return DLGC_WANTALLKEYS;
            break;
        case WM_SETFOCUS:
            controls_.FocusGained();
            return 0;
        case WM_KILLFOCUS:
            controls_.FocusLost();
            return 0;
        case WM_GETOBJECT:
            if (const LRESULT answer = AccessibleObject(wParam, lParam)) return answer;
            break;
        case ControlHost::kPressMessage:
            controls_.PressPending();
            return 0;
        case kWindowThreadCallMessage:
            // A screen reader's call that came on another thread.
            return RunWindowThreadCall(wParam, lParam);
        case WM_SHOWWINDOW:
            // Shown again, no control is under the mouse until it moves.
            if (!wParam) controls_.ClearHot();
            break;
        case WM_CLOSE:
            if (Application && Application->MainForm() == this)
                Application->Terminate();
            else
                Hide();
            return 0;
        case WM_COMMAND:
            if (Control* c = controls_.OfWindow(reinterpret_cast<HWND>(lParam))) {
                c->Notify(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ControlColorMessage(wParam, lParam);
        case WM_ERASEBKGND:
            if (!HighContrast()) break;  // the class's white brush
            EraseInSystemColour(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_SYSCOLORCHANGE:
            // The common controls learn of it only from their top-level window.
            for (HWND child = ::GetWindow(Handle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                ::SendMessageA(child, message, wParam, lParam);
            ColoursMayHaveChanged(message);
            break;
        case WM_SETTINGCHANGE:
            ColoursMayHaveChanged(message);
            break;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            controls_.MouseMessage(message, lParam);
            return 0;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

// A hidden form that is activated (made foreground for a menu, say) does not
// become the program's focused form.
void Form::ActivateMessage(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && (focus == Handle() || ::IsChild(Handle(), focus))) lastFocus_ = focus;
    } else if (Visible()) {
        Activated();
    }
}

// OnKeyDown first (it may change the key, or take it: 0), then the graphic
// controls' keyboard stop when it holds the focus.
LRESULT Form::KeyDownMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (OnKeyDown) {
        auto key = static_cast<std::uint16_t>(wParam);
        OnKeyDown(key, CurrentShiftState());
        if (key == 0) return 0;
        wParam = key;
    }
    if (message == WM_KEYDOWN && controls_.Focused() && controls_.KeyDown(static_cast<std::uint16_t>(wParam), lParam))
        return 0;
    return DefaultHandler(message, wParam, lParam);
}

LRESULT Form::ControlColorMessage(WPARAM wParam, LPARAM lParam) {
    if (Control* c = controls_.OfWindow(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = c->ControlColor(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
    }
    ::SetBkColor(reinterpret_cast<HDC>(wParam), FormColour(RGB(255, 255, 255), COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(FormBrush(WHITE_BRUSH, COLOR_WINDOW));
}

// A screen reader asks for the client area's object: the form's own while it
// has graphic controls to tell of (asked again whenever it asks), else the
// system's (0).
LRESULT Form::AccessibleObject(WPARAM wParam, LPARAM lParam) {
    if (!AsksForClient(lParam) || controls_.Accessible().empty()) return 0;
    if (!accessibility_) accessibility_ = std::make_unique<FormAccessibility>(controls_);
    return accessibility_->Answer(wParam);
}

void Form::EraseInSystemColour(HDC dc) const {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
}

// A high-contrast theme switched on or off, or the system's colours changed
// (texts in the window-text colour take it at every paint, theme or not): the
// form paints again in the colours that now hold, child windows too.
void Form::ColoursMayHaveChanged(UINT message) {
    RefreshHighContrast();
    const bool highContrast = HighContrast();
    if (highContrast == paintedHighContrast_ && message != WM_SYSCOLORCHANGE) return;
    paintedHighContrast_ = highContrast;
    picture_.reset();
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The margin around the client area, in the form's colour.
LRESULT Form::NonClientMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (layout_.borderWidth <= 0) return DefaultHandler(message, wParam, lParam);
    if (message == WM_NCCALCSIZE) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        ::InflateRect(rect, -layout_.borderWidth, -layout_.borderWidth);
    } else {
        PaintMargin();
    }
    return 0;
}

}  // namespace zym
