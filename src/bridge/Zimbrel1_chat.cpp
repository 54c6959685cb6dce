// The main window's part in bringing emoticons to the Messenger chat window.

#include "bridge/Zimbrel2.h"
#include "bridge/chat_target.h"
#include "shell/Zimbrel1.h"
#include "win32/trace.h"

namespace zym {

void TForm1::Wind() { FindChatTarget(); }

void TForm1::Send() { PressSendButton(); }

void TForm1::HotKeyManager1HotKeyPressed(HotKeyValue, std::uint16_t) {
    Wind();
    ZYM_TRACE_MARK("hot key: chat looked up");
    if (!Form1->Visible() && ChatTarget.MessengerWindow) Form2->Show();
}

}  // namespace zym
