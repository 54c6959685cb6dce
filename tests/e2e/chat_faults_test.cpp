// The real program against a chat window that misbehaves: one that stops
// answering, closes, is resized, has no pane, or has a twin.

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

Events Concat(std::initializer_list<Events> parts) {
    Events all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A later start, with Ctrl+E stored; the program is started by each test
// once its chat windows are up.
class ChatFaults : public ::testing::Test {
protected:
    void SetUp() override {
        StoreLaterStartSettings();
    }
    void TearDown() override {
        program_.reset();
        ForgetSettings();
    }

    Program& StartProgram() {
        program_.emplace();
        EXPECT_TRUE(program_->WaitUntilInTray());
        return *program_;
    }
    HWND Palette() const { return program_->Palette(); }

    // The hot key from a hidden palette: true once the palette shows, which
    // is after the chat window has been looked up anew.
    bool Summon() {
        if (IsVisible(Palette())) {
            ClickOn(program_->Control(Palette(), "Button", "Iesire"));
            if (!WaitFor([&] { return !IsVisible(Palette()); })) return false;
        }
        return program_->SummonPalette();
    }
    void Click(const char* button) { ClickAt(PaletteButtonCentre(Palette(), button)); }
    void TickSendAtOnce() {
        HWND box = program_->Control(Palette(), "Button", "Trimite Emoticonul Direct de Aici ");
        ClickOn(box);
        EXPECT_TRUE(WaitFor([&] { return Checked(box); }));
    }
    // The clicks before it have been handled: the palette's thread takes the
    // mouse in order, and a click on the check box after them has flipped
    // it. (The emoticons' sends are made inside their clicks.)
    void ExpectClicksHandled() {
        HWND box = program_->Control(Palette(), "Button", "Trimite Emoticonul Direct de Aici ");
        const bool ticked = Checked(box);
        ClickOn(box);
        EXPECT_TRUE(WaitFor([&] { return Checked(box) != ticked; })) << "the click on the check box was not handled";
    }
    // The program still answers and shows no message.
    void ExpectRunningQuietly() {
        DWORD_PTR result = 0;
        EXPECT_TRUE(::SendMessageTimeoutA(program_->Settings(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result));
        EXPECT_TRUE(NoErrorBoxShows(program_->Process().Id()));
        EXPECT_TRUE(program_->Process().Running());
    }

    std::optional<Program> program_;
};

// ":@)" is SpeedButton1 (Pig); "**==" SpeedButton2 (Flag).
const Events kPig = ChatStandIn::CharEvents(":@)");
const Events kFlag = ChatStandIn::CharEvents("**==");

TEST_F(ChatFaults, AChatWindowThatStopsAnsweringCostsOneBoundedWaitAndTheNextClickAfterItRecoversWorks) {
    // The chat window stops answering for 8 s at the first ':', longer than
    // the system lets a window be busy.
    ChatStandIn chat("--stall 58:8000");
    StartProgram();
    ASSERT_TRUE(Summon());
    TickSendAtOnce();

    const ULONGLONG clicked = ::GetTickCount64();
    Click("SpeedButton1");
    ASSERT_TRUE(chat.WaitForEvents(1));
    // The click gives up within the bound, so "Iesire" works while the chat
    // window is still stuck.
    ClickOn(program_->Control(Palette(), "Button", "Iesire"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(Palette()); }));
    EXPECT_LT(::GetTickCount64() - clicked, zym::kChatMessageTimeoutMs + 1500u);
    EXPECT_EQ(chat.Events(), Events{"char 58"}) << "the program waited for the chat window";

    // Once it answers again, the rest of that code and its press stay dropped...
    ASSERT_TRUE(chat.WaitForEvents(2));
    EXPECT_FALSE(chat.WaitForEvents(3, 1000));
    // ... and the next emoticon goes through whole.
    ASSERT_TRUE(Summon());
    Click("SpeedButton2");
    const Events expected = Concat({{"char 58", "stall-end"}, kFlag, {"press"}});
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);
    ExpectRunningQuietly();
}

