/*
 * Looks up the two filter functions once, then lets the tray's messages in by the narrowest one
 * found: per window, else for the whole process, else nothing is done and the result is true.
 */
#include "win32/message_filter.h"

namespace zym {

const MessageFilterFunctions& SystemMessageFilterFunctions() {
    static const MessageFilterFunctions functions = [] {
        const HMODULE user32 = ::GetModuleHandleA("user32.dll");
        MessageFilterFunctions found{};
        // The step through void (*)() avoids compiler warnings about casting between unlike
        // function types.
        found.forWindow = reinterpret_cast<decltype(found.forWindow)>(
            reinterpret_cast<void (*)()>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
        found.forProcess = reinterpret_cast<decltype(found.forProcess)>(
            reinterpret_cast<void (*)()>(::GetProcAddress(user32, "ChangeWindowMessageFilter")));
        return found;
    }();
    return functions;
}

bool AllowTrayMessagesFromAnyProcess(HWND trayWindow, UINT taskbarCreated, HWND commandWindow,
                                     const MessageFilterFunctions& functions) {
    if (functions.forWindow) {
        // Both calls are made before their results are combined, so a refusal for the tray window
        // does not keep WM_COMMAND from the command window.
        const bool tray = functions.forWindow(trayWindow, taskbarCreated, MSGFLT_ALLOW, nullptr) != FALSE;
        const bool command = functions.forWindow(commandWindow, WM_COMMAND, MSGFLT_ALLOW, nullptr) != FALSE;
        return tray && command;
    }
    if (functions.forProcess) return functions.forProcess(taskbarCreated, MSGFLT_ADD) != FALSE;
    return true;
}

}  // namespace zym
