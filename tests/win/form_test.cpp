// Form behaviour on real windows: the order of a showing's events, when
// OnActivate runs, first-show centring and the window's look, the one-pixel
// margin, Alt+F4, Enter, Space and Esc on a button, and the tab order, with
// real input through SendInput.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>  // std::lock_guard
#include <string>
#include <vector>

#include "classlib/application.h"
#include "classlib/controls.h"
#include "classlib/form.h"
#include "core/keyboard.h"
#include "screenshot.h"
#include "win32/scoped.h"
#include "win_input.h"
#include "win_test_support.h"

namespace {

using zym::test::FocusOf;
using zym::test::TextOf;
using zym::test::WaitFor;
using Events = std::vector<std::string>;

// Orders a driving thread gives a form, carried out on the form's own thread.
constexpr UINT kSetFocus = WM_APP + 40;  // wParam: the window to take the focus
constexpr UINT kFlush = WM_APP + 41;     // posts kFlushed behind everything queued
constexpr UINT kFlushed = WM_APP + 42;

constexpr zym::FormLayout Layout(int width, int height, int border = 0) {
    return {.className = "ZymFormTest",
            .clientWidth = width,
            .clientHeight = height,
            .left = 7,
            .top = 9,
            .borderWidth = border};
}

struct KeySeen {
    std::string where;
    std::uint16_t key;    // as the handler got it
    std::uint16_t after;  // as the handler left it
};

// A form that records its events, every WM_ACTIVATE and WM_CLOSE that reaches
// it, and does what a driving thread asks of it.
class TestForm : public zym::Form {
public:
    explicit TestForm(const zym::FormLayout& layout = Layout(240, 100)) : Form(layout) {
        OnShow = [this] { Record(::IsWindowVisible(Handle()) ? "show (already visible)" : "show"); };
        OnActivate = [this] { Record("activate"); };
        OnPaint = [this] { Record("paint"); };
    }

    Events Recorded() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int Count(const std::string& event) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }
    std::vector<KeySeen> Keys() const {
        std::lock_guard lock(mutex_);
        return keys_;
    }

    // A key-down handler as every window has: the shared Alt+F4 rule, and a
    // record of what it saw.
    std::function<void(std::uint16_t&, zym::TShiftState)> KeyHandler(std::string where) {
        return [this, where](std::uint16_t& key, zym::TShiftState shift) {
            const std::uint16_t seen = key;
            zym::SwallowAltF4(key, shift);
            std::lock_guard lock(mutex_);
            keys_.push_back({where, seen, key});
        };
    }

    std::atomic<int> activations{0};    // WM_ACTIVATE, becoming active
    std::atomic<int> closeRequests{0};  // WM_CLOSE
    std::atomic<int> cancels{0};        // WM_COMMAND IDCANCEL, as Esc gives a form
    std::atomic<WPARAM> flushed{0};

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ACTIVATE:
                if (LOWORD(wParam) != WA_INACTIVE) ++activations;
                break;
            case WM_CLOSE:
                ++closeRequests;
                break;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDCANCEL) ++cancels;
                break;
            case kSetFocus:
                ::SetFocus(reinterpret_cast<HWND>(wParam));
                return 0;
            case kFlush:
                ::PostMessageA(Handle(), kFlushed, wParam, 0);
                return 0;
            case kFlushed:
                flushed = wParam;
                return 0;
            default:
                break;
        }
        return Form::HandleMessage(message, wParam, lParam);
    }

private:
    void Record(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    mutable zym::test::Mutex mutex_;
    Events events_;
    std::vector<KeySeen> keys_;
};

// From the driving thread: has the form's thread carry out an order; false
// when the form's thread no longer answers.
bool Ask(HWND form, UINT message, WPARAM wParam) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(form, message, wParam, 0, SMTO_NORMAL, 5000, &result) != 0;
}

// Waits until the form's thread has handled everything posted to it so far.
bool Flush(TestForm& form) {
    static std::atomic<WPARAM> tokens{0};
    const WPARAM token = ++tokens;
    return Ask(form.Handle(), kFlush, token) && WaitFor([&] { return form.flushed == token; }, 5000);
}

