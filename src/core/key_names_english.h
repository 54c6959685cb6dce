// Key names of the Windows English (US) keyboard layout for the common keys,
// for hosts that have no keyboard layout of their own to ask.
#pragma once

#include "core/hotkey_text.h"

namespace zym {

class EnglishKeyNames final : public KeyNameSource {
public:
    std::string KeyName(std::uint8_t keyCode) const override;
};

}  // namespace zym
