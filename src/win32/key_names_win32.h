#pragma once
// Key names from the system's keyboard layout.

#include "core/hotkey_text.h"

namespace zym {

// GetKeyNameTextA for the key's scan code; the dedicated navigation keys
// (Page Up to Down, Insert, Delete) ask with the extended-key flag, so that
// they are not named as their numeric-keypad twins.
class Win32KeyNames final : public KeyNameSource {
public:
    std::string KeyName(std::uint8_t keyCode) const override;
};

// The program's hot-key text form over the layout's names. The modifier
// names are taken at the first call, which start-up makes, and kept for the
// whole run.
const HotKeyTextForm& ProgramHotKeyText();

}  // namespace zym
