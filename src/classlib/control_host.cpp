#include "classlib/control_host.h"

#include <algorithm>
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "classlib/accessibility_functions.h"
#include "classlib/application.h"
#include "classlib/form_events.h"
#include "classlib/window.h"

namespace zym {

TShiftState CurrentShiftState() {
    TShiftState shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

HWND ControlHost::FormHandle() const { return form_.Handle(); }

void ControlHost::Paint(HDC dc, const RECT* within) const {
    for (const auto& c : controls_) {
        // Only those that reach into the area (one button, after a hover):
        // every paint costs its blits, however little of it the clip lets through.
        const RECT place = c->Place();
        RECT overlap;
        if (within && !::IsRectEmpty(&place) && !::IntersectRect(&overlap, &place, within)) continue;
        c->Paint(dc);
    }
    // The focused graphic control lies on top of its neighbours.
    if (Focused()) Current()->Paint(dc);
}

Control* ControlHost::OfWindow(HWND child) const {
    if (!child) return nullptr;
    for (const auto& c : controls_)
        if (c->ControlHandle() == child) return c.get();
    return nullptr;
}

Control* ControlHost::At(POINT point) const {
    // The last painted lies on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Contains(point)) return it->get();
    return nullptr;
}

void ControlHost::TrackMouse(POINT point) {
    Control* now = At(point);
    if (now == hot_) return;
    if (hot_) hot_->MouseLeave();
    hot_ = now;
    if (hot_) {
        hot_->MouseEnter();
        TrackLeave();
    }
}

void ControlHost::TrackLeave() const {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, form_.Handle(), 0};
    ::TrackMouseEvent(&tme);
}

void ControlHost::ClearHot() {
    if (!hot_) return;
    hot_->MouseLeave();
    hot_ = nullptr;
}

void ControlHost::MouseMessage(UINT message, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE:
            // A move still queued when the form hid finds no control under
            // the mouse: one made hot then would show hot at the next show.
            if (::IsWindowVisible(form_.Handle())) TrackMouse(at);
            break;
        case WM_MOUSELEAVE:
            if (!pressed_) ClearHot();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (Control* c = At(at)) {
                pressed_ = c;
                ::SetCapture(form_.Handle());
                c->MouseDown();
            }
            break;
        case WM_LBUTTONUP:
            if (Control* c = std::exchange(pressed_, nullptr)) {
                ::ReleaseCapture();
                c->MouseUp(c->Contains(at));
            }
            // A leave that came while a control held the mouse was ignored,
            // and it ended the tracking: tracked again, or a pointer that
            // leaves from here leaves the control hot.
            if (hot_) TrackLeave();
            break;
        case WM_CAPTURECHANGED:
            if (Control* c = std::exchange(pressed_, nullptr)) c->MouseUp(false);
            if (hot_) TrackLeave();
            break;
        default:
            break;
    }
}

void ControlHost::AddHint(const RECT& place, const std::string& text) { hints_.emplace_back(place, text); }

void ControlHost::MakeHints() {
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
        tool.hwnd = form_.Handle();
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
void ControlHost::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (!tooltip_) return;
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
    MSG msg{form_.Handle(), message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()),
            {GET_X_LPARAM(at), GET_Y_LPARAM(at)}};
    ::SendMessageA(tooltip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

std::vector<Control*> ControlHost::InScreenOrder(bool (*wanted)(const Control&)) const {
    std::vector<Control*> chosen;
    for (const auto& c : controls_)
        if (wanted(*c)) chosen.push_back(c.get());
    std::stable_sort(chosen.begin(), chosen.end(), [](const Control* a, const Control* b) {
        const RECT ra = a->Place();
        const RECT rb = b->Place();
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return chosen;
}

std::vector<Control*> ControlHost::Focusable() const {
    return InScreenOrder([](const Control& c) { return c.Focusable(); });
}

std::vector<Control*> ControlHost::Accessible() const {
    return InScreenOrder([](const Control& c) { return c.Accessible().role != AccessibleRole::None; });
}

long ControlHost::AccessibleId(const Control* control) const {
    const std::vector<Control*> listed = Accessible();
    const auto at = std::find(listed.begin(), listed.end(), control);
    return at != listed.end() ? static_cast<long>(at - listed.begin()) + 1 : 0;
}

Control* ControlHost::Current() const {
    if (current_) return current_;
    const std::vector<Control*> listed = Focusable();
    return listed.empty() ? nullptr : listed.front();
}

bool ControlHost::Focused() const { return stop_ && ::GetFocus() == form_.Handle() && Current(); }

Control* ControlHost::After(Control* from, std::uint16_t key) const {
    const std::vector<Control*> listed = Focusable();
    const auto at = std::find(listed.begin(), listed.end(), from);
    if (at == listed.end()) return from;
    switch (key) {
        case VK_HOME:
            return listed.front();
        case VK_END:
            return listed.back();
        case VK_LEFT:
            return at != listed.begin() ? *(at - 1) : from;
        case VK_RIGHT:
            return at + 1 != listed.end() ? *(at + 1) : from;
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
    for (const Control* c : listed) {
        const LONG top = c->Place().top;
        if ((down ? top > here.top : top < here.top) && (!row || (down ? top < *row : top > *row))) row = top;
    }
    if (!row) return from;
    for (Control* c : listed) {
        const RECT r = c->Place();
        if (r.top == *row && r.left == here.left) return c;
    }
    return from;
}

void ControlHost::FocusGained() {
    if (!HasKeyboardStop()) return;
    Current()->SetFocused(true);
    FocusEvent();
}

void ControlHost::FocusLost() {
    if (Control* c = Current()) c->SetFocused(false);
}

bool ControlHost::KeyDown(std::uint16_t key, LPARAM flags) {
    if ((CurrentShiftState() & (ssCtrl | ssAlt)) != 0) return false;
    switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            // One press per key press, not one per repeat of a held key.
            if ((flags & (1 << 30)) == 0) Current()->Press();
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
            MoveCurrent(After(Current(), key));
            return true;
        default:
            return false;
    }
}

void ControlHost::MoveCurrent(Control* to) {
    Control* from = Current();
    if (!to || to == from) return;
    const bool focused = Focused();
    if (from) from->SetFocused(false);
    current_ = to;
    if (focused) {
        to->SetFocused(true);
        FocusEvent();
    }
}

void ControlHost::Focus(Control* control) {
    MoveCurrent(control);
    if (::GetFocus() != form_.Handle()) ::SetFocus(form_.Handle());
}

void ControlHost::FocusEvent() const {
    if (const long id = AccessibleId(Current())) NotifyFocus(form_.Handle(), id);
}

void ControlHost::PressLater(Control* control) {
    pendingPresses_.push_back(control);
    ::PostMessageA(form_.Handle(), kPressMessage, 0, 0);
}

void ControlHost::PressPending() {
    for (Control* c : std::exchange(pendingPresses_, {}))
        if (::IsWindowVisible(form_.Handle()) && !FormEventsStopped()) c->Press();
}

}  // namespace zym
