#pragma once
// Work for a window's own thread, from any thread of the process: a window's
// data belongs to its thread, while a screen reader's call can come on any
// (COM's own threads, when the window's thread is in the multithreaded
// apartment).

#include <windows.h>

#include <functional>

namespace zym {

using WindowThreadCall = std::function<HRESULT()>;

// Long enough for a busy thread, short enough that a screen reader whose
// call found the window's thread stuck goes on with another window.
inline constexpr UINT kWindowThreadCallTimeoutMs = 5000;

// Runs the call on the window's thread, at once when that is this thread,
// else through the window's message loop, and gives its result; a call that
// has begun is waited for to its end, however long it takes.
// CO_E_OBJNOTCONNECTED when the window is gone, not this process's or does
// not run calls; RPC_E_SERVERCALL_RETRYLATER when its thread did not take the
// call within the time, which it then never runs.
HRESULT CallOnWindowThread(HWND window, const WindowThreadCall& call, UINT timeoutMs = kWindowThreadCallTimeoutMs);

// The message that brings a call (wParam: a ticket, lParam: the call), for
// the window's procedure to pass to RunWindowThreadCall.
inline constexpr UINT kWindowThreadCallMessage = WM_APP + 2;
// Runs a call brought by kWindowThreadCallMessage; a message that no
// CallOnWindowThread of this process sent runs nothing and gives 0.
LRESULT RunWindowThreadCall(WPARAM wParam, LPARAM lParam);

}  // namespace zym
