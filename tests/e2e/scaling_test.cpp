// The windows at the screen's pixels per inch: every figure of the 96-DPI
// layouts scaled by DPI / 96 (MulDiv, on the edges), pictures too, as pixel
// art without a fringe, labels sized to their scaled text. The same tests run
// at 96 DPI with the other tests, and in prefixes set to 120, 144 and 192 DPI
// by script/test.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/emoticon_catalogue.h"
#include "core/pixel_art.h"
#include "program.h"
#include "resource_ids.h"
#include "screenshot.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/scoped.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// A line one pixel wide in the 96-DPI layout: the whole pixels DPI / 96 holds.
int LineWidth() { return std::max(1, Dpi() / 96); }

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

struct ControlPlace {
    const char* windowClass;
    const char* caption;
    int left, top, width, height;
};

struct WindowLayout {
    const char* formClass;
    WPARAM showCommand;  // the tray menu command that shows it; 0: the palette
    int clientWidth, clientHeight, border;
    std::vector<ControlPlace> controls;
};

// The palette first, summoned by the hot key before the other windows have
// been shown and hidden from outside.
const WindowLayout kWindows[] = {
    {"TForm2",
     0,
     217,
     177,
     1,
     {{"Button", "Trimite Emoticonul Direct de Aici ", 8, 136, 185, 17}, {"Button", "Iesire", 11, 158, 195, 17}}},
    {"TForm1",
     1,
     389,
     89,
     0,
     {{"Button", "OK", 98, 64, 195, 17},
      {"Button", "Executa Zimbrel YM8 la bootarea Windowsului.", 56, 8, 265, 17},
      {HOTKEY_CLASSA, "", 275, 32, 105, 19}}},
    {"TForm3", 3, 389, 100, 0, {{"Button", "Iesire", 240, 76, 75, 17}}},
    {"TForm4", 4, 389, 100, 0, {{"Button", "Iesire", 296, 76, 75, 17}}},
};

