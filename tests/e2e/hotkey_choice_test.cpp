// A hot key that another program holds: chosen with "OK", or found stored at
// a start. The program says so over its settings window, which stays up for
// another choice; every other choice goes on without a word.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hot_keys.h"
#include "program.h"
#include "screenshot.h"
#include "win32/scoped.h"
#include "win_input.h"

namespace {

using namespace zym::test;

constexpr unsigned kCtrlShiftL = zym::kHotKeyCtrl | zym::kHotKeyShift | 'L';

// Which of the system's message-box icons a box's icon control shows, by its
// pixels against each icon drawn here on the same background; "" when none
// comes close.
std::string SystemIconShown(HWND box) {
    HWND icon = nullptr;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Static" && (::GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icon = child;
    if (!icon) return "";
    const Screenshot shot = Screenshot::Of(icon);
    if (shot.pixels.empty()) return "";
    const struct {
        const char* name;
        LPCSTR id;
    } candidates[] = {{"warning", IDI_WARNING}, {"error", IDI_ERROR}, {"information", IDI_INFORMATION},
                      {"question", IDI_QUESTION}};
    std::string best;
    int fewest = static_cast<int>(shot.pixels.size()) / 20;  // at most 5% of the pixels differ
    const zym::WindowDc screen(nullptr);
    for (const auto& c : candidates) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const zym::ScopedGdiObject bitmap(::CreateDIBSection(screen.dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const zym::MemoryDc memory(screen.dc());
        const zym::SelectedObject selected(memory.dc(), bitmap.get());
        const zym::ScopedGdiObject background(::CreateSolidBrush(shot.At(0, 0)));
        const RECT all{0, 0, shot.width, shot.height};
        ::FillRect(memory.dc(), &all, static_cast<HBRUSH>(background.get()));
        ::DrawIconEx(memory.dc(), 0, 0, ::LoadIconA(nullptr, c.id), 0, 0, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        int differences = 0;
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (std::size_t i = 0; i < shot.pixels.size(); ++i)
            if ((pixels[i] & 0xFFFFFF) != (shot.pixels[i] & 0xFFFFFF)) ++differences;
        if (differences < fewest) {
            fewest = differences;
            best = c.name;
        }
    }
    return best;
}

// A message box of the program, as the user sees it.
struct BoxSeen {
    ErrorBox read;
    std::string icon;
    bool aboveOwner = false;
};

// Waits for the program's message box, its icon painted, saves a picture of
// the screen (for a person to look at: nothing is read from it), reads the
// box and closes it with its OK button.
std::optional<BoxSeen> CloseMessageBox(DWORD processId, const char* picture) {
    std::optional<BoxSeen> seen;
    if (!WaitFor([&] {
            for (const ErrorBox& box : ShowingBoxes(processId)) {
                std::string icon = SystemIconShown(box.box);  // "" until painted
                if (icon.empty()) continue;
                seen = BoxSeen{box, std::move(icon)};
                return true;
            }
            return false;
        }))
        return std::nullopt;
    // Wine's window order can lag the box's painting for a moment.
    seen->aboveOwner = SettlesAbove(seen->read.box, seen->read.owner);
    Screenshot::OfRect({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)})
        .SavePng(BesideThisProgram(picture));
    if (!CloseBoxes(processId)) return std::nullopt;
    return seen;
}

// The warning that the hot key cannot work, over the settings window; it
// names the combination in the keyboard layout's names.
void ExpectHotKeyTakenBox(Program& program, const std::string& named, const char* picture) {
    const std::optional<BoxSeen> seen = CloseMessageBox(program.Process().Id(), picture);
    ASSERT_TRUE(seen.has_value()) << "no message box";
    EXPECT_EQ(seen->read.text, "Combinatia de taste " + named + " este folosita de alt program. Alegeti alta.");
    EXPECT_EQ(seen->read.caption, "Zimbrelym8");
    EXPECT_EQ(seen->icon, "warning");
    // The box is asked to be topmost as well, which Wine 8 does not do (its
    // boxes are topmost only below a topmost owner); it belongs to the
    // settings window and lies above it.
    EXPECT_EQ(seen->read.owner, program.Settings());
    EXPECT_TRUE(seen->aboveOwner) << "the box opened beneath the settings window";
}

// After the warning: the window stays for another choice, the focus on its
// hot-key control, and nothing of the program's holds the combination.
void ExpectWindowStaysForAnotherChoice(Program& program, unsigned value) {
    HWND settings = program.Settings();
    HWND control = program.Control(settings, HOTKEY_CLASSA);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(settings) == control; })) << "the focus is not on the hot-key control";
    EXPECT_TRUE(StaysUpThroughItsPaint(settings)) << "the settings window hid after the warning";
    EXPECT_EQ(HotKeyControlValue(control), HotKeyControlValueOf(value));
    EXPECT_FALSE(HotKeyRegistered(value)) << "a refused registration left its atom";
}

