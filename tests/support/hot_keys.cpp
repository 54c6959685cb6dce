/*
 * Translates hot-key values into MOD_ flags, hot-key control words and key lists, and holds hot
 * keys in a hidden window. HotKeyHolder's constructor ties the window to the object through its
 * user data, and Procedure follows that link to record WM_HOTKEY and count flushes. The window
 * belongs to the thread that made it, so that thread must dispatch messages for anything to be
 * recorded.
 */
#include "hot_keys.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "win_input.h"
#include "win_test_support.h"

namespace zym::test {

UINT HotKeyModifierFlags(HotKeyValue value) {
    UINT flags = 0;
    if (value & kHotKeyShift) flags |= MOD_SHIFT;
    if (value & kHotKeyCtrl) flags |= MOD_CONTROL;
    if (value & kHotKeyAlt) flags |= MOD_ALT;
    if (value & kHotKeyWin) flags |= MOD_WIN;
    return flags;
}

// Ctrl+E becomes 0x0245: 'E' (0x45) in the low byte, HOTKEYF_CONTROL (2) in the high one. Win is
// dropped, as the control has no flag for it.
WORD HotKeyControlValueOf(HotKeyValue value) {
    BYTE modifiers = 0;
    if (value & kHotKeyShift) modifiers |= HOTKEYF_SHIFT;
    if (value & kHotKeyCtrl) modifiers |= HOTKEYF_CONTROL;
    if (value & kHotKeyAlt) modifiers |= HOTKEYF_ALT;
    return MAKEWORD(value & kHotKeyKeyMask, modifiers);
}

std::vector<WORD> HotKeyKeys(HotKeyValue value) {
    std::vector<WORD> keys;
    if (value & kHotKeyCtrl) keys.push_back(VK_CONTROL);
    if (value & kHotKeyShift) keys.push_back(VK_SHIFT);
    if (value & kHotKeyAlt) keys.push_back(VK_MENU);
    if (value & kHotKeyWin) keys.push_back(VK_LWIN);
    keys.push_back(static_cast<WORD>(value & kHotKeyKeyMask));
    return keys;
}

bool PressHotKeyUntil(HotKeyValue value, const std::function<bool()>& took) {
    return PressChordUntil(HotKeyKeys(value), took);
}

namespace {
constexpr UINT kFlush = WM_APP + 1;
}  // namespace

HotKeyHolder::HotKeyHolder() {
    // Registered once, by the first holder; later ones reuse the atom, as registering the same
    // name again would fail.
    static const ATOM windowClass = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &HotKeyHolder::Procedure;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZymHotKeyHolder";
        return ::RegisterClassA(&wc);
    }();
    handle_ = ::CreateWindowExA(0, MAKEINTATOM(windowClass), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HotKeyHolder::~HotKeyHolder() {
    for (int id : ids_) ::UnregisterHotKey(handle_, id);
    ::DestroyWindow(handle_);
}

bool HotKeyHolder::Register(int id, UINT modifiers, UINT keyCode) {
    if (!::RegisterHotKey(handle_, id, modifiers, keyCode)) return false;
    ids_.push_back(id);
    return true;
}

void HotKeyHolder::Flush() {
    const int target = ++flushesPosted_;
    ::PostMessageA(handle_, kFlush, 0, 0);
    // The count grows only in Procedure, so the wait depends on this thread's messages being
    // dispatched meanwhile.
    EXPECT_TRUE(WaitFor([&] { return flushesSeen_ == target; }));
}

LRESULT CALLBACK HotKeyHolder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null for messages sent during CreateWindowExA, before the pointer is stored; those go to
    // DefWindowProcA.
    auto* self = reinterpret_cast<HotKeyHolder*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_HOTKEY) {
        self->hotKeys.emplace_back(wParam, lParam);
        return 0;
    }
    if (self && message == kFlush) {
        ++self->flushesSeen_;
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace zym::test
