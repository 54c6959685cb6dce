// How the palette looks, read back from the screen.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "core/emoticon_catalogue.h"
#include "program.h"
#include "screenshot.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// A later start, with Ctrl+E stored.
class PaletteLook : public ::testing::Test {
protected:
    void SetUp() override {
        StoreLaterStartSettings();
    }
    void TearDown() override {
        program_.reset();
        chat_.reset();
        ForgetSettings();
    }

    // The program in the tray beside a chat window, its palette summoned.
    HWND ShowPalette() {
        chat_.emplace();
        program_.emplace();
        EXPECT_TRUE(program_->WaitUntilInTray());
        EXPECT_TRUE(program_->SummonPalette());
        return program_->Palette();
    }
    Program& TheProgram() { return *program_; }

private:
    std::optional<ChatStandIn> chat_;
    std::optional<Program> program_;
};

TEST_F(PaletteLook, FrameGridAndGlyphsShowOnTheScreen) {
    HWND palette = ShowPalette();
    ASSERT_TRUE(IsVisible(palette));
    // Move the mouse away so that no button shows its border or a tooltip:
    // first over the palette's own edge, then off it. The palette may appear
    // under the mouse and take that place's mouse move late, once the mouse has
    // gone; Wine then starts no leave tracking and sends no WM_MOUSELEAVE
    // (Windows sends one at once), and the edge takes the button's hover off.
    MoveMouseTo(ScreenPoint(palette, {2, 2}));
    ClickAt({5, 5});
    ::RedrawWindow(palette, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // Pixels other than white in the 34 x 20 place at a client point.
    Screenshot shot;
    auto drawnIn = [&](int left, int top) {
        int drawn = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = left; x < left + 34; ++x) drawn += IsWhite(shot.At(x + 1, y + 1)) ? 0 : 1;
        return drawn;
    };
    // Wait for the frame, and for every button to lie flat (no border) once
    // the mouse has left, its picture drawn: a button repaints by filling its
    // place white and then drawing the picture, and a slow machine shows the
    // moment in between.
    const bool settled = WaitFor([&] {
        shot = Screenshot::Of(palette);
        if (shot.At(1, 1) != RGB(0, 0, 0)) return false;
        for (const auto& entry : zym::EmoticonCatalogue())
            if (!IsWhite(shot.At(entry.Left + 1 + 33, entry.Top + 1 + 19)) || drawnIn(entry.Left, entry.Top) < 60)
                return false;
        return true;
    });
    EXPECT_TRUE(shot.SavePng(BesideThisProgram("palette.png")));
    ASSERT_TRUE(settled) << "no frame drawn, or a button still shows its border or lacks its picture (see palette.png)";
    ASSERT_EQ(shot.width, 219);
    ASSERT_EQ(shot.height, 179);

    // The margin is white, the frame black along the client area's edge.
    for (int x = 0; x < shot.width; ++x) {
        EXPECT_TRUE(IsWhite(shot.At(x, 0))) << x;
        EXPECT_TRUE(IsWhite(shot.At(x, shot.height - 1))) << x;
    }
    for (int x = 1; x < 218; ++x) {
        EXPECT_EQ(shot.At(x, 1), RGB(0, 0, 0)) << x;
        EXPECT_EQ(shot.At(x, 177), RGB(0, 0, 0)) << x;
    }
    for (int y = 1; y < 178; ++y) {
        EXPECT_EQ(shot.At(1, y), RGB(0, 0, 0)) << y;
        EXPECT_EQ(shot.At(217, y), RGB(0, 0, 0)) << y;
    }

    // Every button of the grid shows a picture on white; the two empty places stay white.
    for (const auto& entry : zym::EmoticonCatalogue()) {
        EXPECT_GE(drawnIn(entry.Left, entry.Top), 60) << entry.Name;
    }
    EXPECT_EQ(drawnIn(178, 88), 0);
    EXPECT_EQ(drawnIn(178, 108), 0);
    // The check box caption is blue.
    int blue = 0;
    for (int y = 137; y < 153; ++y)
        for (int x = 30; x < 190; ++x) blue += shot.At(x, y) == RGB(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 50);
}

TEST_F(PaletteLook, AButtonShowsItsHintAsATooltip) {
    HWND palette = ShowPalette();
    ASSERT_TRUE(IsVisible(palette));

    // Rest the mouse on Dancing.
    const auto* dancing = zym::FindEmoticon("SpeedButton19");
    const POINT over = ScreenPoint(palette, {dancing->Left + 17, dancing->Top + 10});
    ::SetCursorPos(over.x - 3, over.y);
    WaitFor([] { return false; }, 50);
    ::SetCursorPos(over.x, over.y);
    // Until Dancing's: on a busy machine a neighbour's may show first, from
    // where the pointer was before it came to rest.
    std::string shown;
    EXPECT_TRUE(WaitFor([&] {
        for (HWND tip : TopLevelWindows(TOOLTIPS_CLASSA, TheProgram().Process().Id()))
            if (IsVisible(tip)) shown = TextOf(tip);
        return shown == "Dancing \\:D/";
    }));
    EXPECT_EQ(shown, "Dancing \\:D/");
}

}  // namespace
