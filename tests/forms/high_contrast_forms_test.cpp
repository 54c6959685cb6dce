// The program's own four windows and its tray menu under a high-contrast
// theme, made in this process from the program's form units: none of their
// own colours (the white box, the black frames, the blue texts and band)
// shows; the system's do, read off the screen (high_contrast_scheme.h: how a
// theme is given under Wine).

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "accessible.h"
#include "bridge/Zimbrel2.h"
#include "classlib/application.h"
#include "high_contrast_scheme.h"
#include "program.h"
#include "resource_ids.h"
#include "screenshot.h"
#include "shell/Zimbrel1.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/dpi.h"
#include "win32/scoped.h"
#include "win_input.h"
#include "win_test_support.h"

namespace {

using zym::test::InWindow;
using zym::test::Screenshot;
using zym::test::WaitFor;
using zym::test::scheme::kHighlight;
using zym::test::scheme::kHighlightText;
using zym::test::scheme::kMenu;
using zym::test::scheme::kWindow;
using zym::test::scheme::kWindowText;

BOOL CALLBACK AddChild(HWND child, LPARAM context) {
    auto& found = *reinterpret_cast<std::pair<HWND, std::vector<RECT>>*>(context);
    RECT r{};
    ::GetWindowRect(child, &r);
    RECT frame{};
    ::GetWindowRect(found.first, &frame);
    ::OffsetRect(&r, -frame.left, -frame.top);
    found.second.push_back(r);
    return TRUE;
}

// The places of a window's child windows, which the system paints.
std::vector<RECT> ChildPlaces(HWND window) {
    std::pair<HWND, std::vector<RECT>> found{window, {}};
    ::EnumChildWindows(window, &AddChild, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

bool Inside(const std::vector<RECT>& places, int x, int y) {
    const POINT p{x, y};
    return std::any_of(places.begin(), places.end(), [&](const RECT& r) { return ::PtInRect(&r, p) != FALSE; });
}

// How many pixels of a colour (CLR_INVALID: of any) the shot holds inside
// (or outside) places.
int Count(const Screenshot& shot, COLORREF colour, const std::vector<RECT>& places, bool inside) {
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if ((colour == CLR_INVALID || shot.At(x, y) == colour) && Inside(places, x, y) == inside) ++n;
    return n;
}

// The window once it has painted whole (it and its child windows belong to
// this thread, which paints them here) and the screen holds still.
Screenshot SettledShot(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Screenshot shot;
    Screenshot::Settled(window, shot, [](const Screenshot& s) { return s.At(0, 0) == kWindow; }, 5000);
    return shot;
}

// A form of the program shown under the theme: its margin, box and frame
// in the window and text colours, no own colour left but in its pictures,
// and no blue even there (the child windows' captions included). Pictures
// with a transparent colour (the emoticons) show none of their white.
void ExpectSchemeOnly(zym::Form& form, const char* name, std::vector<RECT> pictures, bool transparent = false) {
    SCOPED_TRACE(name);
    form.Show();
    HWND window = form.Handle();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(window) != FALSE; }));
    const Screenshot shot = SettledShot(window);
    shot.SavePng(zym::test::BesideThisProgram((std::string("high_contrast_") + name + ".png").c_str()));
    for (RECT& r : pictures) r = InWindow(window, r);
    std::vector<RECT> systemPainted = ChildPlaces(window);
    std::vector<RECT> exempt = systemPainted;
    exempt.insert(exempt.end(), pictures.begin(), pictures.end());

