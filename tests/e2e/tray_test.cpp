// The program in the notification area: its icon, the icon's mouse messages,
// the owner-drawn tray menu and its commands, with the real shell tray and
// real input.

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "screenshot.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// The icon (the main window's, identifier 0) is known to the shell: changing
// its tip succeeds only then.
bool TrayIconPresent(HWND main) {
    NOTIFYICONDATAA probe{};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = main;
    probe.uID = 0;
    probe.uFlags = NIF_TIP;
    ::lstrcpynA(probe.szTip, "Zimbrel YM8", sizeof(probe.szTip));
    return ::Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// x on the menu's drawing surface where the items' own drawing begins.
constexpr int kItemLeft = 25;
// Wine's popup menus have a 3-pixel frame.
constexpr int kMenuFrame = 3;

// The screen rows of the selected item, read off the menu's picture: where
// the highlight fill lies a little right of the items' left edge.
struct Rows {
    int top = -1;
    int bottom = -1;  // exclusive
    int Middle() const { return (top + bottom) / 2; }
};
Rows SelectedRows(HWND menu) {
    const Screenshot shot = Screenshot::Of(menu);
    Rows rows;
    for (int y = 0; y < shot.height; ++y)
        if (IsHighlight(shot.At(kItemLeft + 1, y))) {
            if (rows.top < 0) rows.top = y;
            rows.bottom = y + 1;
        }
    if (rows.top < 0) return rows;
    const int origin = WindowRect(menu).top;
    return {rows.top + origin, rows.bottom + origin};
}

// The keys that select an item of the freshly opened menu: the separators
// are skipped, and Up goes round to the last item.
std::vector<WORD> KeysToSelect(int item) {
    switch (item) {
        case 0: return {VK_DOWN};                    // Optiuni
        case 2: return {VK_DOWN, VK_DOWN};           // Autor
        case 3: return {VK_DOWN, VK_DOWN, VK_DOWN};  // Zimbrel YM8
        default: return {VK_UP};                     // Iesire
    }
}

// The icon's message handled by the program, synchronously.
bool SendTrayMessage(HWND main, LPARAM mouseMessage) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(main, kTrayCallbackMessage, 0, mouseMessage, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                                 &result) != 0;
}

// A later start, with Ctrl+E stored.
class Tray : public ProgramInTrayTest {
protected:
    void SetUp() override {
        ProgramInTrayTest::SetUp();
        main_ = program_->Settings();
    }
    void TearDown() override {
        if (HWND menu = OpenMenu(Pid())) ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        ProgramInTrayTest::TearDown();
    }

    DWORD Pid() { return program_->Process().Id(); }

    HWND OpenTrayMenuAt(POINT cursor) { return program_->OpenTrayMenuAt(cursor); }

    // Opens the menu and chooses an item: selected with the keys and then
    // Enter, or clicked in the middle of its row.
    bool Choose(int item, bool byClick) {
        HWND menu = OpenTrayMenuAt({200, 150});
        if (!menu) return false;
        for (WORD key : KeysToSelect(item)) PressChord({key});
        if (!byClick) {
            PressChord({VK_RETURN});
            return true;
        }
        // The keys may still be on their way: wait for the highlight on the
        // item's own row. Four text items of one height and two separators
        // of another lie inside the menu's 3-pixel frame.
        const RECT r = WindowRect(menu);
        Rows rows;
        const bool onItsRow = WaitFor([&] {
            rows = SelectedRows(menu);
            if (rows.top < 0) return false;
            const int text = rows.bottom - rows.top;
            const int separator = ((r.bottom - r.top) - 2 * kMenuFrame - 4 * text) / 2;
            const int textBefore = item == 0 ? 0 : item == 5 ? 3 : item - 1;
            const int separatorsBefore = item == 0 ? 0 : item == 5 ? 2 : 1;
            return rows.top - r.top == kMenuFrame + textBefore * text + separatorsBefore * separator;
        });
        if (!onItsRow) return false;
        ClickAt({r.left + 60, rows.Middle()});
        return true;
    }

    // No window of the program shows, nor its menu. Checked once
    // HandledWhatWasPosted: a command that the menu or a handler posted has
    // run by then.
    bool NothingShows() {
        return !IsVisible(main_) && !IsVisible(program_->Window("TForm2")) &&
               !IsVisible(program_->Window("TForm3")) && !IsVisible(program_->Window("TForm4")) && !OpenMenu(Pid());
    }

    HWND main_ = nullptr;
};

TEST_F(Tray, TheIconIsInTheTrayFromTheStartAndComesBackWhenTheShellRestarts) {
    EXPECT_TRUE(WaitFor([&] { return TrayIconPresent(main_); }));
    // No taskbar button: the application's window is hidden.
    EXPECT_FALSE(IsVisible(TopLevelWindows("TApplication", Pid()).front()));

    // The shell lost its icons, then tells every program it is back.
    NOTIFYICONDATAA gone{};
    gone.cbSize = NOTIFYICONDATAA_V1_SIZE;
    gone.hWnd = main_;
    gone.uID = 0;
    ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &gone));
    ASSERT_FALSE(TrayIconPresent(main_));
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                          &result);
    EXPECT_TRUE(WaitFor([&] { return TrayIconPresent(main_); }));
}