// Runs the application's message loop on this thread while `script` drives
// the program from a second thread, as a user would. When the script is done
// (or gave up) the driver closes the main form, unless the loop has already
// ended. True when the loop ended by itself, before that closing.
bool RunDriven(zym::TApplication& application, const std::function<void(const std::atomic<bool>& loopEnded)>& script) {
    std::atomic<bool> loopEnded{false};
    std::atomic<bool> closedByDriver{false};
    const HWND mainForm = application.MainForm()->Handle();
    zym::test::Thread driver([&] {
        script(loopEnded);
        if (!loopEnded) {
            closedByDriver = true;
            ::PostMessageA(mainForm, WM_CLOSE, 0, 0);
        }
    });
    application.Run();
    loopEnded = true;
    driver.Join();
    return !closedByDriver;
}

bool Foreground(HWND window) {
    return WaitFor([&] { return ::GetForegroundWindow() == window; }, 5000);
}

// From the driving thread: the form is the foreground window, the focus on `focus`.
bool InFrontWithFocusOn(HWND form, HWND focus) {
    return Foreground(form) && WaitFor([&] { return FocusOf(form) == focus; }, 5000);
}

// The application initialized as the program's is, and a new F made as its
// main form (the first form made).
template <typename F>
F* MakeMainForm(zym::TApplication& application) {
    application.Initialize();
    F* form = nullptr;
    application.CreateForm(form);
    return form;
}

// ---------------------------------------------------------------------------

TEST(FormEvents, AShowingRaisesShowThenActivateThenPaint) {
    const struct {
        const char* how;
        std::function<void(zym::TApplication&, TestForm&)> show;
    } cases[] = {
        {"the loop shows the main form",
         [](zym::TApplication& application, TestForm& form) {
             RunDriven(application,
                       [&](const std::atomic<bool>&) { WaitFor([&] { return form.Count("paint") > 0; }); });
         }},
        {"Show outside the loop",
         [](zym::TApplication&, TestForm& form) {
             form.Show();
             // The activation belongs to the showing: it has run when Show returns.
             EXPECT_EQ(form.Recorded(), (Events{"show", "activate"}));
             WaitFor([&] { return form.Count("paint") > 0; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        zym::TApplication application;
        auto* const form = MakeMainForm<TestForm>(application);
        ASSERT_TRUE(form->Recorded().empty());

        c.show(application, *form);
        // "show" without "(already visible)": OnShow ran while the window was hidden.
        EXPECT_EQ(form->Recorded(), (Events{"show", "activate", "paint"}));
    }
}

TEST(FormActivation, OnActivateRunsWhenTheFocusComesFromAnotherFormNotFromAnotherProgram) {
    zym::test::ChatStandIn chat;  // another program, with a window of its own
    zym::TApplication application;
    application.Initialize();
    TestForm* a = nullptr;
    TestForm* b = nullptr;
    application.CreateForm(a);
    application.CreateForm(b);
    const HWND other = chat.Window();

    const struct Step {
        const char* what;
        std::function<void()> act;
        TestForm* front;  // the form that is active afterwards; none: the other program's window
        int aActivate;    // OnActivate counts afterwards
        int bActivate;
    } steps[] = {
        {"A shown", [&] { a->Show(); }, a, 1, 0},
        {"B shown", [&] { b->Show(); }, b, 1, 1},
        {"A shown again, the focus coming from B", [&] { a->Show(); }, a, 2, 1},
        {"the other program brought to the front", [&] { ::SetForegroundWindow(other); }, nullptr, 2, 1},
        {"A back by SetForegroundWindow", [&] { ::SetForegroundWindow(a->Handle()); }, a, 2, 1},
        {"the other program brought to the front again", [&] { ::SetForegroundWindow(other); }, nullptr, 2, 1},
        {"A back by Show", [&] { a->Show(); }, a, 2, 1},
        {"B shown again, the focus coming from A", [&] { b->Show(); }, b, 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = step.front ? step.front->activations.load() : 0;
        step.act();
        const HWND front = step.front ? step.front->Handle() : other;
        ASSERT_TRUE(WaitFor(
            [&] { return ::GetForegroundWindow() == front && ::GetActiveWindow() == (step.front ? front : nullptr); },
            5000))
            << "foreground " << ::GetForegroundWindow() << ", active " << ::GetActiveWindow();
        // The window really was activated again, whether OnActivate ran or not.
        if (step.front) {
            EXPECT_GT(step.front->activations.load(), before);
        }
        EXPECT_EQ(a->Count("activate"), step.aActivate);
        EXPECT_EQ(b->Count("activate"), step.bActivate);
    }
    // Neither was ever hidden: a visible form shown again only comes to the front.
    EXPECT_EQ(a->Count("show"), 1);
    EXPECT_EQ(b->Count("show"), 1);
}

// ---------------------------------------------------------------------------

TEST(FormPlacement, FirstShowCentresOnTheScreenAndLaterShowsKeepThePlace) {
    const struct {
        int clientWidth, clientHeight, border;
    } cases[] = {
        {389, 100, 0},   // the information windows
        {389, 89, 0},    // the settings window
        {217, 177, 1},   // with a one-pixel margin: 219 x 179 in all
        {1100, 800, 0},  // larger than the screen: at the top left corner, not above or left of it
    };
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        zym::TApplication application;
        application.Initialize();
        TestForm form(Layout(c.clientWidth, c.clientHeight, c.border));
        const HWND window = form.Handle();
        const int width = c.clientWidth + 2 * c.border;
        const int height = c.clientHeight + 2 * c.border;

        EXPECT_FALSE(::IsWindowVisible(window)) << "created hidden";
        EXPECT_EQ(::GetWindow(window, GW_OWNER), application.Handle());
        EXPECT_EQ(TextOf(window), "Zimbrel YM8");
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_EXSTYLE));
        EXPECT_NE(style & WS_POPUP, 0u);
        EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_CHILD), 0u) << std::hex << style;
        EXPECT_EQ(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_APPWINDOW), 0u)
            << std::hex << exStyle;

        form.Show();
        RECT r{};
        ::GetWindowRect(window, &r);
        EXPECT_EQ(r.left, std::max(0, (screenWidth - width) / 2));
        EXPECT_EQ(r.top, std::max(0, (screenHeight - height) / 2));
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);

        // Moved by code and hidden: the next showing keeps that place.
        ::SetWindowPos(window, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        form.Hide();
        EXPECT_FALSE(form.Visible());
        form.Show();
        EXPECT_TRUE(form.Visible());
        ::GetWindowRect(window, &r);
        EXPECT_EQ(r.left, 30);
        EXPECT_EQ(r.top, 40);
    }
}

