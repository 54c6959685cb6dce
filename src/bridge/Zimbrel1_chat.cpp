// The main window's two methods that work on the Messenger chat window.

#include "bridge/chat_target.h"
#include "shell/Zimbrel1.h"

namespace zym {

void TForm1::Wind() { FindChatTarget(); }

void TForm1::Send() { PressSendButton(); }

}  // namespace zym
