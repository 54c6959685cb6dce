/*
 * Supplies what the tests need to run and watch other programs: waiting, threads, child processes,
 * window lookup, message boxes, coordinates and files. Nearly all waiting goes through WaitFor,
 * which polls a condition while still serving the calling thread's messages. ChatStandIn combines
 * the pieces: it starts a child process, learns its window from a log in a temporary file, and
 * later reads events from that same log. Before the first test, an environment registered during
 * static initialisation ends processes left by earlier runs.
 */
#include "win_test_support.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "win32/scoped.h"

namespace zym::test {

// Test programs see the screen as the program does: system-DPI aware, as its
// manifest makes it. Without this, a Wine or Windows that scales programs
// that are not DPI-aware would show them the program's windows scaled down.
[[maybe_unused]] const bool kDpiAware = ::SetProcessDPIAware() != FALSE;

namespace {

// A test ended at its time-out leaves what it started running on its desk
// (the program under any of its names, a chat stand-in, a loader), holding
// the hot key, the foreground or a shown palette for the tests after it:
// every test program ends them before its tests start. Only one test runs
// on a desk at a time, so none of them is another test's.
class EndLeftovers : public ::testing::Environment {
public:
    void SetUp() override {
        const ScopedFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
            // This test program is passed over before the name check, as its own name could match
            // a prefix.
            if (entry.th32ProcessID == ::GetCurrentProcessId() || !Leftover(entry.szExeFile)) continue;
            // SYNCHRONIZE is needed for the wait below, which gives the process up to five seconds
            // to be gone before the tests start.
            const ScopedHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
            if (!process) continue;
            std::fprintf(stderr, "ending %s, left running by an earlier test\n", entry.szExeFile);
            ::TerminateProcess(process.get(), 1);
            ::WaitForSingleObject(process.get(), 5000);
        }
    }

private:
    static bool Leftover(const char* name) {
        // Only the beginning is compared, without regard to case, so a name matches with its
        // extension or any other ending.
        for (const char* ours : {"ZimbrelYM8", "Zym", "chat_standin", "bare_name_loader"})
            if (::_strnicmp(name, ours, std::strlen(ours)) == 0) return true;
        return false;
    }
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const kEndLeftovers = ::testing::AddGlobalTestEnvironment(new EndLeftovers);

}  // namespace

std::string WindowsPath(const std::string& path) {
    // Only a path from the Unix root changes: "/tmp/a" becomes "Z:\tmp\a", Z: being the drive Wine
    // maps to that root by default. Others pass through as they are.
    if (path.empty() || path[0] != '/') return path;
    std::string result = "Z:" + path;
    for (char& c : result)
        if (c == '/') c = '\\';
    return result;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        // The condition comes before the deadline, so it is checked at least once, even with a
        // time-out of 0, and once more after the last sleep.
        if (condition()) return true;
        if (::GetTickCount64() >= deadline) return false;
        MSG msg;
        // Windows of this thread must keep answering while it waits, or a program sending them
        // messages would block. The wait below ends early when new messages arrive, otherwise
        // after 20 ms.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

Thread::Thread(std::function<void()> work) : work_(std::move(work)) {
    // The new thread gets a pointer to this object and may run at once, so work_ has to be set
    // before, and the object must stay in place until Join.
    handle_ = ::CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    if (!handle_) throw std::runtime_error("cannot start a thread");
}

Thread::~Thread() { Join(); }

void Thread::Join() {
    if (!handle_) return;
    ::WaitForSingleObject(handle_, INFINITE);
    ::CloseHandle(handle_);
    // Cleared so that a second Join, such as the destructor's after an explicit one, does nothing.
    handle_ = nullptr;
}

DWORD WINAPI Thread::Run(void* self) {
    // An exception leaving the thread procedure would end the whole test program; here it becomes
    // a test failure.
    try {
        static_cast<Thread*>(self)->work_();
    } catch (...) {
        ADD_FAILURE() << "a test thread ended with an exception";
    }
    return 0;
}

ChildProcess::ChildProcess(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    // CreateProcessA takes a writable command line, so it gets a copy.
    std::string line = commandLine;
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
        throw std::runtime_error("cannot start (error " + std::to_string(::GetLastError()) + "): " + commandLine);
}

ChildProcess::~ChildProcess() {
    // Kill still uses the process handle, so it goes before the handles are closed.
    Kill();
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
}

bool ChildProcess::WaitForExit(DWORD timeoutMs, DWORD& exitCode) const {
    // On a time-out exitCode is left untouched. With a time-out of 0 this is a single check.
    if (!WaitFor([this] { return !Running(); }, timeoutMs)) return false;
    ::GetExitCodeProcess(info_.hProcess, &exitCode);
    return true;
}

// Asks the handle and not the exit code, since a running process reports STILL_ACTIVE, a number a
// program could also exit with.
bool ChildProcess::Running() const { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

void ChildProcess::Kill() {
    if (Running()) {
        ::TerminateProcess(info_.hProcess, 99);
        ::WaitForSingleObject(info_.hProcess, 5000);
    }
}

namespace {
struct Search {
    const char* className;
    DWORD processId;
    std::vector<HWND> found;
};
BOOL CALLBACK Collect(HWND window, LPARAM context) {
    auto& s = *reinterpret_cast<Search*>(context);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    // A null class name matches every class, and process 0 every process.
    if ((!s.className || ClassOf(window) == s.className) && (s.processId == 0 || pid == s.processId))
        s.found.push_back(window);
    return TRUE;
}

bool Above(HWND window, HWND other) {
    // Walks down the z-order from the window, so a window does not count as above itself.
    for (HWND below = ::GetWindow(window, GW_HWNDNEXT); below; below = ::GetWindow(below, GW_HWNDNEXT))
        if (below == other) return true;
    return false;
}
}  // namespace

bool SettlesAbove(HWND window, HWND other, DWORD timeoutMs) {
    return WaitFor([&] { return Above(window, other); }, timeoutMs);
}

std::vector<HWND> TopLevelWindows(const char* className, DWORD processId) {
    Search s{className, processId, {}};
    ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    const int n = ::GetClassNameA(window, name, sizeof(name));
    return std::string(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    DWORD_PTR n = 0;
    ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerTimeoutMs, &n);
    return text;
}

ErrorBox ReadBox(HWND box) {
    // GetWindowText reads another program's caption without a message.
    const auto caption = [](HWND window) {
        char text[1024] = {};
        ::GetWindowTextA(window, text, sizeof(text));
        return std::string(text);
    };
    // The message is the caption of the child with id 0xFFFF; a dialog without one gives an empty
    // text, which ShowingBoxes leaves out.
    return {caption(box), caption(::GetDlgItem(box, 0xFFFF)), box, ::GetWindow(box, GW_OWNER)};
}

std::vector<ErrorBox> ShowingBoxes(DWORD processId) {
    std::vector<ErrorBox> boxes;
    for (HWND box : TopLevelWindows("#32770", processId)) {
        if (!::IsWindowVisible(box)) continue;
        ErrorBox read = ReadBox(box);
        if (!read.text.empty()) boxes.push_back(std::move(read));
    }
    return boxes;
}

bool NoErrorBoxShows(DWORD processId) {
    // Stricter than ShowingBoxes: a visible dialog counts here even when no text can be read from
    // it.
    for (HWND box : TopLevelWindows("#32770", processId))
        if (::IsWindowVisible(box)) return false;
    return true;
}

bool CloseBoxes(DWORD processId) {
    // Posted, not sent, so that a busy program cannot block the caller; the wait then sees whether
    // the boxes went.
    for (HWND box : TopLevelWindows("#32770", processId)) ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    return WaitFor([&] { return NoErrorBoxShows(processId); });
}

bool CloseErrorBox(DWORD processId, ErrorBox& seen) {
    // Seen is filled only once a box with text shows. False means either that none came or that it
    // stayed open after the OK.
    if (!WaitFor([&] {
            const auto boxes = ShowingBoxes(processId);
            if (boxes.empty()) return false;
            seen = boxes.front();
            return true;
        }))
        return false;
    ::PostMessageA(seen.box, WM_COMMAND, IDOK, 0);
    return WaitFor([&] { return !::IsWindow(seen.box); });
}

RECT Scaled(int left, int top, int width, int height) {
    // The edges are scaled, not the size, so that neighbours still meet. At 144 DPI, left 1 and
    // width 1 give edges 2 and 3, a width of 1, where scaling the width itself would give 2.
    return {Scale(left), Scale(top), Scale(left + width), Scale(top + height)};
}

RECT PlaceOnForm(HWND control, HWND form) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT InWindow(HWND window, RECT client) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    // Measured from the outer frame's corner, as in a Screenshot of the window. With the frame at
    // (100, 50) and the client area at (108, 80), client point (10, 10) is (118, 90) on screen and
    // (18, 40) here.
    const RECT screen = OnScreen(window, client);
    return {screen.left - frame.left, screen.top - frame.top, screen.right - frame.left, screen.bottom - frame.top};
}

RECT OnScreen(HWND window, RECT client) {
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

int Dpi() {
    const WindowDc screen(nullptr);
    return ::GetDeviceCaps(screen.dc(), LOGPIXELSY);
}

int Scale(int pixels) { return ::MulDiv(pixels, Dpi(), 96); }

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // GetFocus knows only the calling thread's focus, so the thread that owns the window is asked
    // about instead.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

TempFile::TempFile(const char* prefix) {
    char folder[MAX_PATH] = {};
    char file[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    ::GetTempFileNameA(folder, prefix, 0, file);
    // With 0 as its number, GetTempFileNameA picks a free name and creates the file, so it exists,
    // empty, until the destructor deletes it.
    path_ = file;
}

TempFile::~TempFile() { ::DeleteFileA(path_.c_str()); }

// A file that cannot be opened reads as empty, so callers can poll a log before anything is in it.
std::string TempFile::Read() const { return ReadWholeFile(path_).value_or(""); }

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string content;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) content.append(buffer, n);
    std::fclose(f);
    return content;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
}

// The command line uses the log's path, so log_ has to be declared ahead of process_, members
// being initialised in the order of declaration.
ChatStandIn::ChatStandIn(const std::string& options)
    : log_("chat"), process_("\"" + WindowsPath(ZYM_STANDIN_EXE) + "\" --log \"" + log_.Path() + "\" " + options) {
    WaitFor(
        [this] {
            const std::string text = log_.Read();
            unsigned long long handle = 0;
            // Until the ready line gives the handle and both sizes, the wait goes on only while
            // the process runs; one that ended early stops it at once, with window_ unset, and the
            // error below tells which case it was.
            if (std::sscanf(text.c_str(), "ready %llx %ldx%ld", &handle, &ownPaneSize_.cx, &ownPaneSize_.cy) != 3)
                return !process_.Running();
            window_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle));
            return true;
        },
        kStartTimeoutMs);
    if (!window_) {
        DWORD code = 0;
        const bool ended = process_.WaitForExit(0, code);
        throw std::runtime_error("the chat stand-in did not come up (" +
                                 (ended ? "it ended with exit code " + std::to_string(code) : std::string("still starting")) +
                                 "; its log: \"" + log_.Read() + "\")");
    }
}

std::vector<std::string> ChatStandIn::Events() const {
    std::vector<std::string> events;
    // The log is read afresh from its start, so the list holds all events so far, not just those
    // since the last call.
    std::istringstream lines(log_.Read());
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("ready", 0) != 0 && !line.empty()) events.push_back(line);
    return events;
}

std::vector<std::string> ChatStandIn::CharEvents(std::string_view code) {
    std::vector<std::string> events;
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 gives "char 233", not a
    // negative number.
    for (char c : code) events.push_back("char " + std::to_string(static_cast<unsigned char>(c)));
    return events;
}

bool ChatStandIn::WaitForEvents(std::size_t count, DWORD timeoutMs) const {
    return WaitFor([&] { return Events().size() >= count; }, timeoutMs);
}

}  // namespace zym::test
