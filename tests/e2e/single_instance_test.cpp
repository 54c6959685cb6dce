// One running instance: the real program, started and ended from outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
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

// A window of the menu command window's class in this program, noting each
// command that reaches it from outside: whether it was sent (its sender
// waiting for the answer) and what `onCommand`, run as it came, said.
// Every command sent or posted to it so far has been noted once a message it
// posts itself has come through (CaughtUp): this thread takes what was sent
// to it before anything posted, and what was posted in order.
class UtilWindow {
public:
    struct Command {
        bool sent;
        bool said;
    };
    explicit UtilWindow(std::function<bool()> onCommand = [] { return false; }) : onCommand_(std::move(onCommand)) {
        static const ATOM windowClass = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &Proc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.lpszClassName = "TPUtilWindow";
            return ::RegisterClassA(&wc);
        }();
        window_ = ::CreateWindowExA(WS_EX_TOOLWINDOW, MAKEINTATOM(windowClass), "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~UtilWindow() { ::DestroyWindow(window_); }
    UtilWindow(const UtilWindow&) = delete;
    UtilWindow& operator=(const UtilWindow&) = delete;
    HWND Handle() const { return window_; }
    const std::vector<Command>& Commands() const { return commands_; }
    bool CaughtUp() {
        const int before = marks_;
        return ::PostMessageA(window_, kMark, 0, 0) && WaitFor([&] { return marks_ > before; });
    }

private:
    static constexpr UINT kMark = WM_APP + 7;
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<UtilWindow*>(::GetWindowLongPtrA(w, GWLP_USERDATA));
        if (self && m == WM_COMMAND) {
            const bool sent = ::InSendMessage() != FALSE;
            self->commands_.push_back({sent, self->onCommand_()});
            return 0;
        }
        if (self && m == kMark) ++self->marks_;
        return ::DefWindowProcA(w, m, wp, lp);
    }
    std::function<bool()> onCommand_;
    std::vector<Command> commands_;
    int marks_ = 0;
    HWND window_ = nullptr;
};

// A hidden main window of the running instance's class and title in this
// program: later starts count this program as a running instance too.
class InstanceLookalike {
public:
    InstanceLookalike() {
        static const ATOM windowClass = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &::DefWindowProcA;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.lpszClassName = "TForm1";
            return ::RegisterClassA(&wc);
        }();
        window_ = ::CreateWindowExA(0, MAKEINTATOM(windowClass), "Zimbrel YM8", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    ~InstanceLookalike() { ::DestroyWindow(window_); }
    InstanceLookalike(const InstanceLookalike&) = delete;
    InstanceLookalike& operator=(const InstanceLookalike&) = delete;

private:
    HWND window_ = nullptr;
};

// A start ends as slowly as it begins on a loaded machine: the wait allows as
// long as a start may take.
bool EndsWithCodeZero(ChildProcess& process) {
    DWORD code = 1234;
    return process.WaitForExit(zym::test::kStartTimeoutMs, code) && code == 0;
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

// Each test starts from no settings (a first start unless it stores some)
// and leaves none behind.
class SingleInstance : public zym::test::FreshSettingsTest<> {
protected:
    SingleInstance() : FreshSettingsTest({zym::test::kCtrlE}) {}
};

// Later starts beside a running instance in the tray (a later start itself).
struct LaterStart {
    const char* situation;
    int starts;
    // A second download of the program is often saved under another name.
    bool renamed;
};

void PrintTo(const LaterStart& c, std::ostream* out) { *out << c.situation; }

class LaterStarts : public zym::test::FreshSettingsTest<::testing::TestWithParam<LaterStart>> {
protected:
    LaterStarts() : FreshSettingsTest({zym::test::kCtrlE}) {}
    void TearDown() override {
        ::DeleteFileA(Renamed().c_str());
        FreshSettingsTest::TearDown();
    }
    static std::string Renamed() {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        return std::string(folder) + "ZimbrelYM8 (1).exe";
    }
};

TEST_P(LaterStarts, SignalTheRunningInstanceWhichShowsItsSettingsInFrontAndEndAtOnce) {
    using namespace zym::test;
    const LaterStart& c = GetParam();
    if (c.renamed) {
        ASSERT_TRUE(::CopyFileA(WindowsPath(ZYM_PROGRAM_EXE).c_str(), Renamed().c_str(), FALSE));
    }
    StoreLaterStartSettings();
    UtilWindow unrelated;
    RunningProgram first;
    ASSERT_TRUE(first.WaitUntilInTray());
    HWND main = first.MainWindow();

    for (int start = 1; start <= c.starts; ++start) {
        SCOPED_TRACE(start);
        ::ShowWindow(main, SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));
        ChildProcess later(c.renamed ? "\"" + Renamed() + "\"" : ProgramCommand());
        EXPECT_TRUE(EndsWithCodeZero(later));
        // The running instance ran its "Optiuni" command: the settings window
        // shows, in front. The later start hands its right to the foreground
        // over (Wine does not enforce the foreground lock, so here this shows
        // the window in front, not that the hand-over was needed).
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
        EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }));
        EXPECT_TRUE(first.Process().Running());
        // The later start created no window of its own.
        EXPECT_EQ(TopLevelWindows("TForm1").size(), 1u);
        EXPECT_EQ(TopLevelWindows("TApplication").size(), 1u);
    }
    // Every later start has gone through the windows and ended: what it told
    // this one has come.
    ASSERT_TRUE(unrelated.CaughtUp());
    EXPECT_TRUE(unrelated.Commands().empty()) << "another program's window got the signal";
}

