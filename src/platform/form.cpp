#include "platform/form.h"

#include <algorithm>
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/dpi.h"
#include "platform/form_events.h"
#include "platform/high_contrast.h"
#include "platform/trace.h"
#include "platform/window_thread_call.h"

namespace zym {

namespace {
// A graphic control pressed from the message loop (lParam: its child id).
constexpr UINT kPressPartMessage = WM_APP + 1;
}  // namespace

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

Form::Form(const FormLayout& layout)
    : layout_(layout), font_(CreateStandardFont(-11, false)), paintedHighContrast_(HighContrast()) {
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
    std::vector<HWND> children = order;
    std::erase(children, Handle());
    partsStop_ = children.size() != order.size();
    bool inOrder = true;
    for (std::size_t i = 0; i < children.size() && inOrder; ++i)
        inOrder = ::GetWindow(children[i], GW_HWNDNEXT) == (i + 1 < children.size() ? children[i + 1] : nullptr);
    if (!inOrder)
        for (HWND control : children)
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

bool Form::TabKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if (msg.hwnd != Handle() && !::IsChild(Handle(), msg.hwnd)) return false;
    if ((CurrentShiftState() & (ssCtrl | ssAlt)) != 0 || !HasPartsStop()) return false;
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

bool Form::HasPartsStop() {
    if (!partsStop_) return false;
    ListParts();
    return current_ != nullptr;
}

const std::vector<Control*>& Form::AccessibleParts() {
    ListParts();
    return accessibleParts_;
}

void Form::ListParts() {
    if (partsListed_) return;
    partsListed_ = true;
    for (const auto& c : controls_) {
        if (c->Accessible().role != AccessibleRole::None) accessibleParts_.push_back(c.get());
        if (c->Focusable()) focusableParts_.push_back(c.get());
    }
    const auto screenOrder = [](const Control* a, const Control* b) {
        const RECT ra = a->Place();
        const RECT rb = b->Place();
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    };
    std::stable_sort(accessibleParts_.begin(), accessibleParts_.end(), screenOrder);
    std::stable_sort(focusableParts_.begin(), focusableParts_.end(), screenOrder);
    if (!focusableParts_.empty()) current_ = focusableParts_.front();
}

Control* Form::PartAfter(Control* from, std::uint16_t key) {
    ListParts();
    const auto& parts = focusableParts_;
    const auto at = std::find(parts.begin(), parts.end(), from);
    if (at == parts.end()) return from;
    switch (key) {
        case VK_HOME:
            return parts.front();
        case VK_END:
            return parts.back();
        case VK_LEFT:
            return at != parts.begin() ? *(at - 1) : from;
        case VK_RIGHT:
            return at + 1 != parts.end() ? *(at + 1) : from;
        case VK_UP:
        case VK_DOWN:
            break;
        default:
            return from;
    }
    // The same column of the row below or above; none where that place is empty.
    const RECT here = from->Place();
    const bool down = key == VK_DOWN;
    std::optional<LONG> row;
    for (const Control* part : parts) {
        const LONG top = part->Place().top;
        if ((down ? top > here.top : top < here.top) && (!row || (down ? top < *row : top > *row))) row = top;
    }
    if (!row) return from;
    for (Control* part : parts) {
        const RECT r = part->Place();
        if (r.top == *row && r.left == here.left) return part;
    }
    return from;
}

bool Form::PartsKeyDown(std::uint16_t key, LPARAM flags) {
    if ((CurrentShiftState() & (ssCtrl | ssAlt)) != 0) return false;
    switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            // One press per key press, not one per repeat of a held key.
            if ((flags & (1 << 30)) == 0) current_->Press();
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
            MoveCurrent(PartAfter(current_, key));
            return true;
        default:
            return false;
    }
}

void Form::MoveCurrent(Control* to) {
    if (!to || to == current_) return;
    const bool focused = PartsFocused();
    if (current_) current_->SetFocused(false);
    current_ = to;
    if (focused) {
        current_->SetFocused(true);
        FocusEvent();
    }
}

void Form::FocusPart(Control* part) {
    MoveCurrent(part);
    if (::GetFocus() != Handle()) ::SetFocus(Handle());
}

void Form::PressLater(Control* part) {
    const auto& parts = AccessibleParts();
    const auto at = std::find(parts.begin(), parts.end(), part);
    if (at != parts.end()) ::PostMessageA(Handle(), kPressPartMessage, 0, (at - parts.begin()) + 1);
}

void Form::FocusEvent() {
    const auto& parts = AccessibleParts();
    const auto at = std::find(parts.begin(), parts.end(), current_);
    if (at != parts.end()) NotifyFocus(Handle(), static_cast<long>(at - parts.begin()) + 1);
}

LRESULT Form::AccessibleObject(WPARAM wParam) {
    if (!accessibility_) accessibility_ = std::make_unique<FormAccessibility>(*this);
    return accessibility_->Answer(wParam);
}

void Form::ClearHot() {
    if (!hot_) return;
    hot_->MouseLeave();
    hot_ = nullptr;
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
    ::FillRect(dc, &r, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
    ::ReleaseDC(Handle(), dc);
}

void Form::PaintControls(HDC dc, const RECT* within) const {
    for (const auto& c : controls_) {
        // Only those that reach into the area (one button, after a hover):
        // every paint costs its blits, however little of it the clip lets through.
        const RECT place = c->Place();
        RECT overlap;
        if (within && !::IsRectEmpty(&place) && !::IntersectRect(&overlap, &place, within)) continue;
        c->Paint(dc);
    }
    // The focused graphic control lies on top of its neighbours.
    if (PartsFocused()) current_->Paint(dc);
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
        ::FillRect(memory.dc(), &stale_, FormBrush(WHITE_BRUSH, COLOR_WINDOW));
        PaintControls(memory.dc(), &stale_);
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
            // A hidden form that is activated (made foreground for a menu,
            // say) does not become the program's focused form.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && (focus == Handle() || ::IsChild(Handle(), focus))) lastFocus_ = focus;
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
            if (message == WM_KEYDOWN && PartsFocused() && PartsKeyDown(static_cast<std::uint16_t>(wParam), lParam))
                return 0;
            break;
        case WM_GETDLGCODE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_GETOBJECT:
        case kPressPartMessage:
        case kWindowThreadCallMessage:
            return PartsMessage(message, wParam, lParam);
        case WM_SHOWWINDOW:
            // Shown again, no control is under the mouse until it moves.
            if (!wParam) ClearHot();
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
            ::SetBkColor(reinterpret_cast<HDC>(wParam), FormColour(RGB(255, 255, 255), COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(FormBrush(WHITE_BRUSH, COLOR_WINDOW));
        case WM_ERASEBKGND:
            if (!HighContrast()) break;  // the class's white brush
            EraseInSystemColour(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            ColoursMayHaveChanged(message);
            break;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            MouseMessage(message, lParam);
            return 0;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

void Form::EraseInSystemColour(HDC dc) const {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
}

// A high-contrast theme switched on or off, or its colours changed: the
// form paints again in the colours that now hold, child windows too.
void Form::ColoursMayHaveChanged(UINT message) {
    RefreshHighContrast();
    const bool highContrast = HighContrast();
    if (highContrast == paintedHighContrast_ && !(highContrast && message == WM_SYSCOLORCHANGE)) return;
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

// The graphic controls under the mouse and held by it.
void Form::MouseMessage(UINT message, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE:
            // A move still queued when the form hid finds no control under
            // the mouse: one made hot then would show hot at the next show.
            if (Visible()) TrackMouse(at);
            break;
        case WM_MOUSELEAVE:
            if (!pressed_) ClearHot();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (Control* c = ControlAt(at)) {
                pressed_ = c;
                ::SetCapture(Handle());
                c->MouseDown();
            }
            break;
        case WM_LBUTTONUP:
            if (Control* c = std::exchange(pressed_, nullptr)) {
                ::ReleaseCapture();
                c->MouseUp(c->Contains(at));
            }
            break;
        case WM_CAPTURECHANGED:
            if (Control* c = std::exchange(pressed_, nullptr)) c->MouseUp(false);
            break;
        default:
            break;
    }
}

// The graphic controls that take the focus, and what screen readers ask of them.
LRESULT Form::PartsMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // The keys of the graphic controls' stop are the form's own.
            if (HasPartsStop()) return DLGC_WANTALLKEYS;
            break;
        case WM_SETFOCUS:
            if (HasPartsStop()) {
                current_->SetFocused(true);
                FocusEvent();
            }
            return 0;
        case WM_KILLFOCUS:
            if (current_) current_->SetFocused(false);
            return 0;
        case WM_GETOBJECT:
            if (AsksForClient(lParam) && !AccessibleParts().empty()) {
                if (const LRESULT answer = AccessibleObject(wParam)) return answer;
            }
            break;
        case kWindowThreadCallMessage:
            // A screen reader's call that came on another thread.
            return RunWindowThreadCall(wParam, lParam);
        case kPressPartMessage: {
            const auto& parts = AccessibleParts();
            if (lParam >= 1 && static_cast<std::size_t>(lParam) <= parts.size() && !FormEventsStopped())
                parts[static_cast<std::size_t>(lParam) - 1]->Press();
            return 0;
        }
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace zym
