/*
 * Finds the system's message filter calls at run time and lets one message through with the
 * narrowest of them.
 */
#include "platform/message_filter.h"

namespace zym {

const MessageFilterFunctions& SystemMessageFilterFunctions() {
    // Looked up once, at the first call; a function user32 lacks stays null, which the caller
    // tests.
    static const MessageFilterFunctions functions = [] {
        const HMODULE user32 = ::GetModuleHandleA("user32.dll");
        MessageFilterFunctions found{};
        found.forWindow = reinterpret_cast<decltype(found.forWindow)>(
            reinterpret_cast<void (*)()>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
        found.forProcess = reinterpret_cast<decltype(found.forProcess)>(
            reinterpret_cast<void (*)()>(::GetProcAddress(user32, "ChangeWindowMessageFilter")));
        return found;
    }();
    return functions;
}

bool AllowMessageFromAnyProcess(HWND window, UINT message, const MessageFilterFunctions& functions) {
    if (functions.forWindow) return functions.forWindow(window, message, MSGFLT_ALLOW, nullptr) != FALSE;
    if (functions.forProcess) return functions.forProcess(message, MSGFLT_ADD) != FALSE;
    // With neither function there is no filter to open, so this counts as success.
    return true;
}

}  // namespace zym
