// A start that fails: the program shows why, and a launcher or a script that
// started it is told by its exit code.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "program.h"
#include "win32/scoped.h"

namespace {

using namespace zym::test;

// While it lives, the windows of one class cannot be made in a process
// started from this one: a hook for the whole desktop (its library is loaded
// into every process that makes a window) and the class named in the
// environment that the program inherits.
class RefusedWindowClass {
public:
    explicit RefusedWindowClass(const char* windowClass) {
        ::SetEnvironmentVariableA("ZYM_REFUSE_WINDOW_CLASS", windowClass);
        library_.reset(::LoadLibraryA(WindowsPath(ZYM_REFUSE_WINDOW_HOOK_DLL).c_str()));
        const auto hook = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void (*)()>(::GetProcAddress(library_.get(), "RefuseWindowHook")));
        if (hook) hook_ = ::SetWindowsHookExA(WH_CBT, hook, library_.get(), 0);
    }
    ~RefusedWindowClass() {
        if (hook_) ::UnhookWindowsHookEx(hook_);
        ::SetEnvironmentVariableA("ZYM_REFUSE_WINDOW_CLASS", nullptr);
    }
    RefusedWindowClass(const RefusedWindowClass&) = delete;
    RefusedWindowClass& operator=(const RefusedWindowClass&) = delete;
    bool Set() const { return hook_ != nullptr; }

private:
    zym::ScopedModule library_;
    HHOOK hook_ = nullptr;
};

TEST(FailedStart, ShowsTheErrorBoxAndEndsWithANonZeroExitCode) {
    ForgetSettings();
    // The program's first window (nothing made yet) and its last form (three
    // made before it, and the tray icon added).
    for (const char* windowClass : {"TApplication", "TForm4"}) {
        SCOPED_TRACE(windowClass);
        RefusedWindowClass refused(windowClass);
        ASSERT_TRUE(refused.Set()) << "the hook could not be set";
        ChildProcess program(ProgramCommand());
        // A start may take long on a loaded machine; the box comes at its end.
        ASSERT_TRUE(WaitFor([&] { return !NoErrorBoxShows(program.Id()) || !program.Running(); }, kStartTimeoutMs));
        ErrorBox seen;
        ASSERT_TRUE(CloseErrorBox(program.Id(), seen)) << "no error box";
        EXPECT_EQ(seen.caption, "Zimbrelym8");
        EXPECT_EQ(seen.text, "Cannot create window.");
        DWORD code = 0;
        ASSERT_TRUE(program.WaitForExit(kStartTimeoutMs, code)) << "the program did not end after its box";
        EXPECT_NE(code, 0u);
    }
    // Nothing of the failed starts stays in the way of the next one.
    Program next;
    ASSERT_TRUE(next.Up());
    EXPECT_TRUE(next.WaitForSettingsWindow());
    EXPECT_TRUE(next.Exit());
    ForgetSettings();
}

}  // namespace