// The icon in the shell's taskbar, used with the real mouse.
TEST_F(Tray, ARightClickOnTheIconOpensTheMenuAndADoubleClickShowsTheSettingsWindow) {
    std::optional<POINT> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIconOnScreen()).has_value(); })) << "no icon in the taskbar";

    // The menu opens on the press, before the release, at the cursor.
    RightButtonDownAt(*icon);
    HWND menu = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (menu = OpenMenu(Pid())) != nullptr; }));
    RightButtonUpAt(*icon);
    ASSERT_NE(menu, nullptr);
    // A picture for a person to look at; nothing is read from it.
    Screenshot::OfRect({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)})
        .SavePng(BesideThisProgram("tray-menu-on-desktop.png"));
    PressChord({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return OpenMenu(Pid()) == nullptr; }));
    ASSERT_TRUE(program_->HandledWhatWasPosted());
    EXPECT_TRUE(NothingShows());

    DoubleClickAt(*icon);
    EXPECT_TRUE(WaitFor([&] { return IsVisible(main_); }));
    EXPECT_TRUE(StaysUpThroughItsPaint(main_));
}

TEST_F(Tray, ADoubleClickMessageShowsTheSettingsWindowAndOtherMouseMessagesDoNothing) {
    const struct {
        LPARAM message;
        const char* name;
    } nothing[] = {
        {WM_MOUSEMOVE, "move"},          {WM_LBUTTONDOWN, "left down"},       {WM_LBUTTONUP, "left up"},
        {WM_RBUTTONUP, "right up"},      {WM_RBUTTONDBLCLK, "right double"}, {WM_MBUTTONDOWN, "middle down"},
        {0, "no mouse message at all"},
    };
    for (const auto& n : nothing) {
        SCOPED_TRACE(n.name);
        ASSERT_TRUE(SendTrayMessage(main_, n.message));
        ASSERT_TRUE(program_->HandledWhatWasPosted());
        EXPECT_TRUE(NothingShows());
    }

    // The later start has set the hide-at-paint flag; the double-click clears
    // it, so the window stays up after its paint.
    ASSERT_TRUE(SendTrayMessage(main_, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(WaitFor([&] { return IsVisible(main_); }));
    EXPECT_TRUE(StaysUpThroughItsPaint(main_));
}

TEST_F(Tray, TheRightButtonOpensTheMenuAtTheCursorAndEscOrAClickElsewhereClosesItWithNoCommand) {
    const POINT cursor{300, 200};
    HWND menu = OpenTrayMenuAt(cursor);
    ASSERT_NE(menu, nullptr);
    const RECT r = WindowRect(menu);
    EXPECT_EQ(r.left, cursor.x);
    EXPECT_EQ(r.top, cursor.y);
    EXPECT_GE(r.right - r.left, 120);

    PressChord({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return OpenMenu(Pid()) == nullptr; }));
    ASSERT_TRUE(program_->HandledWhatWasPosted());
    EXPECT_TRUE(NothingShows());

    ASSERT_NE(OpenTrayMenuAt(cursor), nullptr);
    ClickAt({700, 600});
    EXPECT_TRUE(WaitFor([&] { return OpenMenu(Pid()) == nullptr; }));
    ASSERT_TRUE(program_->HandledWhatWasPosted());
    EXPECT_TRUE(NothingShows());
    EXPECT_TRUE(program_->Process().Running());
}

TEST_F(Tray, TheMenuShowsItsBlueBandAndHighlightsOnlyTheSelectedItemFromX25) {
    HWND menu = OpenTrayMenuAt({300, 200});
    ASSERT_NE(menu, nullptr);
    Screenshot before;
    ASSERT_TRUE(WaitFor([&] {
        before = Screenshot::Of(menu);
        return before.height > 92 && IsBlue(before.At(10, 40));
    })) << "no blue band at the menu's top-left";
    PressChord({VK_DOWN});  // "Optiuni"
    Rows rows;
    ASSERT_TRUE(WaitFor([&] { return (rows = SelectedRows(menu)).top >= 0; }));
    const Screenshot after = Screenshot::Of(menu);
    EXPECT_TRUE(after.SavePng(BesideThisProgram("tray-menu.png")));

    // The band: 20 x 92 of blue from the corner (the menu's frame covers its
    // first pixels), with the white letters of the caption inside, reading
    // upwards: "Zimbrel YM8" in 7-point letters is far taller than the band
    // is wide.
    int white = 0;
    int topWhite = 92;
    int bottomWhite = 0;
    for (int y = 3; y < 92; ++y)
        for (int x = 3; x < 20; ++x) {
            const COLORREF c = after.At(x, y);
            if (IsWhite(c)) {
                ++white;
                topWhite = std::min(topWhite, y);
                bottomWhite = std::max(bottomWhite, y);
            } else if (!IsBlue(c)) {
                ADD_FAILURE() << "neither blue nor white at " << x << "," << y;
            }
        }
    EXPECT_GT(white, 20) << "no caption in the band";
    EXPECT_GT(bottomWhite - topWhite, 40) << "the caption does not read upwards";
    EXPECT_FALSE(IsBlue(after.At(21, 40))) << "the band is wider than 20";
    EXPECT_FALSE(IsBlue(after.At(10, 93))) << "the band is taller than 92";

    // The selected item: filled from x = 25, in one row of items only, its
    // text in the highlight-text colour; the strip left of 25 as before.
    const int top = rows.top - WindowRect(menu).top;
    const int bottom = rows.bottom - WindowRect(menu).top;
    EXPECT_LT(bottom - top, 40);
    EXPECT_TRUE(IsHighlight(after.At(kItemLeft, top)));
    EXPECT_FALSE(IsHighlight(after.At(kItemLeft - 1, top)));
    EXPECT_TRUE(IsHighlight(after.At(after.width - 5, top)));
    int text = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < after.width; ++x) {
            if (x < kItemLeft) {
                EXPECT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
            } else if (after.At(x, y) == ::GetSysColor(COLOR_HIGHLIGHTTEXT)) {
                ++text;
            }
        }
    EXPECT_GT(text, 10) << "no text in the highlight-text colour";
    for (int y = bottom + 1; y < after.height - 3; ++y)
        EXPECT_FALSE(IsHighlight(after.At(kItemLeft + 1, y))) << "another row is highlighted at " << y;
}