// Paints the whole client area black, so the margin shows against it.
class BlackFill final : public zym::Control {
public:
    void Paint(HDC dc) override {
        const RECT all{0, 0, 10000, 10000};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
};

TEST(FormPlacement, TheOnePixelMarginLiesAroundTheClientArea) {
    zym::TApplication application;
    application.Initialize();
    TestForm form(Layout(217, 177, 1));
    form.Add(std::make_unique<BlackFill>());
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Count("paint") > 0; }));

    RECT window{}, client{};
    ::GetWindowRect(form.Handle(), &window);
    ::GetClientRect(form.Handle(), &client);
    EXPECT_EQ(window.right - window.left, 219);
    EXPECT_EQ(window.bottom - window.top, 179);
    EXPECT_EQ(client.right, 217);
    EXPECT_EQ(client.bottom, 177);
    POINT origin{0, 0};
    ::ClientToScreen(form.Handle(), &origin);
    EXPECT_EQ(origin.x, window.left + 1);
    EXPECT_EQ(origin.y, window.top + 1);

    // On the screen: a white margin one pixel wide, the black client inside it.
    const struct {
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {window.left, window.top, zym::clWhite},         {window.right - 1, window.bottom - 1, zym::clWhite},
        {window.left + 100, window.top, zym::clWhite},   {window.left, window.top + 100, zym::clWhite},
        {window.left + 1, window.top + 1, zym::clBlack}, {window.right - 2, window.bottom - 2, zym::clBlack},
    };
    const zym::WindowDc screen(nullptr);
    const auto allAsExpected = [&] {
        for (const auto& p : pixels)
            if (::GetPixel(screen.dc(), p.x, p.y) != p.colour) return false;
        return true;
    };
    WaitFor(allAsExpected, 5000);  // until the screen shows the painting
    for (const auto& p : pixels)
        EXPECT_EQ(::GetPixel(screen.dc(), p.x, p.y), p.colour) << "at " << p.x - window.left << "," << p.y - window.top;
}

