// A form under a high-contrast theme: its own colours (the white box, the
// black frame, the blue texts) give way to the system's, live, and come back
// pixel for pixel when the theme goes; read off the screen
// (high_contrast_scheme.h: how a theme is given under Wine).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "classlib/application.h"
#include "classlib/controls.h"
#include "classlib/form.h"
#include "high_contrast_scheme.h"
#include "screenshot.h"
#include "win32/high_contrast.h"
#include "win_input.h"
#include "win_test_support.h"

namespace {

using zym::test::InjectedHighContrast;
using zym::test::InWindow;
using zym::test::PlaceOnForm;
using zym::test::SchemeColours;
using zym::test::Screenshot;
using zym::test::SystemColours;
using zym::test::WaitFor;
using zym::test::scheme::kButtonFace;
using zym::test::scheme::kButtonText;
using zym::test::scheme::kWindow;
using zym::test::scheme::kWindowText;

// A form with a margin and a framed white box, as the program's windows have.
class BoxForm : public zym::Form {
public:
    explicit BoxForm(const char* className)
        : Form({.className = className, .clientWidth = 240, .clientHeight = 100, .left = 20, .top = 20,
                .borderWidth = 1}) {
        Add(std::make_unique<zym::Shape>(zym::Bounds{1, 1, 238, 98}, /*clearBrush=*/false));
    }
};

// The parts of the program's windows: the framed box, a blue heading on its
// own background, a blue check box, a push button and a picture button.
class ColourForm final : public BoxForm {
public:
    ColourForm() : BoxForm("ZymHighContrastTest") {
        heading = Add(std::make_unique<zym::Label>(*this, zym::Bounds{10, 10, 60, 16}, "AUTOR",
                                                   zym::LabelStyle{.color = zym::clBlue,
                                                                   .fontHeight = -13,
                                                                   .bold = true,
                                                                   .transparent = false}));
        picture = Add(std::make_unique<zym::SpeedButton>(*this, zym::Bounds{150, 10, 34, 20}, 0, "Pig"));
        box = Add(std::make_unique<zym::CheckBox>(*this, zym::Bounds{10, 40, 120, 17}, "Trimite", zym::clBlue));
        button = Add(std::make_unique<zym::Button>(*this, zym::Bounds{150, 70, 75, 17}, "Iesire"));
    }
    zym::Label* heading;
    zym::SpeedButton* picture;
    zym::CheckBox* box;
    zym::Button* button;
};

// A window colour that neither the scheme nor the form has.
constexpr COLORREF kOtherWindow = RGB(0, 64, 64);

// How many pixels of a colour lie in a rectangle of the form's client area.
int Count(const Screenshot& shot, HWND form, RECT client, COLORREF colour) {
    const RECT r = InWindow(form, client);
    int n = 0;
    for (int y = std::max(0L, r.top); y < std::min<LONG>(r.bottom, shot.height); ++y)
        for (int x = std::max(0L, r.left); x < std::min<LONG>(r.right, shot.width); ++x)
            if (shot.At(x, y) == colour) ++n;
    return n;
}

COLORREF ClientPixel(HWND form, int x, int y) {
    const POINT p = zym::test::ScreenPoint(form, {x, y});
    const zym::WindowDc screen(nullptr);
    return ::GetPixel(screen.dc(), p.x, p.y);
}

// The system's message for a theme switched on or off.
void TellThemeChanged(HWND form) { ::SendMessageA(form, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0); }

TEST(HighContrast, TheFormTakesTheSystemsColoursLiveAndGivesThemBackPixelForPixel) {
    zym::TApplication application;
    application.Initialize();
    const InjectedHighContrast injected(false);
    const SystemColours colours = SchemeColours();
    zym::test::MoveMouseTo({1000, 700});  // off the picture button
    ColourForm form;
    HWND f = form.Handle();
    form.Show();
    const RECT heading = form.heading->Place();
    const RECT box = PlaceOnForm(form.box->ControlHandle(), f);
    const RECT button = PlaceOnForm(form.button->ControlHandle(), f);
    const RECT picture = form.picture->Place();
    // The check box's square, which the system draws with its 3-D edge
    // colours, and its caption beside it.
    const RECT square{box.left, box.top, box.left + 16, box.bottom};
    const RECT caption{square.right, box.top, box.right, box.bottom};

    // No theme: the form's own colours, whatever the system's are. The child
    // windows paint after the form, so the picture to come back to is the
    // one that has every part drawn and holds still.
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == zym::clWhite; }, 5000));
    Screenshot plain = Screenshot::Of(f);
    ASSERT_TRUE(WaitFor(
        [&] {
            Screenshot next = Screenshot::Of(f);
            const bool settled = next.pixels == plain.pixels && Count(next, f, button, kButtonFace) > 0 &&
                                 Count(next, f, button, kButtonText) > 0 && Count(next, f, caption, zym::clBlue) > 0;
            plain = std::move(next);
            return settled;
        },
        5000))
        << "the push button and the check box never painted in the system's colours";
    plain.SavePng(zym::test::BesideThisProgram("high_contrast_off.png"));
    EXPECT_EQ(ClientPixel(f, 1, 60), zym::clBlack);  // the frame
    EXPECT_GT(Count(plain, f, heading, zym::clBlue), 0);

    // The theme on: the system's colours, child windows too.
    injected.Set(true);
    TellThemeChanged(f);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kWindow; }, 5000));
    ::UpdateWindow(f);
    WaitFor([&] { return ClientPixel(f, box.right - 2, box.top + 2) == kWindow; }, 5000);
    const Screenshot themed = Screenshot::Of(f);
    themed.SavePng(zym::test::BesideThisProgram("high_contrast_on.png"));
    EXPECT_EQ(ClientPixel(f, 1, 60), kWindowText);                   // the frame
    EXPECT_EQ(ClientPixel(f, -1, 60), kWindow);                      // the margin
    EXPECT_EQ(Count(themed, f, heading, zym::clBlue), 0);
    EXPECT_GT(Count(themed, f, heading, kWindowText), 0);
    EXPECT_EQ(Count(themed, f, heading, zym::clWhite), 0);
    EXPECT_EQ(Count(themed, f, box, zym::clBlue), 0);
    EXPECT_GT(Count(themed, f, caption, kWindowText), 0);
    EXPECT_EQ(Count(themed, f, caption, zym::clWhite), 0);
    EXPECT_GT(Count(themed, f, button, kButtonFace), 0);
    EXPECT_GT(Count(themed, f, button, kButtonText), 0);
    EXPECT_EQ(Count(themed, f, picture, zym::clWhite), 0);
    // White only where the system draws 3-D edges in its own colours.
    EXPECT_EQ(Count(themed, f, {-1, -1, 241, 101}, zym::clWhite),
              Count(themed, f, square, zym::clWhite) + Count(themed, f, button, zym::clWhite))
        << "a white pixel left outside the check box's square and the push button";

    // The picture button's hot border in the text colour, one colour all round.
    zym::test::MoveMouseTo(zym::test::ScreenPoint(f, {(picture.left + picture.right) / 2, picture.top + 5}));
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, picture.left + 3, picture.top) == kWindowText; }, 5000));
    EXPECT_EQ(ClientPixel(f, picture.right - 1, picture.bottom - 3), kWindowText);
    zym::test::MoveMouseTo({1000, 700});
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, picture.left + 3, picture.top) == kWindow; }, 5000));

    // Another window colour while the theme is on: painted again at once.
    colours.Set(COLOR_WINDOW, kOtherWindow);
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kOtherWindow; }, 5000));
    colours.Set(COLOR_WINDOW, kWindow);
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kWindow; }, 5000));

    // The theme off: the very pixels of before.
    injected.Set(false);
    TellThemeChanged(f);
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == zym::clWhite; }, 5000));
    ::UpdateWindow(f);
    WaitFor([&] { return Screenshot::Of(f).pixels == plain.pixels; }, 5000);
    const Screenshot back = Screenshot::Of(f);
    ASSERT_EQ(back.pixels.size(), plain.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < back.pixels.size(); ++i)
        if (back.pixels[i] != plain.pixels[i]) ++differing;
    EXPECT_EQ(differing, 0u);
    form.Hide();
}

