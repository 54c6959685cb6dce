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

// Lets in, from any process, the two messages the tray needs when the program
// runs elevated: Explorer's "TaskbarCreated" on the tray window, so that the
// icon comes back after Explorer restarts, and WM_COMMAND on the tray menu's
// command window, so that a normal later start can show the settings window.
// Windows 7 and later: on those two windows alone. Vista can only let a
// message into every window of the process: there "TaskbarCreated" (harmless
// anywhere) is let in, WM_COMMAND never, since any process could then press
// the settings window's "OK" with administrator rights. Nothing to do on XP.
// False when the system refuses.
bool AllowTrayMessagesFromAnyProcess(HWND trayWindow, UINT taskbarCreated, HWND commandWindow,
                                     const MessageFilterFunctions& functions = SystemMessageFilterFunctions());

}  // namespace zym