// ---------------------------------------------------------------------------

// A form with a button and a check box; the form and both controls swallow
// Alt+F4 and record the keys they see. The check box is first in tab order.
class KeyForm final : public TestForm {
public:
    KeyForm() {
        button = Add(std::make_unique<zym::Button>(*this, zym::Bounds{150, 70, 75, 17}, "OK"));
        checkBox = Add(std::make_unique<zym::CheckBox>(*this, zym::Bounds{10, 10, 200, 17}, "Start", zym::clBlue));
        button->OnKeyDown = KeyHandler("Button1");
        checkBox->OnKeyDown = KeyHandler("CheckBox1");
        OnKeyDown = KeyHandler("Form");
        SetTabOrder({checkBox->ControlHandle(), button->ControlHandle()});
    }
    zym::Button* button;
    zym::CheckBox* checkBox;
};

// The same without any key-down handler.
class PlainKeyForm final : public TestForm {
public:
    PlainKeyForm() {
        button = Add(std::make_unique<zym::Button>(*this, zym::Bounds{150, 70, 75, 17}, "OK"));
        SetTabOrder({button->ControlHandle()});
    }
    zym::Button* button;
};

TEST(FormKeyboard, AltF4ClosesNothingAndOtherKeysPassUnchanged) {
    zym::TApplication application;
    auto* const form = MakeMainForm<KeyForm>(application);
    const HWND window = form->Handle();

    const struct {
        const char* where;  // the focus, and the handler that sees the keys
        HWND focus;
    } targets[] = {
        {"Button1", form->button->ControlHandle()},
        {"CheckBox1", form->checkBox->ControlHandle()},
        {"Form", window},
    };
    const struct {
        const char* name;
        std::vector<WORD> keys;
        std::uint16_t after;  // the key as the handler leaves it
    } chords[] = {
        {"Alt+F4", {VK_MENU, VK_F4}, 0},
        {"Ctrl+Alt+F4", {VK_CONTROL, VK_MENU, VK_F4}, 0},
        {"Shift+Alt+F4", {VK_SHIFT, VK_MENU, VK_F4}, 0},
        {"F4", {VK_F4}, zym::kKeyF4},
        {"Ctrl+F4", {VK_CONTROL, VK_F4}, zym::kKeyF4},
    };

    const bool endedByItself = RunDriven(application, [&](const std::atomic<bool>& loopEnded) {
        ASSERT_TRUE(Foreground(window));
        for (const auto& target : targets) {
            for (const auto& chord : chords) {
                SCOPED_TRACE(std::string(chord.name) + " with the focus on " + target.where);
                ASSERT_TRUE(Ask(window, kSetFocus, reinterpret_cast<WPARAM>(target.focus)));
                ASSERT_TRUE(WaitFor([&] { return FocusOf(window) == target.focus; }, 5000));
                // A chord the system broke (see PressChord) did no harm here:
                // pressed again, once the form has handled it.
                std::size_t before = form->Keys().size();
                for (int attempt = 1; !zym::test::PressChord(chord.keys) && attempt < 3; ++attempt) {
                    ASSERT_TRUE(Flush(*form));
                    before = form->Keys().size();
                }
                std::vector<KeySeen> seen;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        const auto keys = form->Keys();
                        seen.clear();
                        for (std::size_t i = before; i < keys.size(); ++i)
                            if (keys[i].key == zym::kKeyF4) seen.push_back(keys[i]);
                        return !seen.empty();
                    },
                    5000))
                    << "no handler saw F4";
                ASSERT_TRUE(Flush(*form)) << "the loop no longer answers";

                ASSERT_EQ(seen.size(), 1u);
                EXPECT_EQ(seen[0].where, target.where);
                EXPECT_EQ(seen[0].after, chord.after);
                EXPECT_EQ(form->closeRequests.load(), 0);
                EXPECT_TRUE(::IsWindowVisible(window));
                EXPECT_FALSE(loopEnded.load());
            }
        }
    });
    EXPECT_FALSE(endedByItself) << "the loop ended before the test closed the form";
    EXPECT_EQ(form->closeRequests.load(), 1);  // the test's own closing
}