INSTANTIATE_TEST_SUITE_P(Starts, LaterStarts,
                         ::testing::Values(LaterStart{"two later starts", 2, false},
                                           LaterStart{"a renamed copy", 1, true}));

// An instance that answers no message for a while (copying the program, say)
// is still found by a later start, which waits in its signal for it to answer.
// Watched from this program, made to look like a running instance as well (a
// main window of the instance's class and title): a later start signals every
// running instance's menu command windows, in the order the system lists
// them. The first window here is listed before the busy instance's, the last
// after them. The first shows that the later start has come to its signal,
// and makes the instance busy right then, as it answers (for less than the
// 5 s after which the system counts a window as hung, and gives up on it at
// once); the last, reached only once the later start has moved on, sees
// whether the busy instance had already answered: its settings window up.
TEST_F(SingleInstance, ALaterStartWaitsForABusyInstanceToAnswerItsSignal) {
    using namespace zym::test;
    StoreLaterStartSettings();
    HWND main = nullptr;
    UtilWindow last([&] { return ::IsWindowVisible(main) != FALSE; });
    RunningProgram first;
    ASSERT_TRUE(first.WaitUntilInTray());
    main = first.MainWindow();
    std::optional<HeldThread> busy;
    UtilWindow firstHere([&] {
        // The instance has just answered, then it is held.
        DWORD_PTR result = 0;
        return ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) &&
               busy.emplace(main).Held();
    });
    const InstanceLookalike lookalike;

    // The order the later start finds them in.
    const std::vector<HWND> listed = TopLevelWindows("TPUtilWindow");
    const auto at = [&](HWND w) { return std::find(listed.begin(), listed.end(), w) - listed.begin(); };
    for (HWND instance : TopLevelWindows("TPUtilWindow", first.Process().Id())) {
        ASSERT_LT(at(firstHere.Handle()), at(instance));
        ASSERT_LT(at(instance), at(last.Handle()));
    }

    ChildProcess later(ProgramCommand());
    ASSERT_TRUE(WaitFor([&] { return !firstHere.Commands().empty(); }, kStartTimeoutMs))
        << "the later start never came to its signal";
    ASSERT_TRUE(firstHere.Commands().front().said) << "the instance could not be held";
    // Busy a moment longer: a later start that goes on without waiting for
    // its answer reaches the last window now.
    WaitFor([&] { return !last.Commands().empty(); }, 1000);
    busy->Release();

    EXPECT_TRUE(EndsWithCodeZero(later));
    ASSERT_EQ(last.Commands().size(), 1u) << "the later start did not go on to the last instance";
    EXPECT_TRUE(last.Commands().front().sent);
    EXPECT_TRUE(last.Commands().front().said) << "the later start went on before the busy instance had answered";
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_EQ(TopLevelWindows("TForm1", first.Process().Id()).size(), 1u);
    EXPECT_EQ(TopLevelWindows("TForm1", later.Id()).size(), 0u);
}

// Ending the program while its windows are up runs none of their handlers:
// had the settings window's activation run when the active palette went, it
// would have stored the default hot key again.
TEST_F(SingleInstance, EndingWithSeveralWindowsUpRunsNoHandlerOnTheWayOut) {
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
    program.SendCommand(1);
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(main); }));
    program.SendCommand(1);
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

TEST_F(SingleInstance, EveryWayOfEndingEndsWithCodeZeroAndFreesTheInstance) {
    const struct {
        const char* way;
        void (*end)(DWORD processId, HWND main);
    } ways[] = {
        {"close to the main window", [](DWORD, HWND main) { ::PostMessageA(main, WM_CLOSE, 0, 0); }},
        {"close to the application window",
         [](DWORD pid, HWND) { ::PostMessageA(TopLevelWindows("TApplication", pid).front(), WM_CLOSE, 0, 0); }},
        {"end of the logon session",
         [](DWORD pid, HWND) { ::PostMessageA(TopLevelWindows("TApplication", pid).front(), WM_ENDSESSION, TRUE, 0); }},
        {"the tray menu's exit command", [](DWORD pid, HWND) { zym::test::PostMenuCommand(pid, 6); }},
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

TEST_F(SingleInstance, QuickStartsBesideARunningInstanceEndWithZeroAndOnlyShowItsSettingsWindow) {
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

TEST_F(SingleInstance, QuickStartsWithNoneRunningLeaveExactlyOneInstance) {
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
    PostMenuCommand(survivors.front()->Id(), 6);
    EXPECT_TRUE(EndsWithCodeZero(*survivors.front()));
    ForgetSettings();
}

}  // namespace
