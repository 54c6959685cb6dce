// A form under a high-contrast theme: its own colours (the white box, the
// black frame, the blue texts) give way to the system's, live, and come back
// pixel for pixel when the theme goes. Wine cannot switch a theme on
// (SPI_SETHIGHCONTRAST fails), so the colour choice is given the flag; the
// colours are the system's own, set with SetSysColors, and read off the screen.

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
#include "screenshot.h"
#include "win32/high_contrast.h"
#include "win_input.h"
#include "win_test_support.h"

namespace {

using zym::test::Screenshot;
using zym::test::WaitFor;

// The system colours a scheme like Windows' "High Contrast Black" sets, and
// the earlier ones put back when the object goes: the other tests share the
// desktop.
class SystemColours {
public:
    SystemColours(std::vector<int> indexes, const std::vector<COLORREF>& colours) : indexes_(std::move(indexes)) {
        for (int i : indexes_) saved_.push_back(::GetSysColor(i));
        Set(colours);
    }
    ~SystemColours() { Set(saved_); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    void Set(const std::vector<COLORREF>& colours) const {
        ::SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), colours.data());
    }

private:
    std::vector<int> indexes_;
    std::vector<COLORREF> saved_;
};

bool g_themeOn = false;
bool InjectedTheme() { return g_themeOn; }

// The colour choice fed by the test while the object lives.
class InjectedHighContrast {
public:
    InjectedHighContrast() { zym::SetHighContrastSource(&InjectedTheme); }
    ~InjectedHighContrast() {
        g_themeOn = false;
        zym::SetHighContrastSource();
    }
    InjectedHighContrast(const InjectedHighContrast&) = delete;
    InjectedHighContrast& operator=(const InjectedHighContrast&) = delete;
};

// The parts of the program's windows: the framed box, a blue heading on its
// own background, a blue check box, a push button and a picture button.
class ColourForm final : public zym::Form {
public:
    ColourForm()
        : Form({.className = "ZymHighContrastTest", .clientWidth = 240, .clientHeight = 100, .left = 20, .top = 20,
                .borderWidth = 1}) {
        Add(std::make_unique<zym::Shape>(zym::Bounds{1, 1, 238, 98}, /*clearBrush=*/false));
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

constexpr COLORREF kWindow = RGB(0, 0, 0);
constexpr COLORREF kWindowText = RGB(255, 255, 0);
constexpr COLORREF kHighlight = RGB(0, 255, 0);
constexpr COLORREF kHighlightText = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(0, 0, 128);
constexpr COLORREF kButtonText = RGB(0, 255, 255);
constexpr COLORREF kOtherWindow = RGB(64, 0, 64);

// How many pixels of a colour lie in a rectangle of the form's client area.
int Count(const Screenshot& shot, HWND form, RECT r, COLORREF colour) {
    POINT origin{0, 0};
    ::ClientToScreen(form, &origin);
    RECT window{};
    ::GetWindowRect(form, &window);
    ::OffsetRect(&r, origin.x - window.left, origin.y - window.top);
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

RECT PlaceOf(HWND control, HWND form) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The scheme's colours set, until the object goes.
SystemColours ThemeColours() {
    return SystemColours({COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,
                          COLOR_BTNTEXT},
                         {kWindow, kWindowText, kHighlight, kHighlightText, kButtonFace, kButtonText});
}

// The system's message for a theme switched on or off.
void TellThemeChanged(HWND form) { ::SendMessageA(form, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0); }

TEST(HighContrast, TheFormTakesTheSystemsColoursLiveAndGivesThemBackPixelForPixel) {
    zym::TApplication application;
    application.Initialize();
    const InjectedHighContrast injected;
    const SystemColours colours = ThemeColours();
    zym::test::MoveMouseTo({1000, 700});  // off the picture button
    ColourForm form;
    HWND f = form.Handle();
    form.Show();
    const RECT heading = form.heading->Place();
    const RECT box = PlaceOf(form.box->ControlHandle(), f);
    const RECT button = PlaceOf(form.button->ControlHandle(), f);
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
    g_themeOn = true;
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
    colours.Set({kOtherWindow, kWindowText, kHighlight, kHighlightText, kButtonFace, kButtonText});
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kOtherWindow; }, 5000));
    colours.Set({kWindow, kWindowText, kHighlight, kHighlightText, kButtonFace, kButtonText});
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kWindow; }, 5000));

    // The theme off: the very pixels of before.
    g_themeOn = false;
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
class TextForm final : public zym::Form {
public:
    TextForm()
        : Form({.className = "ZymWindowTextTest", .clientWidth = 240, .clientHeight = 100, .left = 20, .top = 20,
                .borderWidth = 1}) {
        Add(std::make_unique<zym::Shape>(zym::Bounds{1, 1, 238, 98}, /*clearBrush=*/false));
        label = Add(std::make_unique<zym::Label>(*this, zym::Bounds{10, 10, 200, 16}, "Intrati in fereastra de chat"));
    }
    zym::Label* label;
};

TEST(HighContrast, ATextInTheWindowTextColourTakesTheSystemsColourWhenPaintedNotWhenMade) {
    zym::TApplication application;
    application.Initialize();
    const InjectedHighContrast injected;
    // Made under a dark theme: its window text white (on a colour that no
    // step below writes in).
    g_themeOn = true;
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
             g_themeOn = false;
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
    const InjectedHighContrast injected;
    const SystemColours colours = ThemeColours();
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
    g_themeOn = true;
    ::SendMessageA(application.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    form->Show();
    EXPECT_TRUE(WaitFor([&] { return ClientPixel(f, 5, 60) == kWindow; }, 5000));
    form->Hide();
}

}  // namespace
