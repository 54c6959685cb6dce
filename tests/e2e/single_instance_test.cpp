// One running instance: the real program, started and ended from outside.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program.h"
#include "screenshot.h"
#include "win_input.h"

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

// A start ends as slowly as it begins on a loaded machine: the wait allows as
// long as a start may take.
bool EndsWithCodeZero(ChildProcess& process) {
    DWORD code = 1234;
    return process.WaitForExit(zym::test::kStartTimeoutMs, code) && code == 0;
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
        EXPECT_TRUE(EndsWithCodeZero(later));
        // The running instance ran its "Optiuni" command: the settings window shows.
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
        EXPECT_TRUE(first.Process().Running());
        // The later start created no window of its own.
        EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
        EXPECT_EQ(TopLevelWindows("TApplication").size(), 1u);
    }
    EXPECT_EQ(UnrelatedUtilWindow::Commands(), 0) << "another program's window got the signal";
}

// Holds a window's thread still, as if busy, until released (or the object goes).
class HeldThread {
public:
    explicit HeldThread(HWND window)
        : thread_(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(window, nullptr))) {
        held_ = thread_ && ::SuspendThread(thread_) != static_cast<DWORD>(-1);
    }
    ~HeldThread() {
        Release();
        if (thread_) ::CloseHandle(thread_);
    }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;
    bool Held() const { return held_; }
    void Release() {
        if (held_) ::ResumeThread(thread_);
        held_ = false;
    }

private:
    HANDLE thread_;
    bool held_ = false;
};

// An instance that answers no message for a while (copying the program, say)
// is still found by a later start, which waits for it to take the signal.
TEST(SingleInstance, ALaterStartFindsABusyInstanceWhichShowsItsSettingsOnceItAnswers) {
    RunningProgram first;
    ASSERT_TRUE(first.Up());
    HWND main = first.MainWindow();
    ::ShowWindow(main, SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));
    // It has just answered: busy for less than the 5 s after which the system
    // counts a window as hung. (Waited for as long as it takes: a program
    // still busy starting on a loaded machine counts as hung already, and
    // SMTO_ABORTIFHUNG would give up on it at once.)
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result));

    HeldThread busy(main);
    ASSERT_TRUE(busy.Held());
    ChildProcess later(ProgramCommand());
    // A later start that missed the busy instance ends at once; one that found
    // it waits, in its signal, for the instance to answer.
    EXPECT_FALSE(WaitFor([&] { return !later.Running(); }, 3000)) << "the later start did not find the busy instance";
    busy.Release();
    EXPECT_TRUE(EndsWithCodeZero(later));
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
}

// A second download of the program is often saved under another name.
TEST(SingleInstance, AStartFromARenamedCopyShowsTheRunningInstanceInFront) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string renamed = std::string(folder) + "ZimbrelYM8 (1).exe";
    ASSERT_TRUE(::CopyFileA(WindowsPath(ZYM_PROGRAM_EXE).c_str(), renamed.c_str(), FALSE));

    RunningProgram first;
    ASSERT_TRUE(first.Up());
    HWND main = first.MainWindow();
    ::ShowWindow(main, SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));

    ChildProcess later("\"" + renamed + "\"");
    EXPECT_TRUE(EndsWithCodeZero(later));
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
    // The later start hands its right to the foreground over: the settings
    // window comes to the front. (Wine does not enforce the foreground lock,
    // so here this shows the window in front, not that the hand-over was
    // needed.)
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }));
    EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
    ::DeleteFileA(renamed.c_str());
}

// Ending the program while its windows are up runs none of their handlers:
// had the settings window's activation run when the active palette went, it
// would have stored the default hot key again.
TEST(SingleInstance, EndingWithSeveralWindowsUpRunsNoHandlerOnTheWayOut) {
    using namespace zym::test;
    StoreLaterStartSettings();
    ChatStandIn chat;
    RunningProgram program;
    ASSERT_TRUE(program.WaitUntilInTray());
    ASSERT_TRUE(program.SummonPalette());
    HWND main = program.MainWindow();
    HWND palette = program.Palette();

    // "Optiuni" twice: the first showing comes from the palette and hides at
    // its paint; the second stays.
    const auto optiuni = [&] {
        for (HWND w : TopLevelWindows("TPUtilWindow", program.Process().Id())) {
            DWORD_PTR result = 0;
            ::SendMessageTimeoutA(w, WM_COMMAND, 1, 0, SMTO_ABORTIFHUNG, 5000, &result);
        }
    };
    optiuni();
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(main); }));
    optiuni();
    ASSERT_TRUE(WaitFor([&] { return IsVisible(main); }));
    // The palette active again, above the settings window.
    ClickAt(ScreenPoint(palette, {100, 1}));
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == palette; }));

    ForgetSettings();
    ::PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndsWithCodeZero(program.Process()));
    EXPECT_EQ(StoredHotKeyText(), "<missing>");
    HKEY key = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key) ::RegCloseKey(key);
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

