#pragma once
// The Messenger chat window and the two controls inside it that the program
// types into, and the typing of one emoticon.

#include <windows.h>

#include "core/emoticon_catalogue.h"

namespace zym {

struct TChatTarget {
    HWND MessengerWindow;
    HWND ChatPane;
    HWND EntryBox;
    HWND SendButton;
    RECT PaneRect;
};

// Refreshed at every press of the hot key; the handles are only looked up,
// never owned.
extern TChatTarget ChatTarget;

// A chat window is a top-level window of this class.
inline constexpr const char* kMessengerWindowClass = "YSearchMenuWndClass";
// Client point of the chat window inside the pane.
inline constexpr POINT kChatPanePoint{4, 67};
// Points of the entry and send controls, back from the pane's bottom-right corner.
inline constexpr int kEntryBoxFromRight = 170;
inline constexpr int kEntryBoxFromBottom = 30;
inline constexpr int kSendButtonFromRight = 130;
inline constexpr int kSendButtonFromBottom = 80;

// How long one message to the chat window may take before the rest of the
// emoticon is dropped: the system's own threshold for a hung window, so that
// a Messenger that is merely busy still gets the whole code. A window that is
// already hung is given up at once (abort-if-hung).
inline constexpr UINT kChatMessageTimeoutMs = 5000;

// Finds the chat window and its controls and stores them in ChatTarget.
void FindChatTarget();

// Presses the send control with the space key. False when a message was not
// handled in time.
bool PressSendButton();

// Types the code into the entry control, one WM_CHAR per character, then
// presses the send control when asked to. As soon as one message fails or
// times out, the rest of the code and the press are dropped.
void TypeEmoticon(const EmoticonEntry& entry, bool sendAtOnce);

}  // namespace zym
