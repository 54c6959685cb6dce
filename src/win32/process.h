#pragma once
// Processes and their top-level windows.

#include <windows.h>

#include <string>
#include <vector>

namespace zym {

// The full path of this program's file.
std::string ModuleFileName();

// What marks another process as a running instance of this program: it owns a
// top-level window of this class with this text. The program file's name does
// not matter, so a renamed copy is found as well.
struct InstanceMark {
    const char* formClass;
    const char* formText;
};

// Top-level windows of a window class that belong to other processes bearing
// the mark. No message goes to them: an instance that is busy, answering no
// message for a while, is found all the same.
std::vector<HWND> FindInstanceWindows(const char* className, const InstanceMark& mark);

// SendMessage that waits at most timeoutMs and gives up at once on a window
// whose thread has stopped answering. False when the message was not handled.
bool SendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

}  // namespace zym