// The notification area at the right end of the shell's taskbar, as the
// user sees it.
zym::test::Screenshot NotificationArea() {
    HWND taskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
    RECT r = zym::test::WindowRect(taskbar);
    r.left = r.right - 160;
    return zym::test::Screenshot::OfRect(r);
}

std::vector<std::unique_ptr<ChildProcess>> StartMany(int count) {
    std::vector<std::unique_ptr<ChildProcess>> started;
    for (int i = 0; i < count; ++i) started.push_back(std::make_unique<ChildProcess>(ProgramCommand()));
    return started;
}

constexpr int kQuickStarts = 20;

TEST(SingleInstance, QuickStartsBesideARunningInstanceEndWithZeroAndOnlyShowItsSettingsWindow) {
    using namespace zym::test;
    StoreLaterStartSettings();
    {
        RunningProgram first;
        ASSERT_TRUE(first.WaitUntilInTray());
        HWND main = first.MainWindow();
        ASSERT_TRUE(WaitFor([] { return TrayIconOnScreen().has_value(); })) << "no icon in the notification area";
        const Screenshot tray = NotificationArea();

        auto later = StartMany(kQuickStarts);
        for (auto& process : later) EXPECT_TRUE(EndsWithCodeZero(*process));
        EXPECT_TRUE(WaitFor([&] { return IsVisible(main); }));
        EXPECT_TRUE(first.Process().Running());
        EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
        EXPECT_EQ(TopLevelWindows("TApplication").size(), 1u);
        // One icon, as before the starts (once the shell has drawn its
        // taskbar again: a busy machine shows it black for a while).
        Screenshot area;
        EXPECT_TRUE(WaitFor([&] { return (area = NotificationArea()).pixels == tray.pixels; }));
        EXPECT_EQ(area.pixels, tray.pixels);
        EXPECT_FALSE(HotKeyFreeForOthers(kCtrlE));
        EXPECT_TRUE(first.Exit());
    }
    // No later start kept a reference to the hot key's atom, nor the key.
    EXPECT_FALSE(HotKeyRegistered(kCtrlE));
    EXPECT_TRUE(HotKeyFreeForOthers(kCtrlE));
    ForgetSettings();
}

TEST(SingleInstance, QuickStartsWithNoneRunningLeaveExactlyOneInstance) {
    using namespace zym::test;
    StoreLaterStartSettings();
    auto started = StartMany(kQuickStarts);

    std::vector<ChildProcess*> survivors;
    ASSERT_TRUE(WaitFor(
        [&] {
            survivors.clear();
            for (auto& p : started)
                if (p->Running()) survivors.push_back(p.get());
            return survivors.size() <= 1 && TopLevelWindows("TForm1").size() == 1;
        },
        60000));
    ASSERT_EQ(survivors.size(), 1u);
    for (auto& p : started) {
        if (p.get() == survivors.front()) continue;
        DWORD code = 1234;
        EXPECT_TRUE(p->WaitForExit(0, code) && code == 0) << code;
    }
    // The survivor is a whole instance: in the tray with the hot key.
    EXPECT_TRUE(WaitFor([] { return HotKeyRegistered(kCtrlE); }));
    EXPECT_FALSE(HotKeyFreeForOthers(kCtrlE));
    for (HWND w : TopLevelWindows("TPUtilWindow", survivors.front()->Id())) ::PostMessageA(w, WM_COMMAND, 6, 0);
    EXPECT_TRUE(EndsWithCodeZero(*survivors.front()));
    ForgetSettings();
}

}  // namespace