// The combination reaches the other program, and never the palette, even
// with the settings window out of the way and a chat window open.
void ExpectKeyStaysTheOthers(Program& program, const HotKeyHolder& other, unsigned value) {
    ::ShowWindow(program.Settings(), SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(program.Settings()); }));
    const std::size_t before = other.hotKeys.size();
    EXPECT_TRUE(PressHotKeyUntil(value, [&] { return other.hotKeys.size() == before + 1; }));
    // Had the program been given the key too, its hot key would have come
    // before what is posted now (the system posts it as it takes the keys).
    ASSERT_TRUE(program.HandledWhatWasPosted());
    EXPECT_FALSE(IsVisible(program.Palette())) << "the palette came";
}

// One "OK" in the settings window, in the order of the table.
struct Confirmation {
    const char* situation;
    unsigned chosen;  // the hot-key control's value, as a HotKeyValue
    const char* stored;  // in the keyboard layout's names
    std::optional<unsigned> heldElsewhere;
    bool warns;
};

const Confirmation kConfirmations[] = {
    {"the hot key the program holds since its start", kCtrlE, kLayoutCtrlE, std::nullopt, false},
    {"the same hot key confirmed again", kCtrlE, kLayoutCtrlE, std::nullopt, false},
    {"a combination another program holds", kCtrlShiftK, kLayoutCtrlShiftK, kCtrlShiftK, true},
    // No hot key is no conflict, whatever the system answers for it.
    {"no combination, while another program holds the empty one", 0, "", 0u, false},
    {"a free combination", kCtrlShiftL, "Control+Shift+L", std::nullopt, false},
};

TEST(HotKeyChoice, OKWarnsOverTheWindowOnlyWhenAnotherProgramHoldsTheChoice) {
    ForgetSettings();
    for (unsigned v : {0u, kCtrlE, kCtrlShiftK, kCtrlShiftL}) ForgetHotKeyAtom(v);
    StoreHotKeyText("Ctrl+E");
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());

    for (const Confirmation& c : kConfirmations) {
        SCOPED_TRACE(c.situation);
        std::optional<HotKeyHolder> other;
        if (c.heldElsewhere) {
            ASSERT_TRUE(other.emplace().Register(1, *c.heldElsewhere));
        }
        ASSERT_TRUE(program.OpenSettings());
        // A held combination never reaches the control as keys, so each
        // choice is put there as the control's own value.
        HWND control = program.Control(program.Settings(), HOTKEY_CLASSA);
        ::SendMessageA(control, HKM_SETHOTKEY, HotKeyControlValueOf(c.chosen), 0);
        HWND ok = program.Control(program.Settings(), "Button", "OK");
        ASSERT_TRUE(WaitFor([&] {
            return ::GetForegroundWindow() == program.Settings() && ::WindowFromPoint(CentreOf(ok)) == ok;
        })) << "the settings window is not up for a click: visible " << IsVisible(program.Settings())
             << ", foreground " << Describe(::GetForegroundWindow()) << ", at OK " << Describe(::WindowFromPoint(CentreOf(ok)))
             << ", settled " << ActivationSettled();
        if (c.warns) {
            ClickOn(ok);
            ExpectHotKeyTakenBox(program, c.stored, "hotkey-taken-at-ok.png");
            ExpectWindowStaysForAnotherChoice(program, c.chosen);
            ExpectKeyStaysTheOthers(program, *other, c.chosen);
        } else {
            EXPECT_TRUE(program.ConfirmSettings()) << "the settings window stayed";
            EXPECT_TRUE(NoErrorBoxShows(program.Process().Id()));
            if (!c.heldElsewhere) {
                EXPECT_TRUE(HotKeyRegistered(c.chosen));
            }
        }
        EXPECT_EQ(StoredHotKeyText(), c.stored);
        if (c.heldElsewhere) {
            EXPECT_FALSE(HotKeyRegistered(*c.heldElsewhere)) << "the system did not refuse it";
        }
    }

    // The free choice works at once, and so does the hot key of the start.
    // The chat window the palette needs comes only now: under load Wine once
    // left it above the settings window's "OK" for ten seconds, the settings
    // window in the foreground.
    const ChatStandIn chat;
    for (const unsigned value : {kCtrlShiftL, kCtrlE}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(PressHotKeyUntil(value, [&] { return IsVisible(program.Palette()); })) << "the hot key does nothing";
        ::ShowWindow(program.Palette(), SW_HIDE);
        EXPECT_TRUE(WaitFor([&] { return !IsVisible(program.Palette()); }));
    }
    EXPECT_TRUE(HotKeyFreeForOthers(kCtrlShiftK)) << "the refused choice was registered after all";
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(program.Exit());
    ForgetSettings();
}

