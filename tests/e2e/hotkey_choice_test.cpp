// Choosing a hot key that another program already holds.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include "platform/key_names_win32.h"
#include "program.h"
#include "win_input.h"

namespace {

using namespace zym::test;

constexpr unsigned kCtrlShiftK = 0x4000 | 0x2000 | 'K';
constexpr unsigned kCtrlShiftL = 0x4000 | 0x2000 | 'L';
constexpr int kOtherProgramsId = 0x7001;

TEST(HotKeyChoice, AChoiceAnotherProgramHoldsFailsSilentlyAndALaterFreeChoiceWorks) {
    ForgetSettings();
    for (unsigned v : {kCtrlE, kCtrlShiftK, kCtrlShiftL}) ForgetHotKeyAtom(v);
    StoreHotKeyText("Ctrl+E");
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());
    const DWORD pid = program.Process().Id();

    // This test process is the other program.
    ASSERT_TRUE(::RegisterHotKey(nullptr, kOtherProgramsId, MOD_CONTROL | MOD_SHIFT, 'K'));
    ASSERT_TRUE(program.OpenSettings());
    // The held combination never reaches the control as keys, so it is put
    // there as the control's own value.
    HWND control = program.Control(program.Settings(), HOTKEY_CLASSA);
    ::SendMessageA(control, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    ASSERT_TRUE(program.ConfirmSettings());

    EXPECT_EQ(StoredHotKeyText(), zym::FormatHotKeyText(zym::ProgramHotKeyText(), kCtrlShiftK));
    EXPECT_FALSE(HotKeyRegistered(kCtrlShiftK)) << "a refused registration left its atom";
    EXPECT_TRUE(NoErrorBoxShows(pid));
    // The combination stays the other program's.
    PressChord({VK_CONTROL, VK_SHIFT, 'K'});
    MSG hotKey{};
    EXPECT_TRUE(WaitFor([&] { return ::PeekMessageA(&hotKey, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE; }));
    EXPECT_EQ(hotKey.wParam, static_cast<WPARAM>(kOtherProgramsId));
    EXPECT_FALSE(IsVisible(program.Palette()));
    ::UnregisterHotKey(nullptr, kOtherProgramsId);

    // A free choice afterwards works, and so does the hot key from the start.
    ASSERT_TRUE(program.OpenSettings());
    ASSERT_TRUE(program.TypeHotKey({VK_CONTROL, VK_SHIFT, 'L'}, MAKEWORD('L', HOTKEYF_CONTROL | HOTKEYF_SHIFT)));
    ASSERT_TRUE(program.ConfirmSettings());
    PressChord({VK_CONTROL, VK_SHIFT, 'L'});
    EXPECT_TRUE(WaitFor([&] { return IsVisible(program.Palette()); }));
    EXPECT_TRUE(HotKeyFreeForOthers(kCtrlShiftK)) << "the refused choice was registered after all";
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(program.Exit());
    ForgetSettings();
}

}  // namespace
