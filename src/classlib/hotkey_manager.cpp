#include "classlib/hotkey_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "classlib/form_events.h"
#include "classlib/window.h"

namespace zym {
namespace {

constexpr const char* kAtomPrefix = "HotKeyManagerHotKey";

// The value's modifier bits and the system's MOD_ flags, one for one.
struct ModifierPair {
    HotKeyValue bit;
    UINT flag;
};
constexpr std::array<ModifierPair, 4> kModifiers{{
    {kHotKeyShift, MOD_SHIFT},
    {kHotKeyCtrl, MOD_CONTROL},
    {kHotKeyAlt, MOD_ALT},
    {kHotKeyWin, MOD_WIN},
}};

UINT ModifierFlagsOf(HotKeyValue value) {
    UINT flags = 0;
    for (const auto& m : kModifiers)
        if (value & m.bit) flags |= m.flag;
    return flags;
}

HotKeyValue ModifierBitsOf(UINT flags) {
    HotKeyValue bits = 0;
    for (const auto& m : kModifiers)
        if (flags & m.flag) bits |= m.bit;
    return bits;
}

}  // namespace

std::string HotKeyAtomName(HotKeyValue value) { return kAtomPrefix + std::to_string(value); }

// The hidden window: a tool window with no owner, never shown. It acts on
// WM_HOTKEY only; everything else, WM_COMMAND included, gets default handling.
class HotKeyManager::HotKeyWindow final : public Window {
public:
    explicit HotKeyWindow(HotKeyManager& owner) : owner_(owner) { CreateUtilWindowHandle(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HOTKEY) {
            if (!FormEventsStopped()) owner_.HotKeyPressed(wParam, lParam);
            return 0;
        }
        return DefaultHandler(message, wParam, lParam);
    }

private:
    HotKeyManager& owner_;
};

HotKeyManager::HotKeyManager() : window_(std::make_unique<HotKeyWindow>(*this)) {}

HotKeyManager::~HotKeyManager() {
    const HWND window = Handle();
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
        ::UnregisterHotKey(window, it->id);
        ::GlobalDeleteAtom(it->id);
    }
    registrations_.clear();
    window_.reset();
}

HWND HotKeyManager::Handle() const { return window_ ? window_->Handle() : nullptr; }

HotKeyValue HotKeyManager::AddHotKey(HotKeyValue value) {
    // Room for the new entry first, so that nothing can fail once the
    // system holds the registration.
    registrations_.reserve(registrations_.size() + 1);

    const ATOM id = ::GlobalAddAtomA(HotKeyAtomName(value).c_str());
    if (id == 0) return 0;
    const UINT keyCode = value & kHotKeyKeyMask;
    if (!::RegisterHotKey(Handle(), id, ModifierFlagsOf(value), keyCode)) {
        // Also undoes the extra reference when the value was registered before.
        ::GlobalDeleteAtom(id);
        return 0;
    }
    registrations_.push_back({value, id});
    return id;
}

bool HotKeyManager::Holds(HotKeyValue value) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [value](const Registration& r) { return r.value == value; });
}

void HotKeyManager::HotKeyPressed(WPARAM wParam, LPARAM lParam) {
    const auto flags = static_cast<UINT>(LOWORD(lParam));
    const auto keyCode = static_cast<HotKeyValue>(HIWORD(lParam));
    const HotKeyValue value = ModifierBitsOf(flags) | keyCode;
    if (!Holds(value)) return;
    // A copy, so that the handler may replace the event while it runs.
    const auto handler = OnHotKeyPressed;
    if (handler) handler(value, static_cast<std::uint16_t>(wParam));
}

}  // namespace zym
