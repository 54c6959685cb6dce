// Many hot keys chosen one after the other in one run of the real program,
// through its settings window with real keys.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "program.h"
#include "win_input.h"

namespace {

using namespace zym::test;

struct Choice {
    WORD modifier;  // besides Ctrl
    WORD key;
    unsigned Value() const { return zym::kHotKeyCtrl | (modifier == VK_SHIFT ? zym::kHotKeyShift : zym::kHotKeyAlt) | key; }
};

// Ctrl+Shift+A..Z and Ctrl+Alt+A..X: fifty combinations.
std::vector<Choice> FiftyChoices() {
    std::vector<Choice> choices;
    for (WORD key = 'A'; key <= 'Z'; ++key) choices.push_back({VK_SHIFT, key});
    for (WORD key = 'A'; key <= 'X'; ++key) choices.push_back({VK_MENU, key});
    return choices;
}

TEST(HotKeyChoices, FiftyChoicesInOneRunAllWorkAndAreAllFreeForOthersAfterIesire) {
    const std::vector<Choice> choices = FiftyChoices();
    ForgetSettings();
    ForgetHotKeyAtom(kCtrlE);
    for (const Choice& c : choices) ForgetHotKeyAtom(c.Value());
    StoreHotKeyText("Ctrl+E");
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());

    for (const Choice& c : choices) {
        SCOPED_TRACE(c.Value());
        ASSERT_TRUE(program.OpenSettings());
        ASSERT_TRUE(program.TypeHotKey({VK_CONTROL, c.modifier, c.key}, HotKeyControlValueOf(c.Value())));
        ASSERT_TRUE(program.ConfirmSettings());
        ASSERT_TRUE(HotKeyRegistered(c.Value()));
    }

    // Every one of them brings up the palette, and so does the first.
    HWND palette = program.Palette();
    HWND iesire = program.Control(palette, "Button", "Iesire");
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.Value());
        EXPECT_FALSE(HotKeyFreeForOthers(c.Value()));
        ASSERT_TRUE(PressChordUntil({VK_CONTROL, c.modifier, c.key}, [&] { return IsVisible(palette); }));
        ClickOn(iesire);
        ASSERT_TRUE(WaitFor([&] { return !IsVisible(palette); }));
    }
    EXPECT_TRUE(program.SummonPalette());

    ASSERT_TRUE(program.Exit());
    for (const Choice& c : choices) {
        EXPECT_FALSE(HotKeyRegistered(c.Value())) << c.Value();
        EXPECT_TRUE(HotKeyFreeForOthers(c.Value())) << c.Value();
    }
    EXPECT_TRUE(HotKeyFreeForOthers(kCtrlE));
    ForgetSettings();
}

}  // namespace
