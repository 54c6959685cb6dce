// Feeds any bytes to ParseHotKeyText over the English key names. Besides not
// crashing, a value read from a text must read back from its own written text.
//
// The one exception the reading rules make: a last item that equals a modifier
// name in a different case ("ctrl") is looked up as a key and finds the
// modifier key itself (17), but the written text carries the name in its own
// case ("Ctrl"), which the rules read as "no key". Other English names read
// back: each is unique, carries no blanks at its ends, and the only one with
// a "+" is the keypad's "Num +", which reading mends.
#include "core/hotkey_text.h"
#include "core/key_names_english.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zym::EnglishKeyNames english;
    static const zym::HotKeyTextForm form(english);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zym::HotKeyValue value = zym::ParseHotKeyText(form, text);
    if (value == 0) {
        return 0;
    }

    const auto keyCode = static_cast<std::uint8_t>(value & zym::kHotKeyKeyMask);
    const std::string keyName = form.KeyName(keyCode);
    const bool keyIsNamedLikeModifier = keyName == form.CtrlName() || keyName == form.ShiftName() ||
                                        keyName == form.AltName() || keyName == form.WinName();
    const zym::HotKeyValue expected = keyIsNamedLikeModifier ? 0 : value;
    if (zym::ParseHotKeyText(form, zym::FormatHotKeyText(form, value)) != expected) {
        __builtin_trap();
    }
    return 0;
}
