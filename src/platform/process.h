#pragma once
// Processes and their top-level windows.

#include <windows.h>

#include <string>
#include <vector>

namespace zym {

// The full path of this program's file.
std::string ModuleFileName();

// The program file name (no folder) of a running process; empty when unknown.
std::string ProcessFileName(DWORD processId);

// Top-level windows of a window class that belong to other processes running
// a program file of the given name (compared without regard to case).
std::vector<HWND> FindWindowsOfProgram(const char* className, const std::string& programFileName);

// SendMessage that waits at most timeoutMs and gives up at once on a window
// whose thread has stopped answering. False when the message was not handled.
bool SendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

}  // namespace zym