// Text in a label's rows: the columns and rows where its pixels lie.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink InkIn(const Screenshot& shot, const RECT& area, bool (*isInk)(COLORREF)) {
    Ink ink;
    for (int y = std::max(0L, area.top); y < std::min<long>(shot.height, area.bottom); ++y)
        for (int x = std::max(0L, area.left); x < std::min<long>(shot.width, area.right); ++x)
            if (isInk(shot.At(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}
bool Dark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

// A bitmap resource of the program file, as the art it was drawn from.
zym::PixelArt ArtOf(int resourceId) {
    const zym::ScopedModule module(
        ::LoadLibraryExA(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    const zym::ScopedGdiObject bitmap(
        ::LoadImageA(module.get(), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (!bitmap || !::GetObjectA(bitmap.get(), sizeof(info), &info)) return {};
    zym::PixelArt art{info.bmWidth, info.bmHeight, std::vector<std::uint32_t>(std::size_t(info.bmWidth) * info.bmHeight)};
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), art.width, -art.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const zym::MemoryDc dc(nullptr);
    ::GetDIBits(dc.dc(), static_cast<HBITMAP>(bitmap.get()), 0, art.height, art.pixels.data(), &format,
                DIB_RGB_COLORS);
    return art;
}

// A picture as the screen shows it: the art, where its scaled picture starts
// in a screenshot, what the face beneath it may show at a point (its colour,
// a border, a focus dot, something drawn over it), and the part of the
// screenshot where nothing painted later covers it.
struct PictureOnScreen {
    const zym::PixelArt& art;
    POINT origin;
    std::function<bool(COLORREF, int x, int y)> isFace;
    RECT visible{0, 0, 1 << 20, 1 << 20};

    // The screen pixels of an art pixel, all in sight.
    bool Shows(int ax, int ay) const {
        const RECT r{origin.x + ax * Dpi() / 96, origin.y + ay * Dpi() / 96, origin.x + (ax + 1) * Dpi() / 96,
                     origin.y + (ay + 1) * Dpi() / 96};
        return r.left >= visible.left && r.top >= visible.top && r.right <= visible.right && r.bottom <= visible.bottom;
    }
};

// The colours a screen pixel of the picture may take: those of the opaque art
// that it and its neighbours cover (a picture one pixel off its place passes),
// channel by channel. None where that art is all transparent.
struct ColourRange {
    bool any = false;
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
};
ColourRange ArtAround(const zym::PixelArt& art, int x, int y) {
    const int width = Scale(art.width), height = Scale(art.height);
    const std::uint32_t transparent = art.At(0, art.height - 1);
    ColourRange range;
    const int left = std::max(0, x - 1) * art.width / width, right = std::min(width, x + 2) * art.width - 1;
    const int top = std::max(0, y - 1) * art.height / height, bottom = std::min(height, y + 2) * art.height - 1;
    for (int ay = top; ay <= std::min(art.height - 1, bottom / height); ++ay)
        for (int ax = left; ax <= std::min(art.width - 1, right / width); ++ax) {
            const std::uint32_t c = art.At(ax, ay);
            if (c == transparent) continue;
            range.any = true;
            for (int k = 0; k < 3; ++k) {
                range.low[k] = std::min<int>(range.low[k], c >> (16 - 8 * k) & 0xFF);
                range.high[k] = std::max<int>(range.high[k], c >> (16 - 8 * k) & 0xFF);
            }
        }
    return range;
}

// Where a picture shows a fringe: a pixel that is not the face's and not a
// mixture of the art it covers (white, grey or the face blended into its edge,
// or anything drawn where the art is transparent). "" when none does.
std::string FringeOf(const Screenshot& shot, const PictureOnScreen& p) {
    for (int y = 0; y < Scale(p.art.height); ++y)
        for (int x = 0; x < Scale(p.art.width); ++x) {
            const int sx = p.origin.x + x, sy = p.origin.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
            const COLORREF c = shot.At(sx, sy);
            if (p.isFace(c, sx, sy)) continue;
            const ColourRange art = ArtAround(p.art, x, y);
            const int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            bool mixture = art.any;
            for (int k = 0; k < 3; ++k) mixture = mixture && channels[k] >= art.low[k] && channels[k] <= art.high[k];
            if (!mixture) return "at " + std::to_string(x) + "," + std::to_string(y) + " of the picture";
        }
    return "";
}

// The picture's extent on the screen (what is not the face, within its
// scaled place) against its art's opaque extent times DPI / 96, within a
// pixel; "" when it spans it.
std::string ExtentError(const Screenshot& shot, const PictureOnScreen& p) {
    const std::uint32_t transparent = p.art.At(0, p.art.height - 1);
    int left = p.art.width, right = -1, top = p.art.height, bottom = -1;
    for (int y = 0; y < p.art.height; ++y)
        for (int x = 0; x < p.art.width; ++x)
            if (p.art.At(x, y) != transparent && p.Shows(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const RECT want{p.origin.x + left * Dpi() / 96, p.origin.y + top * Dpi() / 96,
                    p.origin.x + (right + 1) * Dpi() / 96, p.origin.y + (bottom + 1) * Dpi() / 96};
    Ink ink;
    for (int y = std::max(0L, p.origin.y); y < std::min<long>(shot.height, p.origin.y + Scale(p.art.height)); ++y)
        for (int x = std::max(0L, p.origin.x); x < std::min<long>(shot.width, p.origin.x + Scale(p.art.width)); ++x)
            if (x < p.visible.right && y < p.visible.bottom && !p.isFace(shot.At(x, y), x, y)) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    const RECT seen{ink.left, ink.top, ink.right + 1, ink.bottom + 1};
    const bool spans = std::abs(seen.left - want.left) <= 1 && std::abs(seen.right - want.right) <= 1 &&
                       std::abs(seen.top - want.top) <= 1 && std::abs(seen.bottom - want.bottom) <= 1;
    return spans ? "" : "spans " + Text(seen) + ", not " + Text(want);
}

// At a whole factor k: every opaque art pixel is a k x k block of its colour
// (unless something of the face is drawn over it).
int ArtPixelsNotInBlocks(const Screenshot& shot, const PictureOnScreen& p) {
    const int k = Dpi() / 96;
    const std::uint32_t transparent = p.art.At(0, p.art.height - 1);
    int wrong = 0;
    for (int ay = 0; ay < p.art.height; ++ay)
        for (int ax = 0; ax < p.art.width; ++ax) {
            const std::uint32_t c = p.art.At(ax, ay);
            if (c == transparent || !p.Shows(ax, ay)) continue;
            const COLORREF want = RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
            bool block = true, covered = false;
            for (int y = 0; y < k; ++y)
                for (int x = 0; x < k; ++x) {
                    const int sx = p.origin.x + ax * k + x, sy = p.origin.y + ay * k + y;
                    const COLORREF seen = shot.At(sx, sy);
                    block = block && seen == want;
                    covered = covered || (p.isFace(seen, sx, sy) && !IsWhite(seen));  // a label over it
                }
            wrong += block || covered ? 0 : 1;
        }
    return wrong;
}

// Where a picture of a 96-DPI place starts: at the scaled place, centred in it.
POINT PictureOrigin(const RECT& place96, const zym::PixelArt& art, POINT shotOffset) {
    const RECT r = Scaled(place96.left, place96.top, place96.right - place96.left, place96.bottom - place96.top);
    return {shotOffset.x + r.left + (r.right - r.left - Scale(art.width)) / 2,
            shotOffset.y + r.top + (r.bottom - r.top - Scale(art.height)) / 2};
}

// Blue ink: nearer the headings' and captions' blue than the white around it.
bool BlueInk(COLORREF c) { return GetBValue(c) >= 192 && std::max(GetRValue(c), GetGValue(c)) < 128; }

// A text of the windows and the size of its ink at 96 DPI, as drawn in the
// layout's "MS Sans Serif": a control's caption (found by its class and
// caption; the hot-key field by its class) or a label's (at its place of the
// layout, up to the next thing on its right).
struct TextCheck {
    const char* formClass;
    const char* windowClass;  // nullptr: a label
    const char* text;
    RECT label;    // a label's place at 96: left, top, right, bottom
    int obstacle;  // a label's: x of the next thing on its right, at 96
    bool (*isInk)(COLORREF);
    int inkWidth, inkHeight;  // at 96
};
const TextCheck kTexts[] = {
    {"TForm2", "Button", "Trimite Emoticonul Direct de Aici ", {}, 0, BlueInk, 151, 9},
    {"TForm2", "Button", "Iesire", {}, 0, Dark, 24, 9},
    {"TForm1", "Button", "Executa Zimbrel YM8 la bootarea Windowsului.", {}, 0, BlueInk, 221, 9},
    {"TForm1", "Button", "OK", {}, 0, Dark, 14, 9},
    {"TForm1", HOTKEY_CLASSA, "Control + E", {}, 0, Dark, 50, 9},
    {"TForm1", nullptr, "Intrati in fereastra de chat a Yahoo! Messenger si tastati", {9, 34, 271, 47}, 275, Dark,
     261, 11},
    {"TForm3", "Button", "Iesire", {}, 0, Dark, 24, 9},
    {"TForm3", nullptr, "25 septembrie 2006", {88, 10, 181, 23}, 296, Dark, 92, 11},
    {"TForm3", nullptr, zym::kContactText, {88, 34, 276, 73}, 296, Dark, 156, 35},
    {"TForm3", nullptr, "AUTOR", {308, 10, 362, 26}, 388, BlueInk, 52, 10},
    {"TForm4", "Button", "Iesire", {}, 0, Dark, 24, 9},
    {"TForm4", nullptr, "Zimbrel YM8 versiunea 1.1", {96, 10, 309, 26}, 388, BlueInk, 178, 10},
    {"TForm4", nullptr, zym::kPurposeText, {104, 34, 280, 73}, 296, Dark, 173, 37},
};

// Whether the system has "MS Sans Serif" itself, as Wine's fonts give it.
bool LayoutFacePresent() {
    const zym::ScopedGdiObject font(::CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                                  DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
    const zym::MemoryDc dc(nullptr);
    const zym::SelectedObject selected(dc.dc(), font.get());
    char face[LF_FACESIZE]{};
    ::GetTextFaceA(dc.dc(), LF_FACESIZE, face);
    return std::string(face) == "MS Sans Serif";
}

class Scaling : public ProgramInTrayTest {
protected:
    void TearDown() override {
        program_.reset();
        chat_.reset();
        ProgramInTrayTest::TearDown();
    }

    HWND Show(const WindowLayout& w) {
        // A chat window only where the palette needs one: it could lie over
        // the other windows' pictures.
        if (w.showCommand) {
            // On a later start a showing that activates the settings window
            // again (Wine 10 hands the activation elsewhere when it hides)
            // sets HideOnPaint, and its paint would hide it. The same command
            // sent again, before that paint (sent messages come first), finds
            // it active and clears the flag: the window stays.
            program_->SendCommand(w.showCommand);
            program_->SendCommand(w.showCommand);
        } else {
            if (!chat_) chat_.emplace();
            EXPECT_TRUE(program_->SummonPalette());
        }
        HWND form = program_->Window(w.formClass);
        EXPECT_TRUE(WaitFor([&] { return IsVisible(form); }));
        return form;
    }

    std::optional<ChatStandIn> chat_;
};

TEST_F(Scaling, EveryWindowAndControlTakesItsScaledPlaceAndWindowsAreCentred) {
    for (const WindowLayout& w : kWindows) {
        SCOPED_TRACE(w.formClass);
        HWND form = Show(w);
        const RECT r = WindowRect(form);
        const int width = Scale(w.clientWidth) + 2 * w.border;
        const int height = Scale(w.clientHeight) + 2 * w.border;
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);
        if (w.showCommand) {  // the palette stays where it was made
            EXPECT_EQ(r.left, std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2));
            EXPECT_EQ(r.top, std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2));
        }
        for (const ControlPlace& c : w.controls) {
            SCOPED_TRACE(c.caption);
            HWND control = program_->Control(form, c.windowClass, c.caption);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Text(PlaceOnForm(control, form)), Text(Scaled(c.left, c.top, c.width, c.height)));
        }
        ::ShowWindow(form, SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !IsVisible(form); }));
    }
}

// Every text whole, and at the scale: its ink as wide as at 96 DPI times
// DPI / 96 (within 12 %), as tall (1.5 pixels short to 2 over).
TEST_F(Scaling, EveryTextIsAtTheScaleAndWhole) {
    // Without Wine's fonts another face stands for "MS Sans Serif": its texts
    // are whole, at a scale of their own.
    const bool layoutFace = LayoutFacePresent();
    const bool exact = Dpi() == 96 && layoutFace;
    for (const WindowLayout& w : kWindows) {
        SCOPED_TRACE(w.formClass);
        HWND form = Show(w);
        ::SetCursorPos(0, 0);
        ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const int frame = w.border ? w.border : Scale(1);  // a pixel of the frame
        // A whole paint: the frame, the white box (a window the X server has
        // not drawn yet reads all black, frame and all), and the same picture
        // twice in a row.
        Screenshot shot;
        ASSERT_TRUE(Screenshot::Settled(form, shot, [&](const Screenshot& s) {
            const auto white =
                std::count_if(s.pixels.begin(), s.pixels.end(), [](DWORD p) { return (p & 0xFFFFFF) == 0xFFFFFF; });
            return s.At(frame, frame) == 0 && static_cast<std::size_t>(white) * 2 > s.pixels.size();
        }));
        EXPECT_TRUE(shot.SavePng(BesideThisProgram(
            ("scaled-" + std::to_string(Dpi()) + (layoutFace ? "-" : "-nofonts-") + w.formClass + ".png")
                .c_str())));
        const int border = w.border;
        for (const TextCheck& t : kTexts) {
            if (t.formClass != std::string(w.formClass)) continue;
            SCOPED_TRACE(t.text);
            RECT area{};
            HWND control = nullptr;
            if (t.windowClass) {
                control = program_->Control(form, t.windowClass, t.windowClass == std::string(HOTKEY_CLASSA) ? "" : t.text);
                ASSERT_NE(control, nullptr);
                // Inside its edges and a button's focus rectangle.
                area = PlaceOnForm(control, form);
                ::InflateRect(&area, -Scale(3) - 1, -Scale(3) - 1);
            } else {
                area = {Scale(t.label.left), Scale(t.label.top), Scale(t.obstacle), Scale(t.label.bottom) + Scale(3)};
            }
            ::OffsetRect(&area, border, border);
            const Ink ink = InkIn(shot, area, t.isInk);
            ASSERT_GE(ink.right, 0) << "no text";
            const int width = ink.right - ink.left + 1, height = ink.bottom - ink.top + 1;
            SCOPED_TRACE("ink " + std::to_string(width) + "x" + std::to_string(height));
            // Whole: clear of the control's edges (a cut caption runs to
            // them), a button's centred, a label from its left edge and short
            // of what lies on its right, a wrapped one within its width.
            const bool wrapped = t.inkHeight > 20;
            if (t.windowClass) {
                // (The hot-key field's text starts at its left margin.)
                if (t.isInk == BlueInk || t.windowClass == std::string("Button")) {
                    EXPECT_GT(ink.left, area.left) << "cut";
                }
                EXPECT_LT(ink.right, area.right - 1) << "cut";
            } else {
                EXPECT_LE(std::abs(ink.left - area.left), Scale(layoutFace ? 2 : 4));
                EXPECT_LT(ink.right, (wrapped ? Scale(t.label.right) : area.right - 1)) << "runs on";
            }
            if (t.windowClass && t.windowClass == std::string("Button") && t.isInk != BlueInk) {
                EXPECT_LE(std::abs((ink.left - area.left) - (area.right - 1 - ink.right)), 3) << "not centred";
            }
            // At the scale, where the layout's face is there to scale: at 96
            // DPI the very pixels; a wrapped label's lines break where its
            // face's words end, and each line may be that much off in height.
            if (!layoutFace) continue;
            if (exact) {
                EXPECT_EQ(width, t.inkWidth);
                EXPECT_EQ(height, t.inkHeight);
            }
            const double due = Dpi() / 96.0;
            if (!wrapped) {
                // (Each glyph's ink is hinted to whole pixels: a pixel more for a short text.)
                EXPECT_NEAR(width, t.inkWidth * due, t.inkWidth * due * 0.12 + 1);
            }
            const int lines = wrapped ? 3 : 1;
            EXPECT_GE(height, t.inkHeight * due - 1.5 * lines);
            EXPECT_LE(height, t.inkHeight * due + 2 * lines);
        }
        ::ShowWindow(form, SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !IsVisible(form); }));
        chat_.reset();  // its caret would blink over the next window's picture
    }
}

