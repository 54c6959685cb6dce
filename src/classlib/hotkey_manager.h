#pragma once
// System-wide hot keys, received by a hidden utility window of class
// "TPUtilWindow". Each registration is named by a global atom
// "HotKeyManagerHotKey<value in decimal>", which is also its identifier.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hotkey_text.h"

namespace zym {

class HotKeyManager {
public:
    HotKeyManager();
    // Gives up every hot key, last registered first, then destroys the window.
    ~HotKeyManager();
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;
    HotKeyManager(HotKeyManager&&) = delete;
    HotKeyManager& operator=(HotKeyManager&&) = delete;

    // Registers the combination for this component's window. Returns its
    // identifier, or 0 when the system refuses it (already registered, by this
    // component or by anyone else); nothing then stays registered.
    HotKeyValue AddHotKey(HotKeyValue value);
    // This component registered the combination earlier in the run.
    bool Holds(HotKeyValue value) const;

    // Raised when a registered combination is pressed.
    std::function<void(HotKeyValue hotKey, std::uint16_t index)> OnHotKeyPressed;

    // The hidden window that receives WM_HOTKEY.
    HWND Handle() const;

private:
    class HotKeyWindow;
    struct Registration {
        HotKeyValue value;
        ATOM id;
    };

    void HotKeyPressed(WPARAM wParam, LPARAM lParam);

    std::vector<Registration> registrations_;
    std::unique_ptr<HotKeyWindow> window_;
};

// The global atom's name for a value: "HotKeyManagerHotKey" and the value in decimal.
std::string HotKeyAtomName(HotKeyValue value);

}  // namespace zym
