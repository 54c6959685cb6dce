#pragma once
// Shift states and the keyboard rule every window shares.

#include <cstdint>

namespace zym {

enum ShiftFlag : unsigned { ssShift = 1u, ssAlt = 2u, ssCtrl = 4u };
using TShiftState = unsigned;

constexpr std::uint16_t kKeyF4 = 115;

// No window closes by Alt+F4: the key is taken away when Alt is among the
// keys held, whatever else is held with it. Every other key passes.
constexpr void SwallowAltF4(std::uint16_t& key, TShiftState shift) {
    if (key == kKeyF4 && (shift & ssAlt) != 0) key = 0;
}

}  // namespace zym
