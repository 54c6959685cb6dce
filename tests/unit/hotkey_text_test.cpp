#include "core/hotkey_text.h"
#include "core/key_names_english.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace zym {
namespace {

// A keyboard layout given as a few names; every other key is unnamed.
class TableKeyNames final : public KeyNameSource {
public:
    explicit TableKeyNames(std::map<std::uint8_t, std::string> names) : names_(std::move(names)) {}
    std::string KeyName(std::uint8_t keyCode) const override {
        const auto it = names_.find(keyCode);
        return it == names_.end() ? std::string() : it->second;
    }

private:
    std::map<std::uint8_t, std::string> names_;
};

constexpr HotKeyValue kCtrlE = 16453;  // the default hot key, as the settings window knows it
constexpr HotKeyValue kNumPlus = 107;

class HotKeyTextTest : public ::testing::Test {
protected:
    EnglishKeyNames english_;
    HotKeyTextForm form_{english_};
};

TEST_F(HotKeyTextTest, ReadsStoredTexts) {
    const struct {
        const char* text;
        HotKeyValue expected;
    } cases[] = {
        {"Ctrl+E", kCtrlE},
        {"ctrl+e", kCtrlE},
        {"CTRL+E", kCtrlE},
        {" Ctrl + E ", kCtrlE},
        {"\tCtrl\r\nE\n", kCtrlE},  // CR and LF end items too
        {"Ctrl++ +E", kCtrlE},      // empty and blank items are dropped
        {"Ctrl+Ctrl+E", kCtrlE},    // a repeated modifier changes nothing
        {"E", 69},
        {"Ctrl+Bogus+E", 0},  // an item before the key that is no modifier
        {"E+Ctrl", 0},
        {"Ctrl", 0},
        {"Ctrl+", 0},
        {"Shift+Alt", 0},  // last item is a modifier name in the same case
        {"ctrl", 17},      // ...but in another case it is looked up as a key
        {"", 0},
        {" + \r\n", 0},
        {"Ctrl+Nokey", 0},
        {"Strg+E", 0},  // another layout's modifier names
        {"Umschalt+E", 0},
        {"win+alt+shift+ctrl+F5", kHotKeyWin | kHotKeyAlt | kHotKeyShift | kHotKeyCtrl | 116},
        {"Ctrl+page down", kHotKeyCtrl | 34},
        {"Alt+;", kHotKeyAlt | 186},  // other single characters are looked up by name
        {"Shift+\\", kHotKeyShift | 220},
        {"Num +", kNumPlus},
        {"Ctrl+Num 5", kHotKeyCtrl | 101},
        {"Alt+volume mute", kHotKeyAlt | 173},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHotKeyText(form_, c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(HotKeyTextTest, WritesTextsThatReadBack) {
    const struct {
        HotKeyValue value;
        const char* text;
        HotKeyValue readBack;
    } cases[] = {
        {0, "", 0},
        {kHotKeyCtrl, "Ctrl+", 0},
        {kCtrlE, "Ctrl+E", kCtrlE},
        {kCtrlE | 0x1F00, "Ctrl+E", kCtrlE},  // bits 8 to 12 play no part
        {kHotKeyCtrl | kHotKeyShift | 116, "Ctrl+Shift+F5", kHotKeyCtrl | kHotKeyShift | 116},
        {kHotKeyWin | kHotKeyAlt | kHotKeyShift | kHotKeyCtrl | 'A', "Ctrl+Shift+Alt+Win+A",
         kHotKeyWin | kHotKeyAlt | kHotKeyShift | kHotKeyCtrl | 'A'},
        {kHotKeyCtrl | kNumPlus, "Ctrl+Num +", kHotKeyCtrl | kNumPlus},
        {kHotKeyAlt | kHotKeyWin | kNumPlus, "Alt+Win+Num +", kHotKeyAlt | kHotKeyWin | kNumPlus},
        {173, "Volume Mute", 173},
        {kHotKeyShift | 183, "Shift+Start Application 2", kHotKeyShift | 183},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatHotKeyText(form_, c.value), c.text) << c.value;
        EXPECT_EQ(ParseHotKeyText(form_, c.text), c.readBack) << c.text;
    }
}

TEST(HotKeyTextLayoutTest, WritesLayoutNamesAndReadsBothLayoutAndEnglishNames) {
    const TableKeyNames german(
        {{16, "Umschalt"}, {17, "Strg"}, {18, "Alt"}, {69, "E"}, {116, "F5"}, {173, "X"}, {174, "Leiser"}});
    const HotKeyTextForm form(german);
    const HotKeyValue all = kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | kHotKeyWin;

    EXPECT_EQ(FormatHotKeyText(form, all | 116), "Strg+Umschalt+Alt+Win+F5");
    EXPECT_EQ(FormatHotKeyText(form, 173), "Volume Mute");  // one-character name: substituted
    EXPECT_EQ(FormatHotKeyText(form, 174), "Leiser");       // longer name: kept
    const struct {
        const char* text;
        HotKeyValue expected;
    } cases[] = {
        {"Strg+Umschalt+Alt+Win+F5", all | 116},
        {"STRG+umschalt+E", kHotKeyCtrl | kHotKeyShift | 69},
        {"Ctrl+Shift+E", kHotKeyCtrl | kHotKeyShift | 69},
        {"Strg+Shift+E", kHotKeyCtrl | kHotKeyShift | 69},
        {"Ctrl+Strg", 0},
        {"Control+E", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHotKeyText(form, c.text), c.expected) << c.text;
    }
}

TEST(HotKeyTextLayoutTest, WinIsCapitalisedWhenAltNameIsCapitalLettersOnly) {
    const struct {
        const char* altName;
        const char* winName;
    } cases[] = {{"ALT", "WIN"}, {"Alt", "Win"}, {"ALT GR", "Win"}, {"ALT1", "Win"}};
    for (const auto& c : cases) {
        const TableKeyNames layout({{16, "SHIFT"}, {17, "CTRL"}, {18, c.altName}, {69, "E"}});
        const HotKeyTextForm form(layout);
        const std::string expectedText = std::string(c.winName) + "+E";
        EXPECT_EQ(FormatHotKeyText(form, kHotKeyWin | 69), expectedText) << c.altName;
        EXPECT_EQ(ParseHotKeyText(form, expectedText), kHotKeyWin | 69) << c.altName;
        EXPECT_EQ(ParseHotKeyText(form, "win+e"), kHotKeyWin | 69) << c.altName;
    }
}

// Every key whose written name is unique among 8..255, is no modifier name
// and holds no "+" reads back from its text under every modifier combination.
TEST_F(HotKeyTextTest, UniqueKeyNamesRoundTripWithEveryModifierCombination) {
    const std::set<std::string> modifierNames{"Ctrl", "Shift", "Alt", "Win"};
    std::map<std::string, int> uses;
    for (unsigned code = 8; code <= 255; ++code) {
        ++uses[form_.KeyName(static_cast<std::uint8_t>(code))];
    }

    int keysTried = 0;
    for (unsigned code = 8; code <= 255; ++code) {
        const std::string name = form_.KeyName(static_cast<std::uint8_t>(code));
        if (name.empty() || uses[name] != 1 || modifierNames.count(name) != 0 || name.find('+') != std::string::npos) {
            continue;
        }
        ++keysTried;
        for (HotKeyValue combo = 0; combo < 16; ++combo) {
            const HotKeyValue value = code | (combo & 1 ? kHotKeyShift : 0) | (combo & 2 ? kHotKeyCtrl : 0) |
                                      (combo & 4 ? kHotKeyAlt : 0) | (combo & 8 ? kHotKeyWin : 0);
            EXPECT_EQ(ParseHotKeyText(form_, FormatHotKeyText(form_, value)), value) << FormatHotKeyText(form_, value);
        }
    }
    EXPECT_GT(keysTried, 100);  // letters, digits, F keys, keypad, punctuation, media keys
}

}  // namespace
}  // namespace zym