TEST_F(ChatFaults, AHungChatWindowHoldsNoClickLongerThanTheBoundAndAnotherChatWindowWorksAfterIt) {
    std::optional<ChatStandIn> hung(std::in_place, "--hang");
    StartProgram();
    ASSERT_TRUE(Summon());

    // Three clicks and "Iesire": at most one wait for the hung window, the
    // later sends give up at once.
    const ULONGLONG clicked = ::GetTickCount64();
    for (const char* button : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) Click(button);
    ClickOn(program_->Control(Palette(), "Button", "Iesire"));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(Palette()); }));
    EXPECT_LT(::GetTickCount64() - clicked, zym::kChatMessageTimeoutMs + 2000u);
    ExpectRunningQuietly();

    hung.reset();
    ChatStandIn chat;
    ASSERT_TRUE(Summon());
    Click("SpeedButton1");
    ASSERT_TRUE(chat.WaitForEvents(kPig.size()));
    EXPECT_EQ(chat.Events(), kPig);
}

TEST_F(ChatFaults, AChatWindowClosedBetweenTheHotKeyAndTheClickTakesNothingAndTheNextOneWorks) {
    std::optional<ChatStandIn> closing(std::in_place);
    StartProgram();
    ASSERT_TRUE(Summon());
    TickSendAtOnce();
    ::PostMessageA(closing->Window(), WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(closing->Process().WaitForExit(10000, code));

    Click("SpeedButton1");
    ExpectClicksHandled();
    ExpectRunningQuietly();
    EXPECT_TRUE(IsVisible(Palette()));

    closing.reset();
    ChatStandIn chat;
    // Until the hot key looks again, the clicks go to the closed window.
    // (The marker flips the check box back: ticked.)
    Click("SpeedButton1");
    ExpectClicksHandled();
    EXPECT_EQ(chat.Events(), Events{});
    ASSERT_TRUE(Summon());
    Click("SpeedButton1");
    const Events expected = Concat({kPig, {"press"}});
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);
}

TEST_F(ChatFaults, WithTwoChatWindowsTheTypingGoesToTheOneFoundAtTheLatestHotKey) {
    ChatStandIn a("--size 400x300");
    ChatStandIn b("--size 400x300");
    ::SetWindowPos(b.Window(), nullptr, 560, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    StartProgram();
    // Each round sends the window found last to the bottom of the order in
    // which the lookup by class finds windows, so the rounds alternate.
    Events expectedA, expectedB;
    HWND previous = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Summon());
        HWND found = ::FindWindowA(zym::kMessengerWindowClass, nullptr);
        ASSERT_TRUE(found == a.Window() || found == b.Window());
        EXPECT_NE(found, previous);
        Click("SpeedButton1");
        Events& expected = found == a.Window() ? expectedA : expectedB;
        expected.insert(expected.end(), kPig.begin(), kPig.end());
        ASSERT_TRUE((found == a.Window() ? a : b).WaitForEvents(expected.size()));
        ::SetWindowPos(found, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return ::FindWindowA(zym::kMessengerWindowClass, nullptr) != found; }));
        previous = found;
    }
    EXPECT_FALSE(a.WaitForEvents(expectedA.size() + 1, 500));
    EXPECT_EQ(a.Events(), expectedA);
    EXPECT_EQ(b.Events(), expectedB);
}

TEST_F(ChatFaults, AResizedChatWindowIsFoundAtItsNewSizeByTheNextHotKey) {
    ChatStandIn chat("--size 700x520");
    StartProgram();
    ASSERT_TRUE(Summon());
    TickSendAtOnce();
    Click("SpeedButton1");
    Events expected = Concat({kPig, {"press"}});
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));

    ::SetWindowPos(chat.Window(), nullptr, 0, 0, 330, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Summon());
    Click("SpeedButton2");
    expected = Concat({expected, kFlag, {"press"}});
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);
}

TEST_F(ChatFaults, AChatWindowWithoutAPaneShowsThePaletteButTakesNothing) {
    ChatStandIn chat("--no-pane");
    StartProgram();
    ASSERT_TRUE(Summon());
    TickSendAtOnce();
    Click("SpeedButton1");
    Click("SpeedButton2");
    ExpectClicksHandled();
    EXPECT_EQ(chat.Events(), Events{});
    ExpectRunningQuietly();
    EXPECT_TRUE(IsVisible(Palette()));
}

}  // namespace