TEST_F(Scaling, EveryPaletteButtonTypesItsOwnCodeAtItsScaledPlace) {
    HWND palette = Show(kWindows[0]);
    std::vector<std::string> expected;
    for (const auto& entry : zym::EmoticonCatalogue()) {
        // The middle of the button's own part: clear of the 2-pixel overlap.
        const RECT r = Scaled(entry.Left, entry.Top, 32, 20);
        ClickAt(ScreenPoint(palette, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        for (auto& e : ChatStandIn::CharEvents(entry.Code)) expected.push_back(e);
    }
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    EXPECT_EQ(chat_->Events(), expected);
}

TEST_F(Scaling, TheFocusedEmoticonShowsTheHotBorderAndAFocusRectangleAtTheScale) {
    HWND palette = Show(kWindows[0]);
    MoveMouseTo({5, 5});  // no button under the mouse
    HWND box = program_->Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == box; }));
    // Flag, the second of the first row, current: clear of the frame and of the overlapping columns.
    ASSERT_TRUE(TabRoundTo(palette, palette));
    ASSERT_TRUE(PressChord({VK_RIGHT}));

    const RECT place = Scaled(42, 8, 34, 20);
    const POINT topLeft = ScreenPoint(palette, {place.left, place.top});
    const RECT onScreen{topLeft.x, topLeft.y, topLeft.x + place.right - place.left,
                        topLeft.y + place.bottom - place.top};
    const int unit = Scale(1);
    const int width = onScreen.right - onScreen.left;
    const int height = onScreen.bottom - onScreen.top;
    // The ring's top-left corner: a whole unit of black.
    auto cornerBlack = [&](const Screenshot& shot) {
        for (int y = unit; y < 2 * unit; ++y)
            for (int x = unit; x < 2 * unit; ++x)
                if (shot.At(x, y) != RGB(0, 0, 0)) return false;
        return true;
    };
    Screenshot focused;
    const bool drawn = WaitFor([&] { return cornerBlack(focused = Screenshot::OfRect(onScreen)); });
    EXPECT_TRUE(Screenshot::Of(palette).SavePng(
        BesideThisProgram(("scaled-" + std::to_string(Dpi()) + "-palette-focus.png").c_str())));
    ASSERT_TRUE(drawn) << "no focus rectangle on Flag";

    // The focus goes to the check box: the button lies flat again.
    ASSERT_TRUE(TabRoundTo(palette, box));
    Screenshot flat;
    ASSERT_TRUE(WaitFor([&] {
        flat = Screenshot::OfRect(onScreen);
        return IsWhite(flat.At(unit, unit)) && IsWhite(flat.At(width - 1, height - 1));
    }));

    // What the focus adds: the hot border along the edge, a line thick (its
    // shadow at the right and bottom), and dots a unit inside it, a unit thick.
    auto inRing = [&](int x, int y) { return std::min({x, y, width - 1 - x, height - 1 - y}) < 2 * unit; };
    int changedOutside = 0, dotsOnLeft = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (focused.At(x, y) != flat.At(x, y) && !inRing(x, y)) ++changedOutside;
            if (x >= unit && x < 2 * unit && y >= unit && y < height - unit && focused.At(x, y) == RGB(0, 0, 0))
                ++dotsOnLeft;
        }
    EXPECT_EQ(changedOutside, 0);
    for (int i = 0; i < LineWidth(); ++i) {
        EXPECT_FALSE(IsWhite(focused.At(width - 1 - i, height / 2))) << i;
        EXPECT_FALSE(IsWhite(focused.At(width / 2, height - 1 - i))) << i;
    }
    // Every other unit along the left side, where the glyph leaves it clear.
    EXPECT_GE(dotsOnLeft, (height - 2 * unit) * unit / 4);
    EXPECT_LE(dotsOnLeft, ((height - 2 * unit) / 2 + unit) * unit);
}

