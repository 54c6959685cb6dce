// Finding the chat window and typing into it, against the stand-in chat
// window running as another process.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/chat_target.h"
#include "win32/dpi.h"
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

// On Windows 8.1 (and 10 before 1607), seen from this system-DPI-aware
// process, a DPI-unaware program's window is scaled by the system's DPI / 96
// on every monitor, another system-aware one's not at all; a per-monitor-aware
// one's, or one whose awareness is unknown, goes through the system's point
// conversion. What the rule gives, for one window seen at (150, 90)-(750, 540).
TEST(DpiLookUp, OnWindows81AWindowsOwnRectangleFollowsItsProgramsDpiAwareness) {
    using enum zym::ProcessDpiAwareness;
    const RECT seen{150, 90, 750, 540};
    const struct {
        int systemDpi;
        zym::ProcessDpiAwareness awareness;
        std::optional<RECT> own;
    } cases[] = {
        {96, Unaware, RECT{150, 90, 750, 540}},
        {120, Unaware, RECT{120, 72, 600, 432}},
        {144, Unaware, RECT{100, 60, 500, 360}},
        {192, Unaware, RECT{75, 45, 375, 270}},
        {168, Unaware, RECT{86, 51, 429, 309}},  // 175 %: rounded to the nearest pixel
        {144, SystemAware, seen},
        {192, SystemAware, seen},
        {144, PerMonitorAware, std::nullopt},
        {144, Unknown, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.systemDpi) + " DPI, awareness " + std::to_string(static_cast<int>(c.awareness)));
        const std::optional<RECT> own = zym::OwnRectByAwareness(seen, c.systemDpi, c.awareness);
        ASSERT_EQ(own.has_value(), c.own.has_value());
        if (!own) continue;
        EXPECT_EQ(own->left, c.own->left);
        EXPECT_EQ(own->top, c.own->top);
        EXPECT_EQ(own->right, c.own->right);
        EXPECT_EQ(own->bottom, c.own->bottom);
    }
}

// Through the real shcore.dll function, on a handle of the window's process
// opened for limited queries. Wine answers "unaware" for a handle of any
// process, its own included (it tells only the pseudo-handle's), so that the
// answer comes can be shown here, not what it says; a window that is gone
// has no process to ask.
TEST(DpiLookUp, TheDpiAwarenessOfAWindowsProcessIsAskedOfTheSystem) {
    ChatStandIn chat("--dpi-aware");
    EXPECT_NE(zym::DpiAwarenessOfWindowProcess(chat.Window()), zym::ProcessDpiAwareness::Unknown);
    HWND gone = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    ::DestroyWindow(gone);
    EXPECT_EQ(zym::DpiAwarenessOfWindowProcess(gone), zym::ProcessDpiAwareness::Unknown);
}

