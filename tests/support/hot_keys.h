#pragma once
// Hot-key values as the program holds them (the key code in the low byte, the
// modifier bits of core/hotkey_text.h above it) in the system's other forms,
// and a window of the test that holds hot keys as another program would.

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/hotkey_text.h"

namespace zym::test {

inline constexpr HotKeyValue kCtrlE = kHotKeyCtrl | 'E';
inline constexpr HotKeyValue kCtrlShiftK = kHotKeyCtrl | kHotKeyShift | 'K';

// The texts the program writes for them in the keyboard layout's own names,
// as Wine's layout gives them (X11 names: "Control", where Windows' English
// layout says "Ctrl"). Written out here, not made by the program's code.
inline constexpr const char* kLayoutCtrlE = "Control+E";
inline constexpr const char* kLayoutCtrlShiftK = "Control+Shift+K";

// The MOD_ flags of a value's modifiers, as RegisterHotKey takes them.
UINT HotKeyModifierFlags(HotKeyValue value);
// The value as a hot-key control holds it (HKM_GETHOTKEY), for a key without
// an extended twin (letters, digits, function keys).
WORD HotKeyControlValueOf(HotKeyValue value);
// The keys that make the combination: Ctrl, Shift, Alt, Win, then the key.
std::vector<WORD> HotKeyKeys(HotKeyValue value);
// Presses the combination until `took` says it reached its holder.
bool PressHotKeyUntil(HotKeyValue value, const std::function<bool()>& took);

// A hidden window of this thread that registers hot keys and records the
// WM_HOTKEY messages that reach it; it gives its hot keys back when it goes.
class HotKeyHolder {
public:
    HotKeyHolder();
    ~HotKeyHolder();
    HotKeyHolder(const HotKeyHolder&) = delete;
    HotKeyHolder& operator=(const HotKeyHolder&) = delete;

    bool Register(int id, UINT modifiers, UINT keyCode);
    bool Register(int id, HotKeyValue value) {
        return Register(id, HotKeyModifierFlags(value), value & kHotKeyKeyMask);
    }
    // Returns once every message posted to this thread before it has been handled.
    void Flush();

    // wParam and lParam of each WM_HOTKEY, in the order they came.
    std::vector<std::pair<WPARAM, LPARAM>> hotKeys;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
    std::vector<int> ids_;
    int flushesPosted_ = 0;
    int flushesSeen_ = 0;
};

}  // namespace zym::test
