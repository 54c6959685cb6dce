#include "bridge/chat_target.h"

#include "platform/process.h"

namespace zym {

TChatTarget ChatTarget{};

void FindChatTarget() {
    ChatTarget.MessengerWindow = ::FindWindowA(kMessengerWindowClass, nullptr);
    ChatTarget.ChatPane = ::ChildWindowFromPoint(ChatTarget.MessengerWindow, kChatPanePoint);
    ChatTarget.PaneRect = RECT{};
    ::GetClientRect(ChatTarget.ChatPane, &ChatTarget.PaneRect);
    ChatTarget.EntryBox = ::ChildWindowFromPoint(
        ChatTarget.ChatPane,
        POINT{ChatTarget.PaneRect.right - kEntryBoxFromRight, ChatTarget.PaneRect.bottom - kEntryBoxFromBottom});
    ChatTarget.SendButton = ::ChildWindowFromPoint(
        ChatTarget.ChatPane,
        POINT{ChatTarget.PaneRect.right - kSendButtonFromRight, ChatTarget.PaneRect.bottom - kSendButtonFromBottom});
}

bool PressSendButton() {
    return SendMessageBounded(ChatTarget.SendButton, WM_KEYDOWN, VK_SPACE, 0, kChatMessageTimeoutMs) &&
           SendMessageBounded(ChatTarget.SendButton, WM_KEYUP, VK_SPACE, 0, kChatMessageTimeoutMs);
}

void TypeEmoticon(const EmoticonEntry& entry, bool sendAtOnce) {
    for (const char c : entry.Code)
        if (!SendMessageBounded(ChatTarget.EntryBox, WM_CHAR, static_cast<unsigned char>(c), 0, kChatMessageTimeoutMs))
            return;
    if (sendAtOnce) PressSendButton();
}

}  // namespace zym
