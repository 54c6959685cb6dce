// Finding the chat window and typing into it, against the stand-in chat
// window running as another process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/chat_target.h"
#include "win_test_support.h"

namespace {

using zym::ChatTarget;
using zym::test::ChatStandIn;
using zym::test::ClassOf;
using zym::test::WaitFor;

RECT ClientOf(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

void ExpectControlsFound(const ChatStandIn& chat) {
    ASSERT_EQ(ChatTarget.MessengerWindow, chat.Window());
    EXPECT_EQ(ClassOf(ChatTarget.ChatPane), "StandInChatPane");
    EXPECT_EQ(::GetParent(ChatTarget.ChatPane), chat.Window());
    const RECT pane = ClientOf(ChatTarget.ChatPane);
    EXPECT_EQ(ChatTarget.PaneRect.left, 0);
    EXPECT_EQ(ChatTarget.PaneRect.top, 0);
    EXPECT_EQ(ChatTarget.PaneRect.right, pane.right);
    EXPECT_EQ(ChatTarget.PaneRect.bottom, pane.bottom);
    EXPECT_EQ(ClassOf(ChatTarget.EntryBox), "RichEdit20A");
    EXPECT_EQ(ClassOf(ChatTarget.SendButton), "Button");
    EXPECT_EQ(::GetParent(ChatTarget.EntryBox), ChatTarget.ChatPane);
    EXPECT_EQ(::GetParent(ChatTarget.SendButton), ChatTarget.ChatPane);
}

TEST(ChatTarget, FindsThePaneAndBothControlsAndFollowsTheCornerAfterAResize) {
    ChatStandIn chat;
    zym::FindChatTarget();
    ExpectControlsFound(chat);

    for (const SIZE size : {SIZE{700, 520}, SIZE{360, 260}}) {
        ::SetWindowPos(chat.Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const LONG before = ChatTarget.PaneRect.right;
        ASSERT_TRUE(WaitFor([&] { return ClientOf(::GetWindow(chat.Window(), GW_CHILD)).right != before; }));
        zym::FindChatTarget();
        SCOPED_TRACE(size.cx);
        ExpectControlsFound(chat);
    }
}

TEST(ChatTarget, WithoutAChildAtThePanePointThePaneIsTheChatWindowItself) {
    ChatStandIn chat("--no-pane");
    zym::FindChatTarget();
    EXPECT_EQ(ChatTarget.MessengerWindow, chat.Window());
    EXPECT_EQ(ChatTarget.ChatPane, chat.Window());
}

TEST(ChatTarget, WithNoChatWindowEveryHandleIsNull) {
    ASSERT_EQ(::FindWindowA(zym::kMessengerWindowClass, nullptr), nullptr) << "a chat window is still open";
    ChatTarget = {reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(1),
                  reinterpret_cast<HWND>(1), RECT{1, 1, 1, 1}};
    zym::FindChatTarget();
    EXPECT_EQ(ChatTarget.MessengerWindow, nullptr);
    EXPECT_EQ(ChatTarget.ChatPane, nullptr);
    EXPECT_EQ(ChatTarget.EntryBox, nullptr);
    EXPECT_EQ(ChatTarget.SendButton, nullptr);
}

TEST(TypeEmoticon, EveryCatalogueCodeArrivesInOrderAndThePressFollowsOnlyWhenAsked) {
    ChatStandIn chat;
    zym::FindChatTarget();
    std::vector<std::string> expected;
    bool send = false;
    for (const auto& entry : zym::EmoticonCatalogue()) {
        zym::TypeEmoticon(entry, send);
        for (auto& e : ChatStandIn::CharEvents(entry.Code)) expected.push_back(e);
        if (send) expected.push_back("press");
        send = !send;
    }
    ASSERT_TRUE(chat.WaitForEvents(expected.size()));
    EXPECT_EQ(chat.Events(), expected);
}

TEST(TypeEmoticon, ABusyChatWindowStillGetsTheWholeCodeAndThePress) {
    // The stand-in is busy for 1.5 s on the second character of ":)>-".
    ChatStandIn chat("--stall 41:1500");
    zym::FindChatTarget();
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton4"), true);
    ASSERT_TRUE(chat.WaitForEvents(6));
    EXPECT_EQ(chat.Events(),
              (std::vector<std::string>{"char 58", "char 41", "stall-end", "char 62", "char 45", "press"}));
}

TEST(TypeEmoticon, AChatWindowThatStopsAnsweringCostsOneBoundedWaitAndGetsNoPress) {
    // The stand-in stops answering for longer than the system lets a window
    // be busy, on the first character of ":)>-".
    ChatStandIn chat("--stall 58:7000");
    zym::FindChatTarget();
    const ULONGLONG start = ::GetTickCount64();
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton4"), true);
    const ULONGLONG spent = ::GetTickCount64() - start;
    EXPECT_LT(spent, zym::kChatMessageTimeoutMs + 1500u);

    // Once it answers again, nothing more of that emoticon arrives.
    ASSERT_TRUE(chat.WaitForEvents(2));
    EXPECT_FALSE(chat.WaitForEvents(3, 1000));
    EXPECT_EQ(chat.Events(), (std::vector<std::string>{"char 58", "stall-end"}));

    // A later emoticon goes through again.
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton27"), true);
    ASSERT_TRUE(chat.WaitForEvents(6));
    EXPECT_EQ(chat.Events(),
              (std::vector<std::string>{"char 58", "stall-end", "char 56", "char 45", "char 88", "press"}));
}

TEST(TypeEmoticon, AChatWindowClosedSinceTheLookupReachesNothingAndStopsNothing) {
    ChatStandIn chat("--close-after 1");
    zym::FindChatTarget();
    ASSERT_EQ(ChatTarget.MessengerWindow, chat.Window());
    DWORD code = 1;
    ASSERT_TRUE(chat.Process().WaitForExit(10000, code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(::IsWindow(ChatTarget.EntryBox));

    // Typing into the stale handles goes nowhere, silently.
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton1"), true);
    EXPECT_TRUE(chat.Events().empty());
}

TEST(TypeEmoticon, AHungChatWindowDoesNotHoldTheProgram) {
    ChatStandIn chat("--hang");
    zym::FindChatTarget();
    ASSERT_EQ(ChatTarget.MessengerWindow, chat.Window());
    const ULONGLONG start = ::GetTickCount64();
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton2"), true);
    EXPECT_LT(::GetTickCount64() - start, zym::kChatMessageTimeoutMs + 1500u);
}

}  // namespace
