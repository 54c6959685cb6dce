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
    // first over the palette's own edge, then off it.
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

// A palette shown under a resting pointer gets a mouse move for that place,
// and may take it from its queue after the pointer has gone. Such a move must
// not leave the button there showing its hot border with no pointer over it.
TEST_F(PaletteLook, AMoveHandledAfterThePointerHasLeftMakesNoButtonHot) {
    HWND palette = ShowPalette();
    ASSERT_TRUE(IsVisible(palette));
    MoveMouseTo({5, 5});  // off the palette
    HWND box = TheProgram().Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == box; }));

    const auto& last = zym::EmoticonCatalogue().back();
    ASSERT_TRUE(::PostMessageA(palette, WM_MOUSEMOVE, 0, MAKELPARAM(last.Left + 17, last.Top + 10)));
    // Typed keys come after posted messages: once Flag shows the focus, the
    // move has been handled and the palette painted after it.
    ASSERT_TRUE(PressChord({VK_TAB}) && PressChord({VK_TAB}));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == palette; }));
    ASSERT_TRUE(PressChord({VK_RIGHT}));
    const POINT flag = ScreenPoint(palette, {42 + 1, 8 + 1});
    ASSERT_TRUE(WaitFor([&] { return Screenshot::OfRect({flag.x, flag.y, flag.x + 1, flag.y + 1}).At(0, 0) == 0; }))
        << "no focus rectangle on Flag";

    // The hot border's shadow: the button's bottom and right lines.
    const POINT corner = ScreenPoint(palette, {last.Left + 33, last.Top + 19});
    const Screenshot shot = Screenshot::OfRect({corner.x - 33, corner.y - 19, corner.x + 1, corner.y + 1});
    EXPECT_TRUE(shot.SavePng(BesideThisProgram("palette-late-move.png")));
    int shadow = 0;
    for (int x = 0; x < shot.width; ++x) shadow += IsWhite(shot.At(x, shot.height - 1)) ? 0 : 1;
    for (int y = 0; y < shot.height; ++y) shadow += IsWhite(shot.At(shot.width - 1, y)) ? 0 : 1;
    EXPECT_EQ(shadow, 0) << last.Name << " shows a hot border with the pointer off the palette";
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