bool WhiteFace(COLORREF c, int, int) { return IsWhite(c); }

TEST_F(Scaling, EveryEmoticonIsItsArtAtTheScaleWithNoFringe) {
    HWND palette = Show(kWindows[0]);
    const Screenshot shot = SettledPalette(palette);
    EXPECT_TRUE(shot.SavePng(BesideThisProgram(("scaled-" + std::to_string(Dpi()) + "-palette.png").c_str())));
    for (const auto& entry : zym::EmoticonCatalogue()) {
        SCOPED_TRACE(std::string(entry.Name) + " " + std::string(entry.Hint));
        const zym::PixelArt art = ArtOf(entry.Glyph);
        ASSERT_GT(art.width, 0);
        // (The palette's one-pixel margin lies around its client area.) The
        // last two columns overlap by two pixels, the later painted on top.
        RECT own = Scaled(entry.Left, entry.Top, 32, 20);
        ::OffsetRect(&own, 1, 1);
        const PictureOnScreen picture{
            art, PictureOrigin({entry.Left, entry.Top, entry.Left + 34, entry.Top + 20}, art, {1, 1}), WhiteFace, own};
        EXPECT_EQ(ExtentError(shot, picture), "");
        EXPECT_EQ(FringeOf(shot, picture), "");
        if (Dpi() % 96 == 0) {
            EXPECT_EQ(ArtPixelsNotInBlocks(shot, picture), 0);
        }
    }
}