// A form with a text in the window-text colour, the labels' own.
class TextForm final : public BoxForm {
public:
    TextForm() : BoxForm("ZymWindowTextTest") {
        label = Add(std::make_unique<zym::Label>(*this, zym::Bounds{10, 10, 200, 16}, "Intrati in fereastra de chat"));
    }
    zym::Label* label;
};

TEST(HighContrast, ATextInTheWindowTextColourTakesTheSystemsColourWhenPaintedNotWhenMade) {
    zym::TApplication application;
    application.Initialize();
    // Made under a dark theme: its window text white (on a colour that no
    // step below writes in).
    const InjectedHighContrast injected(true);
    const SystemColours colours({COLOR_WINDOW, COLOR_WINDOWTEXT}, {kOtherWindow, zym::clWhite});
    TextForm form;
    HWND f = form.Handle();
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kOtherWindow; }, 5000));

    // The theme off, the system's colours as they were before it: black on the form's white.
    const struct {
        const char* step;
        COLORREF text;
        std::function<void()> change;
    } steps[] = {
        {"the theme switched off", zym::clBlack,
         [&] {
             injected.Set(false);
             colours.Set({zym::clWhite, zym::clBlack});
             TellThemeChanged(f);
         }},
        {"another window-text colour, no theme", RGB(128, 0, 0),
         [&] { colours.Set({zym::clWhite, RGB(128, 0, 0)}); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        ::UpdateWindow(f);
        ASSERT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == zym::clWhite; }, 5000));
        const RECT text = form.label->Place();
        EXPECT_TRUE(WaitFor([&] { return Count(Screenshot::Of(f), f, text, step.text) > 0; }, 5000))
            << "the text is not drawn in the system's window-text colour";
    }
    form.Hide();
}

