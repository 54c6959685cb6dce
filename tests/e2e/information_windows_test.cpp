// The author and version windows of the real program: shown by their tray
// menu commands, hidden only by "Iesire", and what they show on the screen.

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "resource_ids.h"
#include "screenshot.h"
#include "win32/scoped.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// Places on the client area at 96 pixels per inch.
struct Place {
    int left, top, width, height;
};

struct InformationWindow {
    const char* formClass;
    WPARAM command;  // its tray menu command
    Place button;    // "Iesire"
};

constexpr InformationWindow kAuthorWindow{"TForm3", 3, {240, 76, 75, 17}};
constexpr InformationWindow kVersionWindow{"TForm4", 4, {296, 76, 75, 17}};
constexpr InformationWindow kBoth[] = {kAuthorWindow, kVersionWindow};

// The graphic components, as the screenshots check them.
constexpr Place kAuthorImage1{2, 2, 69, 96};
constexpr Place kAuthorImage2{296, 8, 80, 75};
constexpr Place kAuthorLabel3{88, 10, 93, 13};   // "25 septembrie 2006"
constexpr Place kAuthorLabel1{308, 10, 54, 16};  // "AUTOR"
constexpr Place kAuthorLabel2{88, 34, 188, 39};  // the contact text, three lines
constexpr POINT kVersionIcons[] = {{32, 16}, {56, 8}, {32, 41}};
constexpr Place kVersionIconCluster{32, 8, 56, 65};
constexpr Place kVersionLabel3{96, 10, 213, 16};   // "Zimbrel YM8 versiunea 1.1"
constexpr Place kVersionLabel1{104, 34, 176, 39};  // the purpose, three lines

bool Inside(const Place& p, int x, int y) {
    return x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
}

// Pixels of a place in a screenshot that are not white, or of the given colour.
int CountIn(const Screenshot& shot, const Place& p, bool (*counts)(COLORREF)) {
    int n = 0;
    for (int y = p.top; y < p.top + p.height; ++y)
        for (int x = p.left; x < p.left + p.width; ++x) n += counts(shot.At(x, y)) ? 1 : 0;
    return n;
}
bool NotWhite(COLORREF c) { return !IsWhite(c); }

// A wrapped label: text in each of its three 13-pixel lines, nothing in the
// line a fourth would take (as far as it is clear of other components).
void ExpectThreeLines(const Screenshot& shot, const Place& label, int clearWidth) {
    for (int line = 0; line < 4; ++line) {
        const Place band{label.left, label.top + 13 * line, line < 3 ? label.width : clearWidth, 13};
        if (line < 3) {
            EXPECT_GT(CountIn(shot, band, NotWhite), 20) << "line " << line + 1;
        } else {
            EXPECT_EQ(CountIn(shot, band, NotWhite), 0) << "a fourth line";
        }
    }
}

// The one-pixel black frame one pixel in from the white edge of a 389 x 100 window.
void ExpectFrame(const Screenshot& shot) {
    ASSERT_EQ(shot.width, 389);
    ASSERT_EQ(shot.height, 100);
    for (int x = 0; x < 389; ++x) {
        EXPECT_TRUE(IsWhite(shot.At(x, 0)) && IsWhite(shot.At(x, 99))) << x;
        if (x >= 1 && x <= 387) {
            EXPECT_TRUE(shot.At(x, 1) == 0 && shot.At(x, 98) == 0) << x;
        }
    }
    for (int y = 0; y < 100; ++y) {
        EXPECT_TRUE(IsWhite(shot.At(0, y)) && IsWhite(shot.At(388, y))) << y;
        if (y >= 1 && y <= 98) {
            EXPECT_TRUE(shot.At(1, y) == 0 && shot.At(387, y) == 0) << y;
        }
    }
}

