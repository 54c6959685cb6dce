// The hot key while the palette is up: the chat window is looked up anew at
// every press, shown palette or not, and the buttons type into the one found
// at the latest press; the palette itself stays where and as it is.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/chat_target.h"
#include "program.h"
#include "win_input.h"

namespace {

using namespace zym::test;
using Events = std::vector<std::string>;

// ":@)" is SpeedButton1 (Pig); "**==" SpeedButton2 (Flag).
const Events kPig = ChatStandIn::CharEvents(":@)");
const Events kFlag = ChatStandIn::CharEvents("**==");

Events Concat(std::initializer_list<Events> parts) {
    Events all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

HWND FoundChatWindow() { return ::FindWindowA(zym::kMessengerWindowClass, nullptr); }

// A hidden window of this thread, to hold another as its child.
class HiddenParent {
public:
    HiddenParent()
        : window_(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    ~HiddenParent() { ::DestroyWindow(window_); }
    HiddenParent(const HiddenParent&) = delete;
    HiddenParent& operator=(const HiddenParent&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

// Puts a window in front, as a click on it would, and waits until it is.
bool BringInFront(HWND window) {
    ::SetForegroundWindow(window);
    return WaitFor([&] { return ::GetForegroundWindow() == window && ActivationSettled(); });
}

// A later start (Ctrl+E stored), started by each test once its first chat
// window is up, with the palette summoned.
class ShownPalette : public ::testing::Test {
protected:
    void SetUp() override { StoreLaterStartSettings(); }
    void TearDown() override {
        program_.reset();
        ForgetSettings();
    }

    // The program started and its palette up, typing into the chat window.
    void StartWithPaletteUp() {
        program_.emplace();
        ASSERT_TRUE(program_->WaitUntilInTray());
        ASSERT_TRUE(program_->SummonPalette());
        palette_ = program_->Palette();
        place_ = WindowRect(palette_);
    }
    void Click(const char* button) { ClickAt(PaletteButtonCentre(palette_, button)); }
    HWND SendAtOnceBox() const {
        return program_->Control(palette_, "Button", "Trimite Emoticonul Direct de Aici ");
    }
    // The hot key pressed whole, again when the system let it go halfway (a
    // press that reached the program all the same only looks the chat
    // window up once more); its effect is the test's to check.
    static void PressHotKey() {
        bool whole = false;
        for (int attempt = 0; attempt < 3 && !whole; ++attempt) whole = PressChord({VK_CONTROL, 'E'});
        ASSERT_TRUE(whole) << "the hot key was let go halfway, three times";
    }
    // The palette is up where it was first shown.
    void ExpectPaletteUnmoved() const {
        EXPECT_TRUE(IsVisible(palette_));
        const RECT now = WindowRect(palette_);
        EXPECT_TRUE(::EqualRect(&now, &place_)) << now.left << "," << now.top;
    }

    std::optional<Program> program_;
    HWND palette_ = nullptr;
    RECT place_{};
};

TEST_F(ShownPalette, ASecondChatWindowTakesOverOnlyAtTheNextHotKeyWhichBringsThePaletteToTheFront) {
    ChatStandIn first;
    ASSERT_NO_FATAL_FAILURE(StartWithPaletteUp());
    HWND box = SendAtOnceBox();
    ClickOn(box);
    ASSERT_TRUE(WaitFor([&] { return Checked(box); }));
    Click("SpeedButton1");
    Events expectedFirst = Concat({kPig, {"press"}});
    ASSERT_TRUE(first.WaitForEvents(expectedFirst.size()));

    // Another chat window becomes the one a lookup finds; until the hot key
    // the buttons still type into the first.
    ChatStandIn second;
    ::SetWindowPos(first.Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return FoundChatWindow() == second.Window(); }));
    Click("SpeedButton2");
    expectedFirst = Concat({expectedFirst, kFlag, {"press"}});
    ASSERT_TRUE(first.WaitForEvents(expectedFirst.size()));

    // The user works in the second chat window, then presses the hot key:
    // the palette comes to the front, where it was, its box still ticked.
    ASSERT_TRUE(BringInFront(second.Window()));
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, 'E'}, [&] { return ::GetForegroundWindow() == palette_; }))
        << "the hot key did not bring the shown palette to the front";
    ExpectPaletteUnmoved();
    EXPECT_TRUE(Checked(box));
    Click("SpeedButton1");
    const Events expectedSecond = Concat({kPig, {"press"}});
    ASSERT_TRUE(second.WaitForEvents(expectedSecond.size()));
    EXPECT_EQ(second.Events(), expectedSecond);
    EXPECT_EQ(first.Events(), expectedFirst);
}