// Without the handlers, Alt+F4 reaches the system and ends the program: the
// test above would see it.
TEST(FormKeyboard, AltF4WithNoHandlerClosesTheMainForm) {
    zym::TApplication application;
    auto* const form = MakeMainForm<PlainKeyForm>(application);
    const HWND button = form->button->ControlHandle();

    const bool endedByItself = RunDriven(application, [&](const std::atomic<bool>& loopEnded) {
        ASSERT_TRUE(InFrontWithFocusOn(form->Handle(), button));
        zym::test::PressChordUntil({VK_MENU, VK_F4}, [&] { return loopEnded.load(); });
    });
    EXPECT_TRUE(endedByItself);
    EXPECT_EQ(form->closeRequests.load(), 1);
}

// Presses one key while the main form's button has the focus, inside the
// loop; the OnClick count afterwards, the close requests the form got, and
// the cancel commands (Esc's own effect, which shows it arrived).
struct KeyOnButton {
    int clicks = 0;
    int closeRequests = 0;
    int cancels = 0;
};

KeyOnButton PressOnTheFocusedButton(WORD key) {
    zym::TApplication application;
    auto* const form = MakeMainForm<PlainKeyForm>(application);
    std::atomic<int> clicks{0};
    std::atomic<int> shifts{0};
    form->button->OnClick = [&] { ++clicks; };
    form->button->OnKeyDown = [&](std::uint16_t& code, zym::TShiftState) {
        if (code == VK_SHIFT) ++shifts;
    };
    const HWND button = form->button->ControlHandle();

    RunDriven(application, [&](const std::atomic<bool>&) {
        ASSERT_TRUE(InFrontWithFocusOn(form->Handle(), button));
        EXPECT_TRUE(zym::test::PressChord({key}));
        // Shift alone behind it: once the button has seen it, the key before
        // has been handled; then whatever that posted.
        zym::test::PressChord({VK_SHIFT});
        ASSERT_TRUE(WaitFor([&] { return shifts.load() > 0; }, 5000));
        ASSERT_TRUE(Flush(*form));
    });
    return {clicks.load(), form->closeRequests.load(), form->cancels.load()};
}

