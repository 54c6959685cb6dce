#pragma once
// Helpers for the tests that run under Windows (or Wine): child processes,
// waiting for conditions, window searches and the chat stand-in.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zym::test {

// "/unix/path" as Wine sees it ("Z:\unix\path"); Windows paths pass unchanged.
std::string WindowsPath(const std::string& path);

// Waits until the condition holds, pumping this thread's messages; false on timeout.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// std::thread and std::mutex for the tests: the win32 thread model that the
// program is built with has neither in GCC 12.
// A thread running `work`, joined when the object goes.
class Thread {
public:
    explicit Thread(std::function<void()> work);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    void Join();

private:
    static DWORD WINAPI Run(void* self);
    std::function<void()> work_;
    HANDLE handle_ = nullptr;
};

// A lock for std::lock_guard.
class Mutex {
public:
    Mutex() { ::InitializeCriticalSection(&section_); }
    ~Mutex() { ::DeleteCriticalSection(&section_); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock() { ::EnterCriticalSection(&section_); }
    void unlock() { ::LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// How long a program started under Wine may take to show its first windows:
// on a loaded machine (disk and processes busy) a start has taken over 10 s.
inline constexpr DWORD kStartTimeoutMs = 60000;
// How long a program that is not hung may take to answer a message: on a
// loaded machine, and on the 32-bit runner, seconds. Reads of a control's
// state wait that long without SMTO_ABORTIFHUNG: a program the emulated
// runner has kept from its queue for 5 s counts as hung to Wine, and the read
// then came back at once with 0 (a hot-key field read empty under load).
inline constexpr DWORD kAnswerTimeoutMs = 30000;

// A child process, ended when the object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::string& commandLine);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Process() const { return info_.hProcess; }
    // True when it ended within the time; its exit code in exitCode.
    bool WaitForExit(DWORD timeoutMs, DWORD& exitCode) const;
    bool Running() const;
    void Kill();

private:
    PROCESS_INFORMATION info_{};
};

// Top-level windows of a class (any class for nullptr), optionally only those
// of one process.
std::vector<HWND> TopLevelWindows(const char* className, DWORD processId = 0);
// Whether a top-level window lies above another in the window order, read
// again for a moment while it is not: Wine's window order can lag a new
// window's painting (the screen already showing it in front). A window that
// stays beneath gives false.
bool SettlesAbove(HWND window, HWND other, DWORD timeoutMs = 5000);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);
// The screen's pixels per inch (96 at 100 %), and a length of the 96-DPI
// layout at it, as the program scales (MulDiv).
int Dpi();
int Scale(int pixels);
// A place of the 96-DPI layout at the screen's pixels per inch, scaled by
// its edges.
RECT Scaled(int left, int top, int width, int height);
// A control's place on its form's client area.
RECT PlaceOnForm(HWND control, HWND form);
// A rectangle of a window's client area in the window's own coordinates (its
// top-left corner 0, 0), as a screenshot of the window (Screenshot::Of) holds it.
RECT InWindow(HWND window, RECT client);
// A rectangle of a window's client area on the screen.
RECT OnScreen(HWND window, RECT client);
// The window with the keyboard focus in the thread of a window; nothing when
// the thread is gone.
HWND FocusOf(HWND window);

// A message box as the user sees it, read from what its windows hold rather
// than by asking them: a thread that has not read its messages for 5 s (a
// program busy starting on a loaded machine, until the box's own loop runs)
// counts as hung, and a bounded message to it fails at once. The text is
// empty while the box is still being filled in.
struct ErrorBox {
    std::string caption;
    std::string text;
    HWND box = nullptr;
    HWND owner = nullptr;
};
ErrorBox ReadBox(HWND box);
// The message boxes of a process on the screen, filled in.
std::vector<ErrorBox> ShowingBoxes(DWORD processId);
// No message box of the process shows.
bool NoErrorBoxShows(DWORD processId);
// Presses OK on every message box of the process; true once none shows.
bool CloseBoxes(DWORD processId);
// Waits for the process's message box, tells what it said and closes it.
bool CloseErrorBox(DWORD processId, ErrorBox& seen);

// A file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Creates or replaces a file with the given bytes.
void WriteWholeFile(const std::string& path, const std::string& content);

// A temporary file path that is removed when the object goes.
class TempFile {
public:
    explicit TempFile(const char* prefix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }
    std::string Read() const;

private:
    std::string path_;
};

// The chat stand-in, started with the given options and waited for.
class ChatStandIn {
public:
    explicit ChatStandIn(const std::string& options = {});
    HWND Window() const { return window_; }
    // The pane's client size when the stand-in came up, in its own pixels.
    SIZE OwnPaneSize() const { return ownPaneSize_; }
    // Lines logged after "ready": "char N", "press", "stall-end".
    std::vector<std::string> Events() const;
    bool WaitForEvents(std::size_t count, DWORD timeoutMs = 10000) const;
    // The events that typing a code logs: "char N" per character.
    static std::vector<std::string> CharEvents(std::string_view code);
    ChildProcess& Process() { return process_; }

private:
    TempFile log_;
    ChildProcess process_;
    HWND window_ = nullptr;
    SIZE ownPaneSize_{};
};

}  // namespace zym::test