// A start while another program holds the hot key it registers.
struct HeldAtStart {
    const char* situation;
    std::optional<std::string> stored;  // nothing: no settings, a first start
    unsigned heldElsewhere;
    const char* warns;  // the combination the warning names; nullptr: no warning
};

void PrintTo(const HeldAtStart& c, std::ostream* out) { *out << c.situation; }

const HeldAtStart kStarts[] = {
    {"a later start whose stored hot key another program took", "Ctrl+Shift+K", kCtrlShiftK, kLayoutCtrlShiftK},
    {"the first start while another program holds Ctrl+E", std::nullopt, kCtrlE, kLayoutCtrlE},
    // No hot key is no conflict, whatever the system answers for it.
    {"a later start with no hot key stored", "", 0, nullptr},
    {"a later start with a text that reads as no hot key", "Ctrl+", 0, nullptr},
};

class HotKeyHeldAtStart : public FreshSettingsTest<::testing::TestWithParam<HeldAtStart>> {
protected:
    HotKeyHeldAtStart() : FreshSettingsTest({0u, kCtrlE, kCtrlShiftK}) {}
};

TEST_P(HotKeyHeldAtStart, WarnsAndKeepsTheSettingsWindowUpOnlyForARealCombination) {
    const HeldAtStart& c = GetParam();
    if (c.stored) StoreHotKeyText(*c.stored);
    HotKeyHolder other;
    ASSERT_TRUE(other.Register(1, c.heldElsewhere));
    const unsigned value = c.heldElsewhere;
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.Up());

    if (c.warns) {
        ExpectHotKeyTakenBox(program, c.warns, "hotkey-taken-at-start.png");
        ExpectWindowStaysForAnotherChoice(program, value);
        EXPECT_EQ(StoredHotKeyText(), c.stored.value_or("Ctrl+E")) << "the stored hot key was rewritten";
        ExpectKeyStaysTheOthers(program, other, value);
    } else {
        // Centred once its showing has begun; a message answered once the
        // program takes messages again, after the activation.
        HWND settings = program.Settings();
        ASSERT_TRUE(WaitFor([&] { return WindowRect(settings).left > 0; }));
        ::SendMessageTimeoutA(settings, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
        EXPECT_TRUE(WaitFor([&] { return !IsVisible(settings); })) << "the settings window stayed";
        // A warning would have been posted by the activation, which came
        // before the window hid at its paint; once what is posted now has
        // been handled, its box would have been made (the box's loop shows it
        // only once idle, and handles what comes meanwhile).
        ASSERT_TRUE(program.HandledWhatWasPosted());
        EXPECT_TRUE(TopLevelWindows("#32770", program.Process().Id()).empty()) << "a box was made";
        EXPECT_FALSE(IsVisible(program.Settings())) << "the settings window stayed";
        EXPECT_FALSE(HotKeyRegistered(value)) << "the system did not refuse it";
    }
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(program.Exit());
}

INSTANTIATE_TEST_SUITE_P(Starts, HotKeyHeldAtStart, ::testing::ValuesIn(kStarts));

}  // namespace
