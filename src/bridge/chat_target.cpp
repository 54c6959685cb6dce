/*
 * Finds the chat window's controls by position rather than by name, then types into them by
 * messages. FindChatTarget must run first: the other two functions use whatever handles it last
 * stored in ChatTarget.
 */
#include "bridge/chat_target.h"

#include "win32/dpi.h"
#include "win32/process.h"

namespace zym {

TChatTarget ChatTarget{};

void FindChatTarget() {
    ChatTarget.MessengerWindow = ::FindWindowA(kMessengerWindowClass, nullptr);
    // The point and the offsets are the Messenger's own pixels, which Windows
    // scales when it is not DPI-aware: the look-up is made in them.
    const InPixelsOf messenger(ChatTarget.MessengerWindow);
    ChatTarget.ChatPane = messenger.ChildWindowFromPoint(ChatTarget.MessengerWindow, kChatPanePoint);
    ChatTarget.PaneRect = messenger.ClientRect(ChatTarget.ChatPane);
    // Measured from the bottom-right corner, so the points follow a resized pane: with right 600
    // and bottom 400, the entry box is sought at (430, 370) and the send button at (470, 320).
    ChatTarget.EntryBox = messenger.ChildWindowFromPoint(
        ChatTarget.ChatPane,
        POINT{ChatTarget.PaneRect.right - kEntryBoxFromRight, ChatTarget.PaneRect.bottom - kEntryBoxFromBottom});
    ChatTarget.SendButton = messenger.ChildWindowFromPoint(
        ChatTarget.ChatPane,
        POINT{ChatTarget.PaneRect.right - kSendButtonFromRight, ChatTarget.PaneRect.bottom - kSendButtonFromBottom});
}

bool PressSendButton() {
    return SendMessageBounded(ChatTarget.SendButton, WM_KEYDOWN, VK_SPACE, 0, kChatMessageTimeoutMs) &&
           SendMessageBounded(ChatTarget.SendButton, WM_KEYUP, VK_SPACE, 0, kChatMessageTimeoutMs);
}

void TypeEmoticon(const EmoticonEntry& entry, bool sendAtOnce) {
    // The cast keeps a character above 127 from being sign-extended in the WPARAM.
    for (const char c : entry.Code)
        if (!SendMessageBounded(ChatTarget.EntryBox, WM_CHAR, static_cast<unsigned char>(c), 0, kChatMessageTimeoutMs))
            return;
    if (sendAtOnce) PressSendButton();
}

}  // namespace zym
