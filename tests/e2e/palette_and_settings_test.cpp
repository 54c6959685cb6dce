// The main task end to end: the settings window, the stored hot key, the
// palette, and typing into the chat window, with real input.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "program.h"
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

    // It stays until "OK", also through a paint (a later start's hides at its first).
    EXPECT_TRUE(StaysUpThroughItsPaint(settings));
    // "OK" stores the control's key in the keyboard layout's own names (under
    // Wine the X11 names: "Control", not "Ctrl").
    ClickOn(program.Control(settings, "Button", "OK"));
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(settings); }));
    EXPECT_EQ(StoredHotKeyText(), kLayoutCtrlE);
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

// The hot key where it must show no palette, each time followed by a marker
// that the program has handled it.
struct NoPalette {
    const char* situation;
    bool firstStart;  // the settings window stays up; otherwise Ctrl+E stored, a later start
    bool chatWindow;
};

void PrintTo(const NoPalette& c, std::ostream* out) { *out << c.situation; }

class HotKeyShowsNoPalette : public FreshSettingsTest<::testing::TestWithParam<NoPalette>> {
protected:
    HotKeyShowsNoPalette() : FreshSettingsTest({kCtrlE}) {}
};

TEST_P(HotKeyShowsNoPalette, AndTheProgramGoesOn) {
    const NoPalette& c = GetParam();
    if (!c.firstStart) StoreHotKeyText("Ctrl+E");
    std::optional<ChatStandIn> chat;
    if (c.chatWindow) chat.emplace();
    Program program;
    ASSERT_TRUE(c.firstStart ? program.WaitForSettingsWindow() : program.WaitUntilInTray());
    HWND settings = program.Settings();
    HWND palette = program.Palette();

    // The marker: in the settings window Tab takes the focus from the check
    // box to the hot-key field; with no window up, the version window's menu
    // command posted behind the hot key shows it.
    const Marker marker =
        c.firstStart ? TabTo(settings, program.Control(settings, HOTKEY_CLASSA))
                     : Marker{[&] {
                                  program.Command(4);
                                  return true;
                              },
                              [&] { return IsVisible(program.Window("TForm4")); }};
    if (c.firstStart) {
        HWND box = program.Control(settings, "Button", "Executa Zimbrel YM8 la bootarea Windowsului.");
        ASSERT_TRUE(WaitFor([&] { return FocusOf(settings) == box; })) << Describe(FocusOf(settings));
    }
    ASSERT_TRUE(PressedBeforeMarker({{VK_CONTROL, 'E'}}, marker));
    EXPECT_FALSE(IsVisible(palette));
    EXPECT_TRUE(program.Process().Running());

    // Once the settings window is gone, beside a chat window, it shows.
    if (c.firstStart) {
        ClickOn(program.Control(settings, "Button", "OK"));
        ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));
    }
    if (c.chatWindow) {
        EXPECT_TRUE(PressChordUntil({VK_CONTROL, 'E'}, [&] { return IsVisible(palette); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, HotKeyShowsNoPalette,
                         ::testing::Values(NoPalette{"the settings window up", true, true},
                                           NoPalette{"no chat window", false, false}));

TEST_F(PaletteAndSettings, ANewHotKeyIsStoredAndWorksBesideTheOldOne) {
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();

    ASSERT_TRUE(program.TypeHotKey({VK_CONTROL, VK_SHIFT, 'K'}, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT)));
    ClickOn(program.Control(settings, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));

    EXPECT_TRUE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_EQ(StoredHotKeyText(), kLayoutCtrlShiftK);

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

    // Settings window: the focus starts on the check box, then Tab, Tab to
    // "OK" and round again; Tab after the keys is the marker that they were
    // handled.
    const HWND settingsStops[] = {program.Control(settings, "Button", "Executa Zimbrel YM8 la bootarea Windowsului."),
                                  program.Control(settings, HOTKEY_CLASSA), program.Control(settings, "Button", "OK")};
    ASSERT_TRUE(WaitFor([&] { return FocusOf(settings) == settingsStops[0]; })) << Describe(FocusOf(settings));
    for (std::size_t i = 0; i < std::size(settingsStops); ++i) {
        SCOPED_TRACE(Describe(settingsStops[i]));
        ASSERT_TRUE(StaysUpThrough(program, settings, {{VK_MENU, VK_F4}, {VK_F4}},
                                   TabTo(settings, settingsStops[(i + 1) % std::size(settingsStops)])));
    }
    ClickOn(program.Control(settings, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(settings); }));

    // Palette: the check box, "Iesire", then the grid.
    HWND palette = program.Palette();
    ASSERT_TRUE(program.SummonPalette());
    const HWND paletteStops[] = {program.Control(palette, "Button", "Trimite Emoticonul Direct de Aici "),
                                 program.Control(palette, "Button", "Iesire"), palette};
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == paletteStops[0]; })) << Describe(FocusOf(palette));
    for (std::size_t i = 0; i < std::size(paletteStops); ++i) {
        SCOPED_TRACE(Describe(paletteStops[i]));
        ASSERT_TRUE(StaysUpThrough(program, palette, {{VK_MENU, VK_F4}, {VK_CONTROL, VK_MENU, VK_F4}},
                                   TabTo(palette, paletteStops[(i + 1) % std::size(paletteStops)])));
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
