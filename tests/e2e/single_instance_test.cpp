// One running instance: the real program, started and ended from outside.

#include <gtest/gtest.h>

#include <string>

#include "program.h"

namespace {

using zym::test::ChildProcess;
using zym::test::ProgramCommand;
using zym::test::TopLevelWindows;
using zym::test::WaitFor;
using zym::test::WindowsPath;

// The program, up with its windows created.
class RunningProgram : public zym::test::Program {
public:
    HWND MainWindow() const { return Settings(); }
};

// A window of the menu command window's class in this (unrelated) program,
// counting what it receives from outside.
class UnrelatedUtilWindow {
public:
    UnrelatedUtilWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "TPUtilWindow";
        ::RegisterClassA(&wc);
        window_ = ::CreateWindowExA(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        commands_ = 0;
    }
    ~UnrelatedUtilWindow() { ::DestroyWindow(window_); }
    static int Commands() { return commands_; }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_COMMAND) ++commands_;
        return ::DefWindowProcA(w, m, wp, lp);
    }
    HWND window_ = nullptr;
    static inline int commands_ = 0;
};

bool EndsWithCodeZero(ChildProcess& process, DWORD timeoutMs = 10000) {
    DWORD code = 1234;
    return process.WaitForExit(timeoutMs, code) && code == 0;
}

TEST(SingleInstance, LaterStartsSignalTheRunningInstanceAndEndAtOnce) {
    UnrelatedUtilWindow unrelated;
    RunningProgram first;
    ASSERT_TRUE(first.Up());
    HWND main = first.MainWindow();

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ::ShowWindow(main, SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));

        ChildProcess later(ProgramCommand());
        EXPECT_TRUE(EndsWithCodeZero(later, 5000));
        // The running instance ran its "Optiuni" command: the settings window shows.
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
        EXPECT_TRUE(first.Process().Running());
        // The later start created no window of its own.
        EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
        EXPECT_EQ(TopLevelWindows("TApplication").size(), 1u);
    }
    EXPECT_EQ(UnrelatedUtilWindow::Commands(), 0) << "another program's window got the signal";
}

TEST(SingleInstance, EveryWayOfEndingEndsWithCodeZeroAndFreesTheInstance) {
    const struct {
        const char* way;
        void (*end)(DWORD processId, HWND main);
    } ways[] = {
        {"close to the main window", [](DWORD, HWND main) { ::PostMessageA(main, WM_CLOSE, 0, 0); }},
        {"close to the application window",
         [](DWORD pid, HWND) { ::PostMessageA(TopLevelWindows("TApplication", pid).front(), WM_CLOSE, 0, 0); }},
        {"end of the logon session",
         [](DWORD pid, HWND) { ::PostMessageA(TopLevelWindows("TApplication", pid).front(), WM_ENDSESSION, TRUE, 0); }},
        {"the tray menu's exit command",
         [](DWORD pid, HWND) {
             for (HWND w : TopLevelWindows("TPUtilWindow", pid)) ::PostMessageA(w, WM_COMMAND, 6, 0);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        RunningProgram program;
        ASSERT_TRUE(program.Up());
        way.end(program.Process().Id(), program.MainWindow());
        EXPECT_TRUE(EndsWithCodeZero(program.Process()));
    }
    // After the last one ended, a new start runs as a first instance again.
    RunningProgram again;
    EXPECT_TRUE(again.Up());
    ::PostMessageA(again.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndsWithCodeZero(again.Process()));
}

}  // namespace