TEST(FormKeyboard, SpaceClicksTheFocusedButtonAndEscDoesNothing) {
    const struct {
        const char* key;
        WORD code;
        int clicks;
        int cancels;
    } cases[] = {
        {"Space", VK_SPACE, 1, 0},
        // The loop turns Esc into the form's cancel command, which closes nothing.
        {"Esc", VK_ESCAPE, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const KeyOnButton result = PressOnTheFocusedButton(c.code);
        EXPECT_EQ(result.clicks, c.clicks);
        EXPECT_EQ(result.cancels, c.cancels);
        EXPECT_EQ(result.closeRequests, 1);  // only the test's own closing
    }
}

// The message loop hands Enter to IsDialogMessage, which clicks the focused
// button only when that button says it is the default one.
TEST(FormKeyboard, EnterClicksTheFocusedButton) {
    const KeyOnButton result = PressOnTheFocusedButton(VK_RETURN);
    EXPECT_EQ(result.clicks, 1);
    EXPECT_EQ(result.cancels, 0);
    EXPECT_EQ(result.closeRequests, 1);
}

// ---------------------------------------------------------------------------

LRESULT CALLBACK CountingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR counter) {
    if (message == WM_APP + 7) ++*reinterpret_cast<int*>(counter);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// A control's key handling chains with subclasses that others install after
// it (tooltips, drawing helpers): when the control lets go of its window,
// theirs stays in place.
TEST(FormControls, ASubclassInstalledLaterOutlivesTheControlsOwn) {
    TestForm form;
    auto button = std::make_unique<zym::Button>(form, zym::Bounds{10, 10, 60, 17}, "A");
    const HWND window = button->ControlHandle();
    int seen = 0;
    ASSERT_TRUE(::SetWindowSubclass(window, &CountingSubclass, 1, reinterpret_cast<DWORD_PTR>(&seen)));
    ::SendMessageA(window, WM_APP + 7, 0, 0);
    EXPECT_EQ(seen, 1);

    button.reset();
    ASSERT_TRUE(::IsWindow(window));
    ::SendMessageA(window, WM_APP + 7, 0, 0);
    EXPECT_EQ(seen, 2) << "the later subclass was unhooked";
    EXPECT_EQ(::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 1) << "the button no longer answers";
    ::RemoveWindowSubclass(window, &CountingSubclass, 1);
}

// Three focusable controls whose tab order differs from their creation order.
class TabForm final : public TestForm {
public:
    TabForm() {
        first = Add(std::make_unique<zym::Button>(*this, zym::Bounds{10, 70, 60, 17}, "A"));
        second = Add(std::make_unique<zym::CheckBox>(*this, zym::Bounds{10, 10, 100, 17}, "B", zym::clBlue));
        third = Add(std::make_unique<zym::Button>(*this, zym::Bounds{90, 70, 60, 17}, "C"));
        SetTabOrder({third->ControlHandle(), first->ControlHandle(), second->ControlHandle()});
    }
    zym::Button* first;
    zym::CheckBox* second;
    zym::Button* third;
};

TEST(FormKeyboard, ActivationFocusesTheFirstInTabOrderAndTabFollowsTheOrder) {
    zym::TApplication application;
    auto* const form = MakeMainForm<TabForm>(application);
    const HWND a = form->first->ControlHandle();
    const HWND b = form->second->ControlHandle();
    const HWND c = form->third->ControlHandle();

    const struct {
        const char* keys;
        std::vector<WORD> chord;
        HWND focus;
    } steps[] = {
        {"Tab", {VK_TAB}, a},
        {"Tab", {VK_TAB}, b},
        {"Tab, round to the first", {VK_TAB}, c},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, b},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, a},
    };
    RunDriven(application, [&](const std::atomic<bool>&) {
        ASSERT_TRUE(InFrontWithFocusOn(form->Handle(), c)) << "the focus is on " << TextOf(FocusOf(form->Handle()));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.keys);
            zym::test::PressChord(step.chord);
            EXPECT_TRUE(WaitFor([&] { return FocusOf(form->Handle()) == step.focus; }, 5000))
                << "expected " << TextOf(step.focus) << ", the focus is on " << TextOf(FocusOf(form->Handle()));
        }
    });
}

// A graphic control in the form's top-left corner that records the mouse's
// coming and going.
class Spot final : public zym::Control {
public:
    bool Contains(POINT point) const override { return point.x < 20 && point.y < 20; }
    void MouseEnter() override { hot = true; }
    void MouseLeave() override { hot = false; }
    bool hot = false;
};

TEST(FormMouse, HidingTakesTheHotStateOffTheControlUnderTheMouse) {
    TestForm form;
    Spot* spot = form.Add(std::make_unique<Spot>());
    form.Show();
    ::SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(spot->hot);
    // Hidden with no message handled in between, so that the mouse's leave
    // tracking has not told it: the next show must not find it hot.
    form.Hide();
    EXPECT_FALSE(spot->hot);
    // A move still queued when it hid: a hidden form has nothing under the mouse.
    ::SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(spot->hot);
}

// The form tracks the mouse's leave for its hot control.
bool LeaveTracked(HWND form) {
    TRACKMOUSEEVENT tracked{sizeof(tracked), TME_QUERY, nullptr, 0};
    return ::TrackMouseEvent(&tracked) && (tracked.dwFlags & TME_LEAVE) && tracked.hwndTrack == form;
}

