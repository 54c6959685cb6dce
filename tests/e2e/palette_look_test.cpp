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
    // The mouse away, so that no button shows its border or a tooltip.
    const Screenshot shot = SettledPalette(palette);
    EXPECT_TRUE(shot.SavePng(BesideThisProgram("palette.png")));
    ASSERT_FALSE(::testing::Test::HasFailure()) << "see palette.png";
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

    // Pixels other than white in the 34 x 20 place at a client point.
    auto drawnIn = [&](int left, int top) {
        int drawn = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = left; x < left + 34; ++x) drawn += IsWhite(shot.At(x + 1, y + 1)) ? 0 : 1;
        return drawn;
    };
    // Every button of the grid shows a picture on white; the two empty places stay white.
    for (const auto& entry : zym::EmoticonCatalogue()) {
        EXPECT_GE(drawnIn(entry.Left, entry.Top), 60) << entry.Name;
    }
    EXPECT_EQ(drawnIn(178, 88), 0);
    EXPECT_EQ(drawnIn(178, 108), 0);
    // The check box caption is blue.
    int blue = 0;
    for (int y = 137; y < 153; ++y)
        for (int x = 30; x < 190; ++x) blue += IsBlue(shot.At(x, y)) ? 1 : 0;
    EXPECT_GT(blue, 50);
}

TEST_F(PaletteLook, AButtonShowsItsHintAsATooltip) {
    HWND palette = ShowPalette();
    ASSERT_TRUE(IsVisible(palette));

    // Rest the mouse on Dancing.
    const POINT over = PaletteButtonCentre(palette, "SpeedButton19");
    MoveMouseTo({over.x - 3, over.y});
    MoveMouseTo(over);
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