// The menu's commands by identifier, as the menu and the second start send
// them (the low word): 1 is "Optiuni", 3 "Autor", 4 "Zimbrel YM8"; the
// separators' and unknown identifiers do nothing.
TEST_F(Tray, MenuCommandsAreKnownByTheirIdentifiers) {
    const struct {
        WPARAM command;
        const char* shows;  // nullptr: nothing
    } commands[] = {{0, nullptr}, {2, nullptr}, {5, nullptr}, {7, nullptr}, {0x10001, "TForm1"},
                    {1, "TForm1"},  {3, "TForm3"},  {4, "TForm4"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // A form's own commands (Enter and Esc in a form send it IDOK and
        // IDCANCEL) never reach the menu.
        for (HWND form : {main_, program_->Window("TForm2"), program_->Window("TForm3")}) {
            DWORD_PTR result = 0;
            ASSERT_TRUE(::SendMessageTimeoutA(form, WM_COMMAND, c.command, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result));
        }
        ASSERT_TRUE(program_->HandledWhatWasPosted());
        EXPECT_TRUE(NothingShows());
        ASSERT_TRUE(SendMenuCommand(Pid(), c.command));
        ASSERT_TRUE(program_->HandledWhatWasPosted());
        if (!c.shows) {
            EXPECT_TRUE(NothingShows());
            continue;
        }
        HWND window = program_->Window(c.shows);
        EXPECT_TRUE(WaitFor([&] { return IsVisible(window); }));
        ::ShowWindow(window, SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return NothingShows(); }));
    }
    EXPECT_TRUE(program_->Process().Running());
}

TEST_F(Tray, EachMenuItemRunsItsCommandChosenWithTheKeyboardOrWithAClick) {
    const struct {
        const char* item;
        int index;
        const char* shows;
    } items[] = {
        {"Optiuni", 0, "TForm1"},
        {"Autor", 2, "TForm3"},
        {"Zimbrel YM8", 3, "TForm4"},
    };
    for (const bool byClick : {false, true}) {
        for (const auto& item : items) {
            SCOPED_TRACE(std::string(item.item) + (byClick ? " by a click" : " with the keyboard"));
            ASSERT_TRUE(Choose(item.index, byClick));
            HWND window = program_->Window(item.shows);
            EXPECT_TRUE(WaitFor([&] { return IsVisible(window); }));
            EXPECT_TRUE(WaitFor([&] { return OpenMenu(Pid()) == nullptr; }));
            ::ShowWindow(window, SW_HIDE);
            ASSERT_TRUE(WaitFor([&] { return NothingShows(); }));
        }
    }
}

TEST_F(Tray, IesireEndsTheProgramRemovesTheIconAndFreesTheHotKey) {
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "by a click" : "with the keyboard");
        if (byClick) {
            program_.reset();
            ForgetHotKeyAtom(kCtrlE);
            program_.emplace();
            ASSERT_TRUE(program_->WaitUntilInTray());
            main_ = program_->Settings();
        }
        ASSERT_TRUE(WaitFor([&] { return TrayIconPresent(main_); }));
        ASSERT_TRUE(Choose(5, byClick));
        DWORD code = 1;
        ASSERT_TRUE(program_->Process().WaitForExit(10000, code));
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(TrayIconPresent(main_));
        EXPECT_TRUE(WaitFor([] { return !TrayIconOnScreen(); })) << "the icon is still in the taskbar";
        EXPECT_FALSE(HotKeyRegistered(kCtrlE)) << "the hot key's atom was left behind";
        // Other programs may take the hot key now.
        EXPECT_TRUE(::RegisterHotKey(nullptr, 1, MOD_CONTROL, 'E'));
        ::UnregisterHotKey(nullptr, 1);
    }
}

}  // namespace