TEST_F(Scaling, AnEmoticonHotPressedAndFocusedShowsNoFringeOnItsFace) {
    HWND palette = Show(kWindows[0]);
    SettledPalette(palette);
    // Flag, the second of the first row: clear of the frame and of the overlapping columns.
    const auto& flag = zym::EmoticonCatalogue()[1];
    const zym::PixelArt art = ArtOf(flag.Glyph);
    const RECT place = Scaled(flag.Left, flag.Top, 34, 20);
    const POINT corner = ScreenPoint(palette, {place.left, place.top});
    const RECT onScreen{corner.x, corner.y, corner.x + place.right - place.left, corner.y + place.bottom - place.top};
    const int unit = Scale(1);
    // The face: white, the focus dots, the border's light and shadow along the edge.
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    auto face = [&](COLORREF c, int x, int y) {
        const int fromEdge = std::min({x, y, int(onScreen.right - onScreen.left) - 1 - x,
                                       int(onScreen.bottom - onScreen.top) - 1 - y});
        return IsWhite(c) || (c == RGB(0, 0, 0) && fromEdge >= unit && fromEdge < 2 * unit) ||
               ((c == light || c == shadow) && fromEdge < unit);
    };
    const POINT centred = PictureOrigin({flag.Left, flag.Top, flag.Left + 34, flag.Top + 20}, art,
                                        {-place.left, -place.top});
    auto check = [&](const char* state, int offset, const std::function<bool(const Screenshot&)>& shown) {
        SCOPED_TRACE(state);
        Screenshot shot;
        EXPECT_TRUE(WaitFor([&] { return shown(shot = Screenshot::OfRect(onScreen)); })) << "not drawn " << state;
        EXPECT_TRUE(Screenshot::Of(palette).SavePng(
            BesideThisProgram(("scaled-" + std::to_string(Dpi()) + "-palette-" + state + ".png").c_str())));
        const PictureOnScreen picture{art, {centred.x + offset, centred.y + offset}, face};
        EXPECT_EQ(FringeOf(shot, picture), "");
        EXPECT_EQ(ExtentError(shot, picture), "");
    };
    const int width = onScreen.right - onScreen.left, height = onScreen.bottom - onScreen.top;
    // Hot: the mouse on the button's lower right, its tooltip below it.
    const POINT over{onScreen.right - 2, onScreen.bottom - 2};
    MoveMouseTo(over);
    check("hot", 0, [&](const Screenshot& s) { return s.At(width - 1, height - 1) == shadow; });
    InjectMouse(over, MOUSEEVENTF_LEFTDOWN);
    check("pressed", LineWidth(), [&](const Screenshot& s) { return s.At(0, 0) == shadow && s.At(width - 1, height - 1) == light; });
    InjectMouse(over, MOUSEEVENTF_LEFTUP);
    MoveMouseTo({5, 5});
    HWND box = program_->Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == box; }));
    ASSERT_TRUE(TabRoundTo(palette, palette));
    ASSERT_TRUE(PressChord({VK_RIGHT}));
    check("focused", 0,
          [&](const Screenshot& s) { return s.At(unit, unit) == RGB(0, 0, 0) && s.At(width - 1, height - 1) == shadow; });
}

