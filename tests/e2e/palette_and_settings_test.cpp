// The main task end to end: the settings window, the stored hot key, the
// palette, and typing into the chat window, with real input.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "program.h"
#include "win32/key_names_win32.h"
#include "win_input.h"

namespace {

using namespace zym::test;

class PaletteAndSettings : public FreshSettingsTest<> {
protected:
    PaletteAndSettings() : FreshSettingsTest({kCtrlE, kCtrlShiftK}) {}
};

TEST_F(PaletteAndSettings, FirstStartKeepsTheSettingsWindowUpWithCtrlEUntilOk) {
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();

    const RECT r = WindowRect(settings);
    EXPECT_EQ(r.right - r.left, 389);
    EXPECT_EQ(r.bottom - r.top, 89);
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 389) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 89) / 2);
    EXPECT_EQ(HotKeyControlValue(program.Control(settings, HOTKEY_CLASSA)), MAKEWORD('E', HOTKEYF_CONTROL));
    EXPECT_EQ(StoredHotKeyText(), "Ctrl+E");
    EXPECT_FALSE(Checked(program.Control(settings, "Button", "Executa Zimbrel YM8 la bootarea Windowsului.")));

    // It stays until "OK".
    EXPECT_FALSE(WaitFor([&] { return !IsVisible(settings); }, 1000));
    // "OK" stores the control's key in the keyboard layout's own names.
    ClickOn(program.Control(settings, "Button", "OK"));
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(settings); }));
    EXPECT_EQ(StoredHotKeyText(), zym::FormatHotKeyText(zym::ProgramHotKeyText(), kCtrlE));
    EXPECT_TRUE(program.Process().Running());
}

TEST_F(PaletteAndSettings, TheHotKeyBringsUpThePaletteWhoseButtonsTypeIntoTheChat) {
    StoreHotKeyText("Ctrl+E");
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());
    HWND palette = program.Palette();

    ASSERT_TRUE(program.SummonPalette());
    const RECT r = WindowRect(palette);
    EXPECT_EQ(r.right - r.left, 219);
    EXPECT_EQ(r.bottom - r.top, 179);
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 219) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 179) / 2);
    RECT client{};
    ::GetClientRect(palette, &client);
    EXPECT_EQ(client.right, 217);
    EXPECT_EQ(client.bottom, 177);
    EXPECT_TRUE(::GetWindowLongPtrA(palette, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Pig, unticked: the code only.
    ClickAt(PaletteButtonCentre(palette, "SpeedButton1"));
    ASSERT_TRUE(chat.WaitForEvents(3));
    EXPECT_EQ(chat.Events(), ChatStandIn::CharEvents(":@)"));

    // Ticked: Flag, then the press.
    HWND box = program.Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ClickOn(box);
    ASSERT_TRUE(WaitFor([&] { return Checked(box); }));
    ClickAt(PaletteButtonCentre(palette, "SpeedButton2"));
    std::vector<std::string> expected = ChatStandIn::CharEvents(":@)");
    for (auto& e : ChatStandIn::CharEvents("**==")) expected.push_back(e);
    expected.push_back("press");
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);

    // "Iesire" hides it; the next summons shows it again with the box still ticked.
    ClickOn(program.Control(palette, "Button", "Iesire"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(palette); }));
    ASSERT_TRUE(program.SummonPalette());
    EXPECT_TRUE(Checked(box));
    EXPECT_EQ(WindowRect(palette).left, r.left);
}

TEST_F(PaletteAndSettings, WhileTheSettingsWindowIsUpTheHotKeyShowsNoPalette) {
    ChatStandIn chat;
    Program program;  // a first start: the settings window stays up
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();
    HWND palette = program.Palette();

    PressChord({VK_CONTROL, 'E'});
    EXPECT_FALSE(WaitFor([&] { return IsVisible(palette); }, 1500));

    ClickOn(program.Control(settings, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));
    EXPECT_TRUE(PressChordUntil({VK_CONTROL, 'E'}, [&] { return IsVisible(palette); }));
}

TEST_F(PaletteAndSettings, WithoutAChatWindowTheHotKeyShowsNoPalette) {
    StoreHotKeyText("Ctrl+E");
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());
    PressChord({VK_CONTROL, 'E'});
    EXPECT_FALSE(WaitFor([&] { return IsVisible(program.Palette()); }, 1500));
    EXPECT_TRUE(program.Process().Running());
}

TEST_F(PaletteAndSettings, ANewHotKeyIsStoredAndWorksBesideTheOldOne) {
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();

    HWND hotKey = program.Control(settings, HOTKEY_CLASSA);
    ClickAt(CentreOf(hotKey));
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, VK_SHIFT, 'K'},
                                [&] { return HotKeyControlValue(hotKey) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT); }));
    ClickOn(program.Control(settings, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));

    EXPECT_TRUE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_EQ(StoredHotKeyText(), zym::FormatHotKeyText(zym::ProgramHotKeyText(), kCtrlShiftK));

    HWND palette = program.Palette();
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, VK_SHIFT, 'K'}, [&] { return IsVisible(palette); }));
    ClickOn(program.Control(palette, "Button", "Iesire"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(palette); }));
    EXPECT_TRUE(PressChordUntil({VK_CONTROL, 'E'}, [&] { return IsVisible(palette); }));
}

TEST_F(PaletteAndSettings, AltF4ClosesNothingAndF4AlonePasses) {
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();

    // Settings window: the focus starts on the check box, then Tab, Tab to "OK".
    for (int control = 0; control < 3; ++control) {
        SCOPED_TRACE(control);
        PressChord({VK_MENU, VK_F4});
        PressChord({VK_F4});
        EXPECT_FALSE(WaitFor([&] { return !IsVisible(settings) || !program.Process().Running(); }, 500));
        PressChord({VK_TAB});
    }
    ClickOn(program.Control(settings, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));

    // Palette: the check box, then "Iesire".
    HWND palette = program.Palette();
    ASSERT_TRUE(program.SummonPalette());
    for (int control = 0; control < 2; ++control) {
        SCOPED_TRACE(control);
        PressChord({VK_CONTROL, VK_MENU, VK_F4});
        EXPECT_FALSE(WaitFor([&] { return !IsVisible(palette) || !program.Process().Running(); }, 500));
        PressChord({VK_TAB});
    }
}

}  // namespace

namespace {

TEST_F(PaletteAndSettings, TheHotKeyControlCompletesAKeyWithoutModifiersOrWithShiftAloneWithCtrl) {
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();
    HWND hotKey = program.Control(settings, HOTKEY_CLASSA);
    ClickAt(CentreOf(hotKey));

    const struct {
        std::initializer_list<WORD> typed;
        WORD held;
    } cases[] = {
        {{VK_CONTROL, VK_SHIFT, 'P'}, MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_SHIFT)},
        {{'K'}, MAKEWORD('K', HOTKEYF_CONTROL)},
        // The control puts its default modifier in place of a combination it refuses.
        {{VK_SHIFT, 'M'}, MAKEWORD('M', HOTKEYF_CONTROL)},
    };
    for (const auto& c : cases) {
        PressChord(c.typed);
        EXPECT_TRUE(WaitFor([&] { return HotKeyControlValue(hotKey) == c.held; }))
            << std::hex << HotKeyControlValue(hotKey);
    }
}

}  // namespace
