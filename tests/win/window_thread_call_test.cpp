// Calls run on a window's own thread for other threads (a screen reader's
// calls come on any): a call that the window's thread began before its caller
// stopped waiting is the caller's, result and outputs; one it had not begun
// never runs; and a call that runs long holds up no call to another window.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "win32/window_thread_call.h"
#include "win_test_support.h"

namespace {

using zym::test::WaitFor;

constexpr UINT kMarker = WM_APP + 50;  // posted behind what was sent before it

// A window on a thread of its own that runs the calls brought to it; its
// thread can be held (not reading its messages) until let go.
class CallWindow {
public:
    CallWindow()
        : thread_([this] {
              WNDCLASSA wc{};
              wc.lpfnWndProc = &CallWindow::Proc;
              wc.hInstance = ::GetModuleHandleA(nullptr);
              wc.lpszClassName = "ZymWindowThreadCallTest";
              ::RegisterClassA(&wc);
              HWND window = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                              wc.hInstance, nullptr);
              ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
              window_ = window;
              MSG msg;
              while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
                  if (msg.message == WM_APP) {
                      ::SetEvent(held_);
                      ::WaitForSingleObject(letGo_, INFINITE);
                      continue;
                  }
                  ::DispatchMessageA(&msg);
              }
              ::DestroyWindow(window);
          }) {
        WaitFor([this] { return window_.load() != nullptr; });
    }
    ~CallWindow() {
        ::SetEvent(letGo_);
        ::PostMessageA(window_, WM_QUIT, 0, 0);
        thread_.Join();
        ::CloseHandle(letGo_);
        ::CloseHandle(held_);
    }
    CallWindow(const CallWindow&) = delete;
    CallWindow& operator=(const CallWindow&) = delete;

    HWND Window() const { return window_; }
    // Its thread stops reading messages until LetGo; true once it has.
    bool Hold() {
        ::PostMessageA(window_, WM_APP, 0, 0);
        return ::WaitForSingleObject(held_, 10000) == WAIT_OBJECT_0;
    }
    void LetGo() { ::SetEvent(letGo_); }
    // Everything sent or posted to it before has been handled.
    bool Flushed() {
        const int before = markers_;
        ::PostMessageA(window_, kMarker, 0, 0);
        return WaitFor([&] { return markers_ > before; }, 10000);
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CallWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == zym::kWindowThreadCallMessage) return zym::RunWindowThreadCall(wParam, lParam);
        if (message == kMarker && self) ++self->markers_;
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    std::atomic<HWND> window_{nullptr};
    std::atomic<int> markers_{0};
    HANDLE letGo_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE held_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    zym::test::Thread thread_;
};

TEST(WindowThreadCall, ACallThatOutlastsItsCallersWaitIsStillTheCallersResultAndOutputs) {
    CallWindow window;
    constexpr UINT kWaitMs = 2000;
    const DWORD sent = ::GetTickCount();
    int output = 0;
    // The window's thread takes the call at once and works past the wait.
    const HRESULT result = zym::CallOnWindowThread(
        window.Window(),
        [&] {
            WaitFor([&] { return ::GetTickCount() - sent >= 2 * kWaitMs; });
            output = 42;
            return S_FALSE;
        },
        kWaitMs);
    EXPECT_GE(::GetTickCount() - sent, 2 * kWaitMs) << "the call did not outlast the wait";
    EXPECT_EQ(result, S_FALSE) << std::hex << result;
    EXPECT_EQ(output, 42);
}

TEST(WindowThreadCall, ACallItsWindowsThreadHadNotTakenWhenTheWaitEndedNeverRuns) {
    CallWindow window;
    ASSERT_TRUE(window.Hold());
    std::atomic<bool> ran{false};
    const HRESULT result = zym::CallOnWindowThread(
        window.Window(),
        [&] {
            ran = true;
            return S_OK;
        },
        300);
    EXPECT_EQ(result, RPC_E_SERVERCALL_RETRYLATER) << std::hex << result;
    // Let go, the thread reads the message that came too late.
    window.LetGo();
    ASSERT_TRUE(window.Flushed());
    EXPECT_FALSE(ran);
}

TEST(WindowThreadCall, ACallThatRunsLongHoldsUpNoCallToAnotherWindow) {
    CallWindow slow, quick;
    std::atomic<bool> slowRunning{false};
    std::atomic<bool> quickAnswered{false};
    bool answeredWhileSlowRan = false;
    zym::test::Thread other([&] {
        WaitFor([&] { return slowRunning.load(); });
        quickAnswered = zym::CallOnWindowThread(quick.Window(), [] { return S_OK; }) == S_OK;
    });
    const HRESULT result = zym::CallOnWindowThread(
        slow.Window(),
        [&] {
            slowRunning = true;
            answeredWhileSlowRan = WaitFor([&] { return quickAnswered.load(); }, 10000);
            return S_OK;
        },
        30000);
    other.Join();
    EXPECT_EQ(result, S_OK) << std::hex << result;
    EXPECT_TRUE(answeredWhileSlowRan) << "the other call waited for the slow one";
    EXPECT_TRUE(quickAnswered);
}

}  // namespace