// A white 389 x 100 canvas in the test process, for drawing what a place
// should show; read back as a screenshot is.
class Canvas {
public:
    Canvas() {
        RECT all{0, 0, 389, 100};
        ::FillRect(dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    HDC dc() const { return dc_.dc(); }
    Screenshot Pixels() const {
        ::GdiFlush();
        Screenshot shot{389, 100, {}};
        const auto* p = static_cast<const DWORD*>(bits_);
        shot.pixels.assign(p, p + 389 * 100);
        return shot;
    }

private:
    static HBITMAP MakeBitmap(HDC dc, void*& bits) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 389, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }

    zym::MemoryDc dc_{nullptr};
    void* bits_ = nullptr;
    zym::ScopedGdiObject bitmap_{MakeBitmap(dc_.dc(), bits_)};
    zym::SelectedObject selected_{dc_.dc(), bitmap_.get()};
};

// The program file's resources, read as data.
class ProgramResources {
public:
    ProgramResources()
        : module_(::LoadLibraryExA(ProgramFile().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramResources() { ::FreeLibrary(module_); }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    // Draws a bitmap resource at a place; false when it is not the expected size.
    bool DrawBitmap(HDC dc, int id, const Place& at) const {
        const zym::ScopedGdiObject bitmap(
            ::LoadImageA(module_, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP info{};
        const bool sized = bitmap && ::GetObjectA(bitmap.get(), sizeof(info), &info) && info.bmWidth == at.width &&
                           info.bmHeight == at.height && info.bmBitsPixel == 24;
        const zym::MemoryDc memory(dc);
        const zym::SelectedObject selected(memory.dc(), bitmap.get());
        ::BitBlt(dc, at.left, at.top, at.width, at.height, memory.dc(), 0, 0, SRCCOPY);
        return sized;
    }
    void DrawProgramIcon(HDC dc, POINT at) const {
        const zym::ScopedIcon icon(static_cast<HICON>(::LoadImageA(module_, "MAINICON", IMAGE_ICON, 32, 32, 0)));
        ::DrawIconEx(dc, at.x, at.y, icon.get(), 32, 32, 0, nullptr, DI_NORMAL);
    }

private:
    HMODULE module_;
};

// Pixels of a place that differ between a screenshot and what it should
// show, leaving out the places other components cover.
int Differences(const Screenshot& shot, const Screenshot& expected, const Place& p,
                std::initializer_list<Place> covered = {}) {
    int n = 0;
    for (int y = p.top; y < p.top + p.height; ++y)
        for (int x = p.left; x < p.left + p.width; ++x) {
            bool skip = false;
            for (const Place& c : covered) skip = skip || Inside(c, x, y);
            if (!skip && shot.At(x, y) != expected.At(x, y)) ++n;
        }
    return n;
}

// A push button of the program shows itself pushed (a key or the mouse held on it).
bool Pushed(HWND button) {
    DWORD_PTR state = 0;
    ::SendMessageTimeoutA(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &state);
    return (state & BST_PUSHED) != 0;
}

// A later start: the program in the tray, its windows hidden.
class InformationWindows : public ProgramInTrayTest {
protected:
    HWND Form(const InformationWindow& w) const { return program_->Window(w.formClass); }
    HWND Iesire(const InformationWindow& w) const { return program_->Control(Form(w), "Button", "Iesire"); }

    // Chooses the window's menu item; true once it is up in front with the
    // focus on its button.
    bool Show(const InformationWindow& w) const {
        program_->Command(w.command);
        return WaitFor(
            [&] { return IsVisible(Form(w)) && ::GetForegroundWindow() == Form(w) && FocusOf(Form(w)) == Iesire(w); });
    }

    Screenshot ShotOf(const InformationWindow& w, const Screenshot& expected, const Place& picture,
                      const char* file) const {
        ::SetCursorPos(0, 0);
        ::RedrawWindow(Form(w), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Screenshot shot;
        EXPECT_TRUE(WaitFor([&] {
            shot = Screenshot::Of(Form(w));
            return shot.width == 389 && shot.At(1, 1) == 0 && Differences(shot, expected, picture) == 0;
        })) << "the picture at "
            << picture.left << "," << picture.top << " did not show";
        EXPECT_TRUE(shot.SavePng(BesideThisProgram(file)));
        return shot;
    }
};

TEST_F(InformationWindows, EachShowsCentredByItsMenuCommandWithTheFocusOnIesire) {
    for (const InformationWindow& w : kBoth) {
        SCOPED_TRACE(w.formClass);
        ASSERT_TRUE(Show(w));
        const RECT r = WindowRect(Form(w));
        EXPECT_EQ(r.right - r.left, 389);
        EXPECT_EQ(r.bottom - r.top, 100);
        EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 389) / 2);
        EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 100) / 2);
        EXPECT_EQ(::GetWindowLongPtrA(Form(w), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
        EXPECT_EQ(TextOf(Form(w)), "Zimbrel YM8");

        HWND button = Iesire(w);
        const RECT b = PlaceOnForm(button, Form(w));
        EXPECT_EQ(b.left, w.button.left);
        EXPECT_EQ(b.top, w.button.top);
        EXPECT_EQ(b.right - b.left, w.button.width);
        EXPECT_EQ(b.bottom - b.top, w.button.height);
        EXPECT_EQ(::GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);  // not a default button
    }
}

TEST_F(InformationWindows, IesireHidesByAClickEnterOrSpaceAndTheWindowComesBackToItsPlace) {
    const struct {
        const char* how;
        void (*press)(HWND button);
    } ways[] = {
        {"click", [](HWND button) { ClickAt(CentreOf(button)); }},
        {"Enter", [](HWND) { PressChord({VK_RETURN}); }},
        {"Space", [](HWND) { PressChord({VK_SPACE}); }},
    };
    for (const InformationWindow& w : kBoth) {
        ASSERT_TRUE(Show(w));
        const RECT first = WindowRect(Form(w));
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(w.formClass) + " " + way.how);
            ASSERT_TRUE(Show(w));
            EXPECT_EQ(WindowRect(Form(w)).left, first.left);
            EXPECT_EQ(WindowRect(Form(w)).top, first.top);
            way.press(Iesire(w));
            EXPECT_TRUE(WaitFor([&] { return !IsVisible(Form(w)); }));
            EXPECT_TRUE(program_->Process().Running());
        }
    }
}

TEST_F(InformationWindows, EscAndAltF4WithAnyModifierLeaveItUp) {
    const std::initializer_list<WORD> chords[] = {
        {VK_ESCAPE}, {VK_MENU, VK_F4}, {VK_CONTROL, VK_MENU, VK_F4}, {VK_SHIFT, VK_MENU, VK_F4}, {VK_F4},
    };
    for (const InformationWindow& w : kBoth) {
        for (const auto& chord : chords) {
            SCOPED_TRACE(std::string(w.formClass) + " chord of " + std::to_string(chord.size()));
            ASSERT_TRUE(Show(w));
            // The marker: Space pressed on "Iesire" shows it pushed; let go,
            // it hides the window.
            HWND button = Iesire(w);
            const Marker spaceDown{[] {
                                       KeyDown(VK_SPACE);
                                       return true;
                                   },
                                   [&] { return Pushed(button); }};
            EXPECT_TRUE(StaysUpThrough(*program_, Form(w), {chord}, spaceDown));
            EXPECT_EQ(FocusOf(Form(w)), button);
            KeyUp(VK_SPACE);
            EXPECT_TRUE(WaitFor([&] { return !IsVisible(Form(w)); }));
        }
    }
}

TEST_F(InformationWindows, BothCanBeUpAtOnceAndTheVersionWindowCoversTheAuthorWindowExactly) {
    ASSERT_TRUE(Show(kAuthorWindow));
    ASSERT_TRUE(Show(kVersionWindow));
    EXPECT_TRUE(IsVisible(Form(kAuthorWindow)));
    const RECT author = WindowRect(Form(kAuthorWindow));
    const RECT version = WindowRect(Form(kVersionWindow));
    EXPECT_TRUE(::EqualRect(&author, &version));

    PressChord({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(Form(kVersionWindow)); }));
    EXPECT_TRUE(IsVisible(Form(kAuthorWindow)));
    EXPECT_TRUE(program_->Process().Running());
}

TEST_F(InformationWindows, TheAuthorWindowShowsItsFramePicturesAndTexts) {
    ASSERT_TRUE(Show(kAuthorWindow));
    Canvas expected;
    ProgramResources resources;
    ASSERT_TRUE(resources.DrawBitmap(expected.dc(), kAuthorImage1Resource, kAuthorImage1));
    ASSERT_TRUE(resources.DrawBitmap(expected.dc(), kAuthorImage2Resource, kAuthorImage2));
    const Screenshot want = expected.Pixels();
    const Screenshot shot = ShotOf(kAuthorWindow, want, kAuthorImage1, "author-window.png");

    ExpectFrame(shot);
    EXPECT_EQ(Differences(shot, want, kAuthorImage1), 0);
    // The heading and the button lie over parts of the second picture.
    EXPECT_EQ(Differences(shot, want, kAuthorImage2, {kAuthorLabel1, kAuthorWindow.button}), 0);
    EXPECT_GT(CountIn(shot, kAuthorLabel1, IsBlue), 40);
    EXPECT_GT(CountIn(shot, kAuthorLabel3, NotWhite), 40);
    ExpectThreeLines(shot, kAuthorLabel2, kAuthorWindow.button.left - kAuthorLabel2.left);
}

TEST_F(InformationWindows, TheVersionWindowShowsItsFrameTheIconClusterAndTexts) {
    ASSERT_TRUE(Show(kVersionWindow));
    Canvas expected;
    ProgramResources resources;
    for (POINT at : kVersionIcons) resources.DrawProgramIcon(expected.dc(), at);
    const Screenshot want = expected.Pixels();
    // The icons are drawn with their mask: white shows through around them.
    ASSERT_TRUE(IsWhite(want.At(32, 16)));
    ASSERT_GT(CountIn(want, kVersionIconCluster, NotWhite), 500);
    const Screenshot shot = ShotOf(kVersionWindow, want, kVersionIconCluster, "version-window.png");

    ExpectFrame(shot);
    EXPECT_EQ(Differences(shot, want, kVersionIconCluster), 0);
    EXPECT_GT(CountIn(shot, kVersionLabel3, IsBlue), 100);
    ExpectThreeLines(shot, kVersionLabel1, kVersionLabel1.width);
}

}  // namespace