    EXPECT_EQ(shot.At(0, 0), kWindow) << "the margin";
    const int middle = shot.height / 2;
    EXPECT_TRUE(shot.At(1, middle) == kWindowText || shot.At(2, middle) == kWindowText) << "the frame";
    EXPECT_EQ(Count(shot, zym::clBlue, pictures, false), 0) << "blue left outside the pictures";
    EXPECT_EQ(Count(shot, zym::clWhite, exempt, false), 0) << "white left outside the pictures and child windows";
    EXPECT_EQ(Count(shot, zym::clBlack, exempt, false), 0) << "black left outside the pictures and child windows";
    EXPECT_GT(Count(shot, kWindowText, exempt, false), 0) << "no frame or text in the text colour";
    const int ownArea = shot.width * shot.height - Count(shot, CLR_INVALID, exempt, true);
    EXPECT_GT(Count(shot, kWindow, exempt, false), ownArea / 2) << "not on the window colour";
    if (transparent) {
        EXPECT_EQ(Count(shot, zym::clWhite, pictures, true), 0) << "white around a picture";
    }
    form.Hide();
}

// An author picture's place on its form: the bitmap's size at a point.
RECT PictureAt(int left, int top, int resource) {
    BITMAP bitmap{};
    const zym::ScopedGdiObject picture(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource)));
    ::GetObjectA(picture.get(), sizeof(bitmap), &bitmap);
    return {zym::test::Scale(left), zym::test::Scale(top), zym::test::Scale(left + bitmap.bmWidth),
            zym::test::Scale(top + bitmap.bmHeight)};
}

class HighContrastForms : public ::testing::Test {
protected:
    void SetUp() override {
        zym::test::ForgetSettings();
        zym::test::ForgetHotKeyAtom(zym::test::kCtrlE);
        zym::test::MoveMouseTo({1000, 700});  // off every picture button
        application_.Initialize();
        application_.CreateForm(zym::Form1);
        application_.CreateForm(zym::Form2);
        application_.CreateForm(zym::Form3);
        application_.CreateForm(zym::Form4);
    }
    void TearDown() override {
        application_.DestroyForms();
        zym::test::ForgetSettings();
    }

    const zym::test::SystemColours colours_ = zym::test::SchemeColours();
    const zym::test::InjectedHighContrast injected_{true};
    zym::TApplication application_;
};

TEST_F(HighContrastForms, TheProgramsFourWindowsShowTheSystemsColoursOnly) {
    ExpectSchemeOnly(*zym::Form1, "settings", {});
    // The emoticons keep their art, on the window colour: no white around them.
    std::vector<RECT> emoticons;
    for (const zym::SpeedButton* b : zym::Form2->SpeedButtons) emoticons.push_back(b->Place());
    ExpectSchemeOnly(*zym::Form2, "palette", emoticons, /*transparent=*/true);
    ExpectSchemeOnly(*zym::Form3, "author",
                     {PictureAt(2, 2, kAuthorImage1Resource), PictureAt(296, 8, kAuthorImage2Resource)});
    // The three program icons, 32 pixels each, at (32, 16), (56, 8) and (32, 41).
    using zym::test::Scale;
    ExpectSchemeOnly(*zym::Form4, "version", {{Scale(32), Scale(8), Scale(88), Scale(73)}});
}

// A tray menu item drawn by the program's own handlers into a picture of
// ours, as the menu has them draw it: the band along the left edge, the item
// after it.
Screenshot DrawMenuItem(const zym::MenuItem& item, RECT place, bool selected) {
    using zym::test::Scale;
    return Screenshot::Drawn(Scale(150), Scale(100), [&](HDC dc) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = item.Command();
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = selected ? ODS_SELECTED : 0;
        draw.hDC = dc;
        draw.rcItem = place;
        EXPECT_TRUE(zym::Form1->PopupMenu1->DrawItem(draw));
    });
}

