#pragma once
// User Interface Privilege Isolation (Windows Vista and later): a process run
// as administrator gets no message from a less privileged process unless it
// lets that message in.

#include <windows.h>

namespace zym {

// The system's ways of letting a message in, looked up at run time: Windows 7
// and later have both, Vista only the one for the whole process, XP neither.
struct MessageFilterFunctions {
    BOOL(WINAPI* forWindow)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);  // ChangeWindowMessageFilterEx
    BOOL(WINAPI* forProcess)(UINT, DWORD);                             // ChangeWindowMessageFilter
};
const MessageFilterFunctions& SystemMessageFilterFunctions();

// Lets this message from any process reach the window: that window alone
// where the system can (Windows 7 and later), every window of the process on
// Vista. Nothing to do on XP. False when the system refuses.
bool AllowMessageFromAnyProcess(HWND window, UINT message,
                                const MessageFilterFunctions& functions = SystemMessageFilterFunctions());

}  // namespace zym
