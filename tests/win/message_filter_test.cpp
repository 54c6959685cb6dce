// Letting a message in past UIPI, by what the running Windows offers. Wine
// enforces no UIPI (its functions only report that they were called), so
// what can be shown here is which call is made, with what, and that the real
// functions of this system are called correctly.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win32/message_filter.h"

namespace {

std::vector<std::string> g_calls;

std::string Hex(const void* value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", value);
    return text;
}

BOOL WINAPI ForWindow(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT extra) {
    g_calls.push_back("window " + Hex(window) + " message " + std::to_string(message) + " action " +
                      std::to_string(action) + (extra ? " with a record" : ""));
    return TRUE;
}

BOOL WINAPI ForProcess(UINT message, DWORD action) {
    g_calls.push_back("process message " + std::to_string(message) + " action " + std::to_string(action));
    return TRUE;
}

BOOL WINAPI Refusing(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT) { return FALSE; }

TEST(MessageFilter, TheTrayMessagesAreLetInByTheWayTheRunningWindowsOffers) {
    const HWND tray = reinterpret_cast<HWND>(0x1234);
    const HWND command = reinterpret_cast<HWND>(0x5678);
    const UINT taskbarCreated = 0xC0DE;  // a registered message's number
    const std::string onTray = "window " + Hex(tray) + " message 49374 action 1";      // MSGFLT_ALLOW
    const std::string onCommand = "window " + Hex(command) + " message 273 action 1";  // WM_COMMAND
    const struct {
        const char* system;
        zym::MessageFilterFunctions functions;
        bool allowed;
        std::vector<std::string> calls;
    } cases[] = {
        {"Windows 7 and later: each on its own window", {&ForWindow, &ForProcess}, true, {onTray, onCommand}},
        // The whole process: "TaskbarCreated" only (MSGFLT_ADD); a normal
        // later start cannot reach an elevated instance's settings window.
        {"Vista: the whole process", {nullptr, &ForProcess}, true, {"process message 49374 action 1"}},
        {"XP: no UIPI, nothing to do", {nullptr, nullptr}, true, {}},
        {"a refusal is told", {&Refusing, &ForProcess}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        g_calls.clear();
        EXPECT_EQ(zym::AllowTrayMessagesFromAnyProcess(tray, taskbarCreated, command, c.functions), c.allowed);
        EXPECT_EQ(g_calls, c.calls);
        for (const std::string& call : g_calls)
            EXPECT_NE(call.rfind("process message 273 ", 0), 0u) << "WM_COMMAND let into every window of the process";
    }
}

TEST(MessageFilter, ThisSystemsFunctionsAreFoundAndTakeTheCall) {
    // Wine's user32 has both, as Windows 7 and later.
    const auto& functions = zym::SystemMessageFilterFunctions();
    EXPECT_NE(functions.forWindow, nullptr);
    EXPECT_NE(functions.forProcess, nullptr);

    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Through the real pointers: a wrong calling convention or parameter list
    // would upset the 32-bit build's stack here.
    EXPECT_TRUE(zym::AllowTrayMessagesFromAnyProcess(window, ::RegisterWindowMessageA("TaskbarCreated"), window));
    ::DestroyWindow(window);
}

}  // namespace