TEST_F(HighContrastForms, TheTrayMenusBandAndHighlightAreInTheHighlightsColours) {
    using zym::test::Scale;
    const RECT band{0, 0, Scale(20), Scale(92)};
    const RECT item{Scale(3), Scale(30), Scale(123), Scale(48)};
    const RECT fill{Scale(25), item.top, item.right, item.bottom};
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        const Screenshot drawn = DrawMenuItem(*zym::Form1->Autor, item, selected);
        // The band: the highlight's colour, its name in the highlight's text colour.
        EXPECT_EQ(drawn.At(Scale(4), Scale(4)), kHighlight);
        EXPECT_EQ(Count(drawn, zym::clBlue, {band}, true), 0);
        EXPECT_EQ(Count(drawn, zym::clWhite, {band}, true), 0);
        EXPECT_GT(Count(drawn, kHighlightText, {band}, true), 0)
            << "the band's name is not in the highlight's text colour";
        // The item from x = 25 at the screen's scale: the highlight when
        // selected, the menu colour else; nothing drawn before it.
        EXPECT_EQ(drawn.At(fill.left, fill.top + 1), selected ? kHighlight : kMenu);
        EXPECT_EQ(drawn.At(fill.right - 2, fill.top + 1), selected ? kHighlight : kMenu);
        EXPECT_NE(drawn.At(fill.left - 1, fill.top + 1), selected ? kHighlight : kMenu);
        const COLORREF caption = selected ? kHighlightText : ::GetSysColor(COLOR_MENUTEXT);
        EXPECT_GT(Count(drawn, caption, {fill}, true), 0) << "no caption";
    }
}

// The keyboard's current emoticon, given as a screen reader gives it: the
// palette's client object asked to put the focus on a child.
bool FocusEmoticon(HWND palette, LONG child) {
    const auto client = zym::test::ClientObject(palette);
    return client && client->accSelect(SELFLAG_TAKEFOCUS, zym::test::ChildId(child)) == S_OK;
}

TEST_F(HighContrastForms, TheFocusedEmoticonsFrameAndDottedRectangleAreInTheTextColour) {
    const zym::test::ComScope com;
    zym::Form& palette = *zym::Form2;
    palette.Show();
    HWND window = palette.Handle();
    const RECT button = InWindow(window, zym::Form2->SpeedButtons[0]->Place());
    const Screenshot before = SettledShot(window);
    ASSERT_TRUE(FocusEmoticon(window, 1));
    const Screenshot after = SettledShot(window);
    after.SavePng(zym::test::BesideThisProgram("high_contrast_focused.png"));
    // What the focus adds to the button: its frame and the dots of the
    // rectangle inside it where the picture lets them show, all in the text colour.
    int added = 0;
    int inTextColour = 0;
    for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x)
            if (after.At(x, y) != before.At(x, y)) {
                ++added;
                if (after.At(x, y) == kWindowText) ++inTextColour;
            }
    EXPECT_GT(added, 2 * (button.right - button.left)) << "no frame drawn";
    EXPECT_EQ(inTextColour, added);
    // The dotted rectangle, one unit in from the button's edge (a unit: a
    // pixel at 96 DPI, at the screen's scale): along its top, from its left
    // corner, a dot of one unit in the text colour, a gap of one unit in the
    // window colour, and so on, wherever the picture lets it show. The right
    // corner's dot, which the right side draws, is left out.
    const int unit = zym::test::Scale(1);
    const RECT ring{button.left + unit, button.top + unit, button.right - unit, button.bottom - unit};
    int dots = 0;
    int gaps = 0;
    int wrong = 0;
    std::string firstWrong;
    for (int y = ring.top; y < ring.top + unit; ++y)
        for (int x = ring.left; x < ring.right - unit; ++x) {
            if (before.At(x, y) != kWindow) continue;  // the picture's own pixel
            const bool dot = (x - ring.left) / unit % 2 == 0;
            ++(dot ? dots : gaps);
            if (after.At(x, y) != (dot ? kWindowText : kWindow) && wrong++ == 0)
                firstWrong = std::string(dot ? "no dot" : "no gap") + " at " + std::to_string(x - ring.left) + "," +
                             std::to_string(y - ring.top);
        }
    EXPECT_GE(dots, 8) << "too few of the focus rectangle's dots show";
    EXPECT_GE(gaps, 8) << "too few of the focus rectangle's gaps show";
    EXPECT_EQ(wrong, 0) << "the focus rectangle's top is not dotted in the text colour: " << firstWrong
                        << " from its left corner";
    palette.Hide();
}

}  // namespace