TEST_F(Scaling, TheAuthorPicturesAreTheirArtAtTheScaleWithNoFringe) {
    HWND author = Show(kWindows[2]);
    ::SetCursorPos(0, 0);
    ::RedrawWindow(author, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Screenshot shot;
    // Painted: the white around the frame and the frame, the same twice in a row.
    ASSERT_TRUE(Screenshot::Settled(author, shot, [](const Screenshot& s) {
        return IsWhite(s.At(0, 0)) && s.At(Scale(1), Scale(1)) == 0 && IsWhite(s.At(Scale(30), Scale(99)));
    }));
    const struct {
        int resource;
        POINT place;
    } pictures[] = {{kAuthorImage1Resource, {2, 2}}, {kAuthorImage2Resource, {296, 8}}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.resource);
        const zym::PixelArt art = ArtOf(p.resource);
        ASSERT_GT(art.width, 0);
        // The window's white, the heading "AUTOR" over the second (its letters'
        // edges blended with the picture where its face is smoothed), and
        // "Iesire" over its lower left.
        const RECT button = PlaceOnForm(program_->Control(author, "Button", "Iesire"), author);
        const Ink ink = InkIn(shot, {Scale(308), Scale(10), Scale(388), Scale(29)}, BlueInk);
        const RECT heading{ink.left - 1, ink.top - 1, ink.right + 2, ink.bottom + 2};
        const PictureOnScreen picture{
            art, PictureOrigin({p.place.x, p.place.y, p.place.x + art.width, p.place.y + art.height}, art, {0, 0}),
            [&](COLORREF c, int x, int y) {
                const POINT at{x, y};
                const bool blended = GetBValue(c) > std::max(GetRValue(c), GetGValue(c));
                return IsWhite(c) || IsBlue(c) || ::PtInRect(&button, at) || (blended && ::PtInRect(&heading, at));
            }};
        EXPECT_EQ(ExtentError(shot, picture), "");
        EXPECT_EQ(FringeOf(shot, picture), "");
        if (Dpi() % 96 == 0) {
            EXPECT_EQ(ArtPixelsNotInBlocks(shot, picture), 0);
        }
    }
}

