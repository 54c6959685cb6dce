/*
 * Converts between a hot key's number and its text. Format writes the modifier names and then the
 * key's name; Parse splits the text at "+", reads the items before the last as modifiers and the
 * last as the key. Both rest on KeyName, so a name is searched for in the same spelling in which
 * it is written, media-key substitutes included. With English names 0x4045 becomes "Ctrl+E" and
 * parses back to 0x4045.
 */
#include "core/hotkey_text.h"

#include <vector>

namespace zym {
namespace {

// Virtual-key codes of the three modifiers whose names the layout supplies.
constexpr std::uint8_t kVkShift = 16;
constexpr std::uint8_t kVkControl = 17;
constexpr std::uint8_t kVkMenu = 18;

// Codes 1 to 7 are mostly mouse buttons; starting above them keeps a typed name from resolving to
// one.
constexpr std::uint8_t kFirstNamedKey = 8;

constexpr std::string_view kEnglishShift = "Shift";
constexpr std::string_view kEnglishCtrl = "Ctrl";
constexpr std::string_view kEnglishAlt = "Alt";
constexpr std::string_view kEnglishWin = "Win";

// Case folding is ASCII only: the names are ANSI texts and must compare the
// same whatever the process locale is.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

// Blanks and control characters (including NUL and DEL) are trimmed.
constexpr bool IsBlankOrControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test against 0x20;
    // without the cast accented letters at the ends of a name would be trimmed away.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlankOrControl(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankOrControl(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Items end at "+", CR and LF; they are trimmed, and those left empty dropped.
std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final item is closed too; the
    // size test comes first and keeps text[i] from being read there. The items are views into the
    // text, which must outlive them.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '+' || text[i] == '\r' || text[i] == '\n') {
            const std::string_view item = Trim(text.substr(start, i - start));
            if (!item.empty()) {
                items.push_back(item);
            }
            start = i + 1;
        }
    }
    return items;
}

bool IsCapitalLettersOnly(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (const char c : s) {
        if (c < 'A' || c > 'Z') {
            return false;
        }
    }
    return true;
}

}  // namespace

// The initialisers depend on the order in which the members are declared: names_ comes first
// because KeyName reads it, and alt_ comes before win_. An Alt name of "ALT" gives "WIN"; "Alt" or
// an empty name gives "Win".
HotKeyTextForm::HotKeyTextForm(const KeyNameSource& names)
    : names_(names),
      ctrl_(KeyName(kVkControl)),
      shift_(KeyName(kVkShift)),
      alt_(KeyName(kVkMenu)),
      win_(IsCapitalLettersOnly(alt_) ? "WIN" : std::string(kEnglishWin)) {}

std::string HotKeyTextForm::KeyName(std::uint8_t keyCode) const {
    if (keyCode == 0) {
        return {};
    }
    std::string name = names_.KeyName(keyCode);
    if (name.size() <= 1 && keyCode >= kFirstMediaKey && keyCode <= kLastMediaKey) {
        name = MediaKeyNames[keyCode - kFirstMediaKey];
    }
    return name;
}

std::string HotKeyTextForm::Format(HotKeyValue value) const {
    std::string text;
    if ((value & kHotKeyCtrl) != 0) {
        text += ctrl_;
        text += '+';
    }
    if ((value & kHotKeyShift) != 0) {
        text += shift_;
        text += '+';
    }
    if ((value & kHotKeyAlt) != 0) {
        text += alt_;
        text += '+';
    }
    if ((value & kHotKeyWin) != 0) {
        text += win_;
        text += '+';
    }
    text += KeyName(static_cast<std::uint8_t>(value & kHotKeyKeyMask));
    return text;
}

HotKeyValue HotKeyTextForm::ModifierBit(std::string_view item) const {
    if (EqualsIgnoringCase(item, kEnglishShift) || EqualsIgnoringCase(item, shift_)) {
        return kHotKeyShift;
    }
    if (EqualsIgnoringCase(item, kEnglishCtrl) || EqualsIgnoringCase(item, ctrl_)) {
        return kHotKeyCtrl;
    }
    if (EqualsIgnoringCase(item, kEnglishAlt) || EqualsIgnoringCase(item, alt_)) {
        return kHotKeyAlt;
    }
    if (EqualsIgnoringCase(item, kEnglishWin) || EqualsIgnoringCase(item, win_)) {
        return kHotKeyWin;
    }
    return 0;
}

bool HotKeyTextForm::IsModifierNameExactly(std::string_view item) const {
    return item == kEnglishShift || item == kEnglishCtrl || item == kEnglishAlt || item == kEnglishWin ||
           item == shift_ || item == ctrl_ || item == alt_ || item == win_;
}

// The counter is wider than the code it holds: a std::uint8_t would wrap from 255 to 0 and the
// loop would not end. When several codes share a name, the lowest one wins.
std::uint8_t HotKeyTextForm::FindKeyCode(std::string_view item) const {
    for (unsigned code = kFirstNamedKey; code <= 255; ++code) {
        if (EqualsIgnoringCase(KeyName(static_cast<std::uint8_t>(code)), item)) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return 0;
}

HotKeyValue HotKeyTextForm::Parse(std::string_view text) const {
    const std::vector<std::string_view> items = SplitItems(text);
    if (items.empty()) {
        return 0;
    }

    // Modifiers may come in any order, and a repeated one changes nothing. One unknown name
    // rejects the whole text instead of being skipped.
    HotKeyValue modifiers = 0;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const HotKeyValue bit = ModifierBit(items[i]);
        if (bit == 0) {
            return 0;
        }
        modifiers |= bit;
    }

    const std::string_view last = items.back();
    std::uint8_t keyCode = 0;
    if (last.size() == 1) {
        // The virtual-key code of a digit or letter is its upper-case ASCII code, so "e" gives 69
        // without asking the layout. Other single characters, such as ";", must be searched for by
        // name.
        const char c = AsciiUpper(last.front());
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            keyCode = static_cast<std::uint8_t>(c);
        } else {
            keyCode = FindKeyCode(std::string_view(&c, 1));
        }
    } else if (last == "Num") {
        // The keypad's plus key is named "Num +"; the split at "+" cut it.
        keyCode = FindKeyCode("Num +");
    } else if (IsModifierNameExactly(last)) {
        // A modifier in last place means that the key is missing: "Ctrl+Shift" gives 0, not Ctrl
        // with key code 16.
        keyCode = 0;
    } else {
        keyCode = FindKeyCode(last);
    }

    // Without a key the modifiers are dropped as well, so a nonzero result always has a key code
    // in its low byte.
    return keyCode == 0 ? 0 : (keyCode | modifiers);
}

std::string FormatHotKeyText(const HotKeyTextForm& form, HotKeyValue value) { return form.Format(value); }

HotKeyValue ParseHotKeyText(const HotKeyTextForm& form, std::string_view text) { return form.Parse(text); }

}  // namespace zym