// Windows can send the leave while a control holds the mouse (Wine did not,
// tried by hand): ignored then, it ends the tracking. Released on the same
// control, the form tracks the leave again, and a pointer that goes off the
// form from there takes the hot state with it.
TEST(FormMouse, ALeaveWhileAControlHeldTheMouseDoesNotLeaveItHotOnceReleased) {
    for (const UINT release : {UINT{WM_LBUTTONUP}, UINT{WM_CAPTURECHANGED}}) {
        SCOPED_TRACE(release == WM_LBUTTONUP ? "released with the button" : "capture taken away");
        TestForm form;
        Spot* spot = form.Add(std::make_unique<Spot>());
        form.Show();
        // The pointer really on the control, so that the system tracks its leave.
        zym::test::MoveMouseTo(zym::test::ScreenPoint(form.Handle(), {5, 5}));
        ::SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ASSERT_TRUE(spot->hot);
        ASSERT_TRUE(LeaveTracked(form.Handle())) << "the leave of a pointer on the form is not tracked";
        ::SendMessageA(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        // The leave as Windows sends it: the tracking over.
        TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_LEAVE, form.Handle(), 0};
        ::TrackMouseEvent(&cancel);
        ::SendMessageA(form.Handle(), WM_MOUSELEAVE, 0, 0);
        EXPECT_TRUE(spot->hot);  // still held
        if (release == WM_LBUTTONUP)
            ::SendMessageA(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        else
            ::ReleaseCapture();  // WM_CAPTURECHANGED
        EXPECT_TRUE(LeaveTracked(form.Handle())) << "the leave is not tracked again";
        zym::test::MoveMouseTo({1000, 700});
        EXPECT_TRUE(WaitFor([&] { return !spot->hot; }, 5000)) << "the control stayed hot";
        form.Hide();
    }
}

// ---------------------------------------------------------------------------

// A square of one colour, red while the mouse is over it, blue otherwise,
// on a form kept as a picture; it counts its paints.
class Tile final : public zym::Control {
public:
    Tile(zym::Form& owner, RECT place) : owner_(owner), place_(place) {}
    void Paint(HDC dc) override {
        ++paints;
        const zym::ScopedGdiObject brush(::CreateSolidBrush(hot ? RGB(255, 0, 0) : RGB(0, 0, 255)));
        ::FillRect(dc, &place_, static_cast<HBRUSH>(brush.get()));
    }
    RECT Place() const override { return place_; }
    bool Contains(POINT point) const override { return ::PtInRect(&place_, point) != FALSE; }
    void MouseEnter() override { Change(true); }
    void MouseLeave() override { Change(false); }
    bool hot = false;
    int paints = 0;

private:
    void Change(bool to) {
        hot = to;
        owner_.Repaint(place_);
    }
    zym::Form& owner_;
    RECT place_;
};

TEST(FormPicture, AControlThatChangesIsPaintedAgainAloneAndTheScreenShowsTheWholePictureAsBefore) {
    TestForm form(Layout(100, 40));
    form.KeepPicture();
    form.Add(std::make_unique<zym::Shape>(zym::Bounds{0, 0, 100, 40}, /*clearBrush=*/true));
    Tile* left = form.Add(std::make_unique<Tile>(form, RECT{10, 10, 40, 30}));
    Tile* right = form.Add(std::make_unique<Tile>(form, RECT{40, 10, 70, 30}));
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Count("paint") > 0; }));
    const zym::test::Screenshot before = zym::test::Screenshot::Of(form.Handle());
    ASSERT_EQ(left->paints, 1);
    ASSERT_EQ(right->paints, 1);

    // The mouse onto the left tile, painted at once; then the form hidden
    // (with no message handled in between, as in the test above) and shown
    // again, which paints at once too: the tile is drawn hot, then not hot.
    ::SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    ::UpdateWindow(form.Handle());
    EXPECT_TRUE(left->hot);
    EXPECT_EQ(left->paints, 2);
    form.Hide();
    form.Show();
    EXPECT_FALSE(left->hot);
    EXPECT_EQ(left->paints, 3);
    EXPECT_EQ(right->paints, 1) << "a neighbour that did not change was painted again";

    // The screen shows what it showed at the first paint: the frame round
    // the client, both tiles blue.
    zym::test::Screenshot after;
    WaitFor([&] {
        after = zym::test::Screenshot::Of(form.Handle());
        return after.pixels == before.pixels;
    }, 5000);
    EXPECT_TRUE(after.pixels == before.pixels) << "the form's pixels differ from those of its first paint";
}

}  // namespace