TEST_F(Scaling, TheTrayMenuBandWidthAndHighlightAreScaled) {
    HWND menu = program_->OpenTrayMenuAt({200, 150});
    ASSERT_NE(menu, nullptr);
    // Painted whole: the band's text is drawn after the band.
    Screenshot shot;
    ASSERT_TRUE(Screenshot::Settled(menu, shot, [](const Screenshot& s) { return IsBlue(s.At(Scale(10), Scale(40))); }));
    EXPECT_GE(shot.width, Scale(120));
    const Ink band = InkIn(shot, {0, 0, shot.width, shot.height}, IsBlue);
    EXPECT_EQ(band.right, Scale(20) - 1);
    EXPECT_EQ(band.bottom, std::min(shot.height - 4, Scale(92) - 1));

    // The item under the mouse ("Optiuni", the first): its rows (read near
    // the menu's right, where no text lies) filled from x = 25 at the scale,
    // its text in the highlight-text colour, the strip left of the fill as
    // before; no other row filled.
    const RECT r = WindowRect(menu);
    const POINT hover{r.left + Scale(60), r.top + Scale(10)};
    MoveMouseTo(hover);
    const int right = shot.width - 5;
    Screenshot hovered;
    int top = -1, bottom = -1, rowsFilled = 0;
    ASSERT_TRUE(WaitFor([&] {
        hovered = Screenshot::Of(menu);
        top = -1;
        rowsFilled = 0;
        for (int y = 0; y < hovered.height; ++y)
            if (IsHighlight(hovered.At(right, y))) {
                if (top < 0) top = y;
                bottom = y + 1;
                ++rowsFilled;
            }
        return top >= 0;
    })) << "the item under the mouse was not highlighted";
    EXPECT_TRUE(hovered.SavePng(BesideThisProgram(("scaled-" + std::to_string(Dpi()) + "-tray-menu.png").c_str())));
    EXPECT_EQ(rowsFilled, bottom - top) << "more than one item is highlighted";
    EXPECT_LT(bottom - top, Scale(40));
    EXPECT_LE(r.top + top, hover.y);
    EXPECT_GT(r.top + bottom, hover.y);
    for (const int y : {top, bottom - 1}) {
        EXPECT_TRUE(IsHighlight(hovered.At(Scale(25), y))) << "at " << y;
        EXPECT_FALSE(IsHighlight(hovered.At(Scale(25) - 1, y))) << "at " << y;
    }
    int text = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < hovered.width; ++x) {
            if (x < Scale(25)) {
                EXPECT_EQ(hovered.At(x, y), shot.At(x, y)) << x << "," << y;
            } else if (hovered.At(x, y) == ::GetSysColor(COLOR_HIGHLIGHTTEXT)) {
                ++text;
            }
        }
    EXPECT_GT(text, Scale(10)) << "no text in the highlight-text colour";
    PressChord({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(menu); }));
}

}  // namespace
