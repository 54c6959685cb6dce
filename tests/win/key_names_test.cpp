// The keyboard layout's key names and the hot-key text form over them. Under
// Wine the names are X11 key names ("Control", "Prior", "KP_Prior"), so these
// tests check properties that hold for any layout, not Windows' own texts.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "core/hotkey_text.h"
#include "win32/key_names_win32.h"

namespace {

using zym::HotKeyValue;
using zym::Win32KeyNames;

std::string Folded(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(Win32KeyNames, LettersDigitsAndFunctionKeysHaveNames) {
    const Win32KeyNames names;
    const auto name = [&](unsigned code) { return names.KeyName(static_cast<std::uint8_t>(code)); };
    for (unsigned code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(name(code), std::string(1, static_cast<char>(code)));
    for (unsigned code = '0'; code <= '9'; ++code) EXPECT_EQ(name(code), std::string(1, static_cast<char>(code)));
    for (unsigned code = VK_F1; code <= VK_F12; ++code) EXPECT_NE(name(code), "") << code;
    for (unsigned code : {VK_CONTROL, VK_SHIFT, VK_MENU}) EXPECT_NE(name(code), "") << code;
}

// Page Up to Down, Insert and Delete share their scan codes with the keypad;
// asked without the extended-key flag the layout names the keypad key.
TEST(Win32KeyNames, NavigationKeysAreNotNamedAsTheirKeypadTwins) {
    const Win32KeyNames names;
    std::map<std::string, unsigned> seen;
    for (unsigned code : {33u, 34u, 35u, 36u, 37u, 38u, 39u, 40u, 45u, 46u}) {
        const std::string name = names.KeyName(static_cast<std::uint8_t>(code));
        const UINT scanCode = ::MapVirtualKeyA(code, MAPVK_VK_TO_VSC);
        char twin[256] = {};
        ::GetKeyNameTextA(static_cast<LONG>(scanCode << 16), twin, sizeof twin);
        EXPECT_NE(name, "") << code;
        EXPECT_NE(name, twin) << code;
        EXPECT_TRUE(seen.emplace(name, code).second) << code << " is named like " << seen[name] << ": " << name;
    }
}

TEST(ProgramHotKeyText, CtrlEReadsAsTheDefaultHotKey) {
    const zym::HotKeyTextForm& form = zym::ProgramHotKeyText();
    EXPECT_EQ(&form, &zym::ProgramHotKeyText()) << "the layout names are taken once";
    EXPECT_EQ(zym::ParseHotKeyText(form, "Ctrl+E"), 16453u) << "the English names are always read";
    EXPECT_EQ(zym::ParseHotKeyText(form, zym::FormatHotKeyText(form, 16453)), 16453u)
        << zym::FormatHotKeyText(form, 16453);
    EXPECT_EQ(zym::ParseHotKeyText(form, form.CtrlName() + "+" + form.ShiftName() + "+" + form.AltName() + "+E"),
              zym::kHotKeyCtrl | zym::kHotKeyShift | zym::kHotKeyAlt | 'E')
        << "the layout names are read too";
}

// Every key whose written name is unique among 8..255 (without regard to
// case), is no modifier name and holds no "+" reads back from its text.
TEST(ProgramHotKeyText, UniqueKeyNamesRoundTripWithCtrlAlt) {
    const zym::HotKeyTextForm& form = zym::ProgramHotKeyText();
    const std::string modifiers[] = {"CTRL",
                                     "SHIFT",
                                     "ALT",
                                     "WIN",
                                     Folded(form.CtrlName()),
                                     Folded(form.ShiftName()),
                                     Folded(form.AltName()),
                                     Folded(form.WinName())};
    std::map<std::string, int> uses;
    for (unsigned code = 8; code <= 255; ++code) ++uses[Folded(form.KeyName(static_cast<std::uint8_t>(code)))];

    int keysTried = 0;
    for (unsigned code = 8; code <= 255; ++code) {
        const std::string name = form.KeyName(static_cast<std::uint8_t>(code));
        const std::string folded = Folded(name);
        if (name.empty() || uses[folded] != 1 || name.find('+') != std::string::npos ||
            std::find(std::begin(modifiers), std::end(modifiers), folded) != std::end(modifiers)) {
            continue;
        }
        ++keysTried;
        const HotKeyValue value = zym::kHotKeyCtrl | zym::kHotKeyAlt | code;
        EXPECT_EQ(zym::ParseHotKeyText(form, zym::FormatHotKeyText(form, value)), value)
            << zym::FormatHotKeyText(form, value);
    }
    EXPECT_GE(keysTried, 26 + 10 + 12) << "letters, digits and F keys at least";
}

}  // namespace
