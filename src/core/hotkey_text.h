// The text form of a hot key ("Ctrl+E") and its two conversions.
//
// The key names come from an injected KeyNameSource: on Windows the keyboard
// layout's own names, elsewhere (and in the host tests) the English table of
// key_names_english.h. This header includes no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zym {

// Low byte: the virtual-key code. Bits 8 to 12 play no part. 0 is no hot key.
using HotKeyValue = std::uint32_t;

inline constexpr HotKeyValue kHotKeyShift = 0x2000;
inline constexpr HotKeyValue kHotKeyCtrl = 0x4000;
inline constexpr HotKeyValue kHotKeyAlt = 0x8000;
inline constexpr HotKeyValue kHotKeyWin = 0x10000;
inline constexpr HotKeyValue kHotKeyKeyMask = 0xFF;

// Page Up, Page Down, End, Home, the four arrows, Insert and Delete: the keys
// that have twins on the numeric keypad and are told apart from them by the
// extended-key flag.
constexpr bool IsDedicatedNavigationKey(std::uint8_t keyCode) {
    return (keyCode >= 33 && keyCode <= 40) || keyCode == 45 || keyCode == 46;
}

// The system's raw name for a virtual-key code, before the media-key
// substitution below; empty when it has none.
class KeyNameSource {
public:
    virtual ~KeyNameSource() = default;
    virtual std::string KeyName(std::uint8_t keyCode) const = 0;
};

// Names for the key codes 166 to 183, which the system often leaves unnamed.
inline constexpr std::uint8_t kFirstMediaKey = 166;
inline constexpr std::uint8_t kLastMediaKey = 183;
inline constexpr std::array<std::string_view, kLastMediaKey - kFirstMediaKey + 1> MediaKeyNames{
    "Browser Back",         // 166
    "Browser Forward",      // 167
    "Browser Refresh",      // 168
    "Browser Stop",         // 169
    "Browser Search",       // 170
    "Browser Favorites",    // 171
    "Browser Start/Home",   // 172
    "Volume Mute",          // 173
    "Volume Down",          // 174
    "Volume Up",            // 175
    "Next Track",           // 176
    "Previous Track",       // 177
    "Stop Media",           // 178
    "Play/Pause Media",     // 179
    "Start Mail",           // 180
    "Select Media",         // 181
    "Start Application 1",  // 182
    "Start Application 2",  // 183
};

// The conversions under one keyboard layout. The layout's names for Ctrl,
// Shift and Alt (and from Alt's name the spelling of Win) are taken once, at
// construction; every other key name is asked of the source when needed, so
// the source must outlive this object.
class HotKeyTextForm {
public:
    explicit HotKeyTextForm(const KeyNameSource& names);

    // The key's name as it is written: the source's name, replaced by the
    // MediaKeyNames entry when it has at most one character and the code is
    // 166..183. Code 0 has the empty name.
    std::string KeyName(std::uint8_t keyCode) const;

    // Modifier names present, each followed by "+", in the order Ctrl, Shift,
    // Alt, Win; then the key's name.
    std::string Format(HotKeyValue value) const;

    // 0 when the text names no usable hot key.
    HotKeyValue Parse(std::string_view text) const;

    const std::string& CtrlName() const { return ctrl_; }
    const std::string& ShiftName() const { return shift_; }
    const std::string& AltName() const { return alt_; }
    // "Win", or "WIN" when the Alt name is made of the capital letters A-Z only.
    const std::string& WinName() const { return win_; }

private:
    // The modifier bit for a name compared without regard to case against the
    // English and the layout names; 0 when it is none.
    HotKeyValue ModifierBit(std::string_view item) const;
    // True when the item equals, in the same case, an English or layout name.
    bool IsModifierNameExactly(std::string_view item) const;
    // Lowest code 8..255 whose written name equals the item, without regard
    // to case; 0 when none does.
    std::uint8_t FindKeyCode(std::string_view item) const;

    const KeyNameSource& names_;
    std::string ctrl_;
    std::string shift_;
    std::string alt_;
    std::string win_;
};

std::string FormatHotKeyText(const HotKeyTextForm& form, HotKeyValue value);
HotKeyValue ParseHotKeyText(const HotKeyTextForm& form, std::string_view text);

}  // namespace zym