// On a screen above 96 DPI Windows scales a chat window that is not
// DPI-aware (as the Messenger is not), and this process, DPI-aware like the
// program, sees it in physical pixels; the pane point and the offsets are the
// chat window's own pixels. Every way of looking in them that Windows 8.1 and
// later offer (and XP's, where nothing is scaled) finds the same controls, in
// a chat window that is not DPI-aware and in one that is, and leaves the
// thread seeing windows as before. Wine
// tells no other process's awareness, so the 8.1 way by awareness is given
// what the stand-in shows: scaled by Wine (Wine 10, above 96 DPI) as an
// unaware program's, or not. (The way of Vista to 8 converts nothing on 8.1
// and later, nor under Wine 10; and Wine has one monitor, of the system's
// DPI: neither can be shown here.)
TEST(Scaling, EveryDpiLookUpFindsThePaneAndItsControlsInTheChatWindowsOwnPixels) {
    using zym::DpiLookUp;
    using zym::ProcessDpiAwareness;
    for (const char* options : {"", "--dpi-aware"}) {
        SCOPED_TRACE(options);
        ChatStandIn chat(options);
        const SIZE own = chat.OwnPaneSize();
        const RECT seenBefore = ClientOf(chat.Window());
        const RECT seenPane = ClientOf(::GetWindow(chat.Window(), GW_CHILD));
        const bool scaled = seenPane.right != own.cx || seenPane.bottom != own.cy;
        const ProcessDpiAwareness shown = scaled ? ProcessDpiAwareness::Unaware : ProcessDpiAwareness::SystemAware;
        // The points' way goes through physical pixels and back, the
        // awareness's through the system's scale: a pixel off at most.
        const struct {
            DpiLookUp how;
            ProcessDpiAwareness awareness;
            int slack;
        } ways[] = {
            {DpiLookUp::AsSeen, ProcessDpiAwareness::Unknown, 0},
            {DpiLookUp::PerMonitorPoints, ProcessDpiAwareness::Unknown, 1},
            {DpiLookUp::PerMonitorPoints, shown, 1},
            {DpiLookUp::ThreadContext, ProcessDpiAwareness::Unknown, 0},
        };
        for (const auto& [how, awareness, slack] : ways) {
            if (how > zym::AvailableDpiLookUp()) continue;
            // XP's way sees the windows as they are: it holds where nothing is scaled.
            if (how == DpiLookUp::AsSeen && scaled) continue;
            SCOPED_TRACE(static_cast<int>(how) * 10 + static_cast<int>(awareness));
            {
                const zym::InPixelsOf messenger(chat.Window(), how, awareness);
                HWND pane = messenger.ChildWindowFromPoint(chat.Window(), zym::kChatPanePoint);
                ASSERT_EQ(ClassOf(pane), "StandInChatPane");
                const RECT r = messenger.ClientRect(pane);
                EXPECT_EQ(r.left, 0);
                EXPECT_EQ(r.top, 0);
                EXPECT_NEAR(r.right, own.cx, slack);
                EXPECT_NEAR(r.bottom, own.cy, slack);
                EXPECT_EQ(ClassOf(messenger.ChildWindowFromPoint(pane, {r.right - zym::kEntryBoxFromRight,
                                                                          r.bottom - zym::kEntryBoxFromBottom})),
                          "RichEdit20A");
                EXPECT_EQ(ClassOf(messenger.ChildWindowFromPoint(pane, {r.right - zym::kSendButtonFromRight,
                                                                          r.bottom - zym::kSendButtonFromBottom})),
                          "Button");
            }
            const RECT seenAfter = ClientOf(chat.Window());
            EXPECT_EQ(seenAfter.right, seenBefore.right);
            EXPECT_EQ(seenAfter.bottom, seenBefore.bottom);
        }
        zym::FindChatTarget();
        EXPECT_EQ(ClassOf(ChatTarget.ChatPane), "StandInChatPane");
        EXPECT_NEAR(ChatTarget.PaneRect.right, own.cx, zym::AvailableDpiLookUp() == DpiLookUp::ThreadContext ? 0 : 1);
        EXPECT_NEAR(ChatTarget.PaneRect.bottom, own.cy, zym::AvailableDpiLookUp() == DpiLookUp::ThreadContext ? 0 : 1);
        EXPECT_EQ(ClassOf(ChatTarget.EntryBox), "RichEdit20A");
        EXPECT_EQ(ClassOf(ChatTarget.SendButton), "Button");
    }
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

    // Typing into the stale handles goes nowhere, silently and without a
    // wait; the next lookup finds a new chat window, which takes the whole code.
    const ULONGLONG start = ::GetTickCount64();
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton1"), true);
    EXPECT_LT(::GetTickCount64() - start, zym::kChatMessageTimeoutMs);
    ChatStandIn next;
    zym::FindChatTarget();
    ASSERT_EQ(ChatTarget.MessengerWindow, next.Window());
    zym::TypeEmoticon(*zym::FindEmoticon("SpeedButton1"), true);
    std::vector<std::string> expected = ChatStandIn::CharEvents(":@)");
    expected.push_back("press");
    ASSERT_TRUE(next.WaitForEvents(expected.size()));
    EXPECT_EQ(next.Events(), expected);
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