// Counts the WM_SYSCOLORCHANGE that reach a window, while the object lives.
class SysColourChanges {
public:
    explicit SysColourChanges(HWND window) : window_(window) {
        count = 0;
        previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SysColourChanges::Proc)));
    }
    ~SysColourChanges() { ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous)); }
    SysColourChanges(const SysColourChanges&) = delete;
    SysColourChanges& operator=(const SysColourChanges&) = delete;

    static inline int count = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SYSCOLORCHANGE) ++count;
        return ::CallWindowProcW(previous, window, message, wParam, lParam);
    }
    static inline WNDPROC previous = nullptr;
    HWND window_;
};

// The system broadcasts a change to the top-level windows; whether a hidden
// owned window (a form, hidden most of the time) gets it is not promised.
// The application's own window, unowned, gets it: the forms and their child
// windows learn of it from there too. Sent here to one window at a time.
TEST(HighContrast, AChangeToTheApplicationsWindowAloneReachesTheHiddenFormsAndTheirChildWindows) {
    zym::TApplication application;
    application.Initialize();
    const InjectedHighContrast injected(false);
    const SystemColours colours = SchemeColours();
    zym::test::MoveMouseTo({1000, 700});
    ColourForm* form = nullptr;
    application.CreateForm(form);
    HWND f = form->Handle();
    ASSERT_FALSE(::IsWindowVisible(f));
    {
        // The common controls learn of a colour change only from their top-level window.
        const SysColourChanges childSaw(form->box->ControlHandle());
        ::SendMessageA(f, WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(SysColourChanges::count, 1) << "the form did not pass the change on to its child window";
        ::SendMessageA(application.Handle(), WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(SysColourChanges::count, 2) << "the application's window did not pass the change on";
    }
    // A theme switched on, told to the application's window alone: the form
    // shows in the theme's colours.
    ASSERT_FALSE(zym::HighContrast());
    injected.Set(true);
    ::SendMessageA(application.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    form->Show();
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kWindow; }, 5000));
    form->Hide();
}

}  // namespace