TEST_F(ShownPalette, TheHotKeyWithTheSettingsWindowUpRetargetsTheShownPaletteAndShowsNothingMore) {
    ChatStandIn first;
    ASSERT_NO_FATAL_FAILURE(StartWithPaletteUp());
    ChatStandIn second;
    ::SetWindowPos(first.Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return FoundChatWindow() == second.Window(); }));
    // "Optiuni" after the palette had the focus: the settings window, whose
    // activation then stores its hiding again, goes at its first paint; the
    // next "Optiuni" shows it to stay.
    program_->SendCommand(1);
    WaitFor([&] { return !IsVisible(program_->Settings()); }, 5000);
    ASSERT_TRUE(program_->OpenSettings());

    ASSERT_NO_FATAL_FAILURE(PressHotKey());
    // The palette, topmost, stays above the settings window; a click on it
    // types into the chat window found at that press (the press came first:
    // the system posts the hot key as it takes the keys, before the click).
    Click("SpeedButton2");
    ASSERT_TRUE(second.WaitForEvents(kFlag.size())) << "the click typed into no chat window found anew";
    EXPECT_EQ(second.Events(), kFlag);
    EXPECT_EQ(first.Events(), Events{});
    // The press has been handled: the settings window is still up, and stays
    // through its next paint.
    EXPECT_TRUE(StaysUpThroughItsPaint(program_->Settings())) << "the hot key took the settings window away";
    ExpectPaletteUnmoved();
}

TEST_F(ShownPalette, WithNoChatWindowLeftTheHotKeyKeepsThePaletteUpAndItsButtonsReachNothing) {
    ChatStandIn chat;
    ASSERT_NO_FATAL_FAILURE(StartWithPaletteUp());
    Click("SpeedButton1");
    ASSERT_TRUE(chat.WaitForEvents(kPig.size()));

    // The chat window made a child of a hidden window: no lookup finds it,
    // yet its controls still take what they are sent, so only a target
    // looked up anew (and found empty) keeps a click from them.
    const HiddenParent holder;
    ASSERT_NE(::SetParent(chat.Window(), holder.Handle()), nullptr);
    ASSERT_TRUE(WaitFor([] { return FoundChatWindow() == nullptr; }));
    // (Wine makes a window it gives a parent the foreground window.)
    ASSERT_TRUE(BringInFront(palette_));
    ASSERT_NO_FATAL_FAILURE(PressHotKey());
    Click("SpeedButton2");
    // A click on the check box after them flips it (ticked from here on): the
    // palette's thread has handled the hot key and the click before it, which
    // kept the palette where it was and reached nothing.
    HWND box = SendAtOnceBox();
    ClickOn(box);
    ASSERT_TRUE(WaitFor([&] { return Checked(box); })) << "the click on the check box was not handled";
    ExpectPaletteUnmoved();
    EXPECT_EQ(chat.Events(), kPig);

    // Back at the top level and found by the next press: the click after it
    // types and presses send, and nothing came between.
    ::SetParent(chat.Window(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return FoundChatWindow() == chat.Window(); }));
    ASSERT_TRUE(BringInFront(chat.Window()));
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, 'E'}, [&] { return ::GetForegroundWindow() == palette_; }));
    Click("SpeedButton1");
    const Events expected = Concat({kPig, kPig, {"press"}});
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);
    EXPECT_TRUE(NoErrorBoxShows(program_->Process().Id()));
}

}  // namespace
