// The paths a user feels, measured on the real program against a minimal
// Win32 program doing the same (baseline_tray.cpp), in one run, the two
// alternating (baseline, program, baseline, program, ...):
//
//   1. start to ready: CreateProcess until the hot key is registered and (for
//      the program, on a later start) the settings window has hidden itself;
//   2. hot key to palette on screen: the injected key press until the window
//      is visible and its pixels on the screen are those of a painted window;
//   3. click to characters delivered: the injected click until the chat
//      stand-in has logged the four characters of "**==" (and the send press
//      when the check box is ticked);
//   4. footprint: working set, handles, GDI and USER objects after start,
//      before and after a soak of hot-key presses and emoticon clicks;
//   6. idle: CPU time over idle seconds (GetProcessTimes).
// Each timed figure is the median of the per-round ratios program/baseline,
// beside the medians of the raw times. Measures only; nothing fails on a figure.
//
//   program_bench.exe --out FILE [--rounds N] [--soak-keys K] [--soak-clicks C]
//                     [--idle-seconds S] [--idle-rounds R]
//   program_bench.exe --trace FILE [--rounds N]
//   (either with --program EXE: another build of the program)
//                     each subject alone: its start and N palette shows, with
//                     the steps and messages in between (see TraceRun)

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenshot.h"
#include "win_input.h"

namespace {

constexpr const char* kSettingsKey = "Software\\ZimbrelYM8";
constexpr const char* kInstanceMutex = "AppInstanceMutex";
constexpr WPARAM kExitCommand = 6;
constexpr double kTimeoutMs = 30000;
constexpr unsigned kProgramKey = 'E';
constexpr unsigned kBaselineKey = 'Q';  // the two run side by side in figures 2 to 6
// "**==" on the palette: SpeedButton2, 34 x 20 at (42, 8).
constexpr POINT kPaletteButtonCentre{42 + 17, 8 + 10};
constexpr const char* kCodeEvents[] = {"char 42", "char 42", "char 61", "char 61"};

std::string WindowsPath(std::string path) {
    if (path.empty() || path[0] != '/') return path;
    path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMs;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "program_bench: %s\n", what);
    std::fflush(stderr);
    std::exit(1);
}

// Polls until the condition holds; false after the time-out.
bool Await(const std::function<bool()>& condition, double timeoutMs = kTimeoutMs) {
    const double start = NowMs();
    while (!condition()) {
        if (NowMs() - start > timeoutMs) return false;
        ::Sleep(1);
    }
    return true;
}

void ForgetAtom(const std::string& name) {
    while (const ATOM atom = ::GlobalFindAtomA(name.c_str())) ::GlobalDeleteAtom(atom);
}

std::vector<HWND> WindowsOf(const char* className, DWORD processId) {
    std::vector<HWND> found;
    HWND window = nullptr;
    while ((window = ::FindWindowExA(nullptr, window, className, nullptr)) != nullptr) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        if (pid == processId) found.push_back(window);
    }
    return found;
}

// Wine's shell keeps the tooltip window of every tray icon it was ever given
// (hidden, after the icon has gone): one more top-level window on the desktop
// for each start of a subject, and every start slower than the one before.
// Closed between starts, so that each start meets the same desktop.
void CloseShellTooltipsLeftOver() {
    const HWND tray = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return;
    DWORD shell = 0;
    ::GetWindowThreadProcessId(tray, &shell);
    const std::vector<HWND> left = WindowsOf(TOOLTIPS_CLASSA, shell);
    for (HWND tooltip : left)
        if (!::IsWindowVisible(tooltip)) ::PostMessageA(tooltip, WM_CLOSE, 0, 0);
    Await([&] {
        for (HWND tooltip : left)
            if (::IsWindow(tooltip) && !::IsWindowVisible(tooltip)) return false;
        return true;
    });
}

HWND WindowOf(const char* className, DWORD processId) {
    const auto all = WindowsOf(className, processId);
    return all.size() == 1 ? all.front() : nullptr;
}

struct ChildSearch {
    const char* captionStart;
    HWND found;
};
BOOL CALLBACK FindChild(HWND child, LPARAM context) {
    auto& s = *reinterpret_cast<ChildSearch*>(context);
    char text[128] = {};
    ::GetWindowTextA(child, text, sizeof(text));
    if (std::strncmp(text, s.captionStart, std::strlen(s.captionStart)) == 0) {
        s.found = child;
        return FALSE;
    }
    return TRUE;
}
HWND ChildWithCaption(HWND parent, const char* captionStart) {
    ChildSearch search{captionStart, nullptr};
    ::EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Child {
public:
    explicit Child(const std::string& command) {
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        std::string line = command;
        ok_ = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_) !=
              FALSE;
    }
    ~Child() {
        if (!ok_) return;
        if (Running()) {
            ::TerminateProcess(info_.hProcess, 99);
            ::WaitForSingleObject(info_.hProcess, 5000);
        }
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return ok_; }
    HANDLE Handle() const { return info_.hProcess; }
    DWORD Id() const { return info_.dwProcessId; }
    bool Running() const { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    bool EndsCleanly(DWORD timeoutMs) const {
        if (::WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
        DWORD code = 1;
        return ::GetExitCodeProcess(info_.hProcess, &code) && code == 0;
    }

private:
    PROCESS_INFORMATION info_{};
    bool ok_ = false;
};

// The program's settings hold a stored hot key (a later start) for the run,
// and are put back as they were afterwards.
class StoredSettings {
public:
    StoredSettings() {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            keyExisted_ = true;
            char text[256] = {};
            DWORD size = sizeof(text) - 1;
            DWORD type = 0;
            if (::RegQueryValueExA(key, "HotKey", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                    ERROR_SUCCESS &&
                type == REG_SZ) {
                valueExisted_ = true;
                oldText_ = text;
            }
            ::RegCloseKey(key);
        }
        ok_ = Write("Ctrl+E");
    }
    ~StoredSettings() {
        if (!keyExisted_) {
            ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSettingsKey);
        } else if (valueExisted_) {
            Write(oldText_);
        } else {
            HKEY key = nullptr;
            if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                ::RegDeleteValueA(key, "HotKey");
                ::RegCloseKey(key);
            }
        }
    }
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    bool Ok() const { return ok_; }

private:
    static bool Write(const std::string& text) {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = ::RegSetValueExA(key, "HotKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
        ::RegCloseKey(key);
        return ok;
    }

    bool keyExisted_ = false;
    bool valueExisted_ = false;
    bool ok_ = false;
    std::string oldText_;
};

std::string AtomName(const char* prefix, unsigned key) { return prefix + std::to_string(0x4000u | key); }

// One of the two programs measured: how to start it, when it is ready, where
// its palette is, and how to end it.
struct Subject {
    const char* name;
    std::string exe;
    bool isProgram;

    std::string Command(unsigned key) const {
        std::string command = "\"" + exe + "\"";
        if (!isProgram) command += std::string(" --key ") + static_cast<char>(key);
        return command;
    }
    // Both name the hot key's atom as the program's hot-key manager does.
    std::string Atom(unsigned key) const { return AtomName("HotKeyManagerHotKey", key); }
    bool Ready(DWORD pid, unsigned key) const {
        if (!::GlobalFindAtomA(Atom(key).c_str())) return false;
        // The settings window shown once (centred) and hidden again; the program's menu's command window there.
        const HWND settings = WindowOf(isProgram ? "TForm1" : "ZymBaselineSettings", pid);
        if (!settings || ::IsWindowVisible(settings)) return false;
        if (isProgram && WindowsOf("TPUtilWindow", pid).empty()) return false;
        RECT r{};
        ::GetWindowRect(settings, &r);
        const int left = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(r.right - r.left)) / 2);
        const int top = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(r.bottom - r.top)) / 2);
        return r.left == left && r.top == top;
    }
    HWND Palette(DWORD pid) const { return WindowOf(isProgram ? "TForm2" : "ZymBaselinePopup", pid); }
    HWND CheckBox(DWORD pid) const { return ChildWithCaption(Palette(pid), isProgram ? "Trimite" : "Send"); }
    POINT ClickPoint(DWORD pid) const {
        if (!isProgram) return zym::test::CentreOf(ChildWithCaption(Palette(pid), "Type"));
        return zym::test::ScreenPoint(Palette(pid), kPaletteButtonCentre);
    }
    void End(DWORD pid) const {
        if (isProgram)
            for (HWND w : WindowsOf("TPUtilWindow", pid)) ::PostMessageA(w, WM_COMMAND, kExitCommand, 0);
        else
            for (HWND w : WindowsOf("ZymBaselineTray", pid)) ::PostMessageA(w, WM_CLOSE, 0, 0);
    }
};

// A started subject that has reached "ready"; ended cleanly when it goes.
class Running {
public:
    Running(const Subject& subject, unsigned key, double* startMs = nullptr) : subject_(subject), key_(key) {
        ForgetAtom(subject.Atom(key));  // a killed run may have left it
        const double start = NowMs();
        child_ = std::make_unique<Child>(subject.Command(key));
        if (!child_->Started()) Fail("cannot start a subject");
        if (!Await([&] { return subject.Ready(child_->Id(), key) || !child_->Running(); }) || !child_->Running()) {
            std::fprintf(stderr, "%s: not ready\n", subject.name);
            Fail("a subject did not get ready");
        }
        if (startMs) *startMs = NowMs() - start;
    }
    ~Running() {
        subject_.End(child_->Id());
        if (!child_->EndsCleanly(10000)) std::fprintf(stderr, "%s: did not end with exit code 0\n", subject_.name);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    DWORD Id() const { return child_->Id(); }
    HANDLE Handle() const { return child_->Handle(); }
    const Subject& Of() const { return subject_; }
    unsigned Key() const { return key_; }

private:
    const Subject& subject_;
    unsigned key_;
    std::unique_ptr<Child> child_;
};

// ---- input ----------------------------------------------------------------

void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

void WaitKeyState(WORD key, bool down) {
    Await([&] { return ((::GetAsyncKeyState(key) & 0x8000) != 0) == down; }, 5000);
}

void MoveMouse(POINT screen) {
    zym::test::InjectMouse(screen, 0);
    Await(
        [&] {
            POINT p{};
            ::GetCursorPos(&p);
            return std::abs(p.x - screen.x) <= 1 && std::abs(p.y - screen.y) <= 1;
        },
        5000);
}

// Ctrl down, then the letter down: the time starts with the letter.
double PressHotKey(unsigned key) {
    SendKey(VK_CONTROL, false);
    WaitKeyState(VK_CONTROL, true);
    const double t = NowMs();
    SendKey(static_cast<WORD>(key), false);
    return t;
}

void ReleaseHotKey(unsigned key) {
    SendKey(static_cast<WORD>(key), true);
    WaitKeyState(static_cast<WORD>(key), false);
    SendKey(VK_CONTROL, true);
    WaitKeyState(VK_CONTROL, false);
}

// ---- the screen -----------------------------------------------------------

// A copy of a screen rectangle, 32 bits per pixel.
class ScreenShot {
public:
    explicit ScreenShot(RECT r) : rect_(r), w_(r.right - r.left), h_(r.bottom - r.top) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w_;
        info.bmiHeader.biHeight = -h_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        screen_ = ::GetDC(nullptr);
        memory_ = ::CreateCompatibleDC(screen_);
        bitmap_ = ::CreateDIBSection(screen_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = ::SelectObject(memory_, bitmap_);
    }
    ~ScreenShot() {
        ::SelectObject(memory_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(memory_);
        ::ReleaseDC(nullptr, screen_);
    }
    ScreenShot(const ScreenShot&) = delete;
    ScreenShot& operator=(const ScreenShot&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    std::vector<DWORD> Take() {
        ::BitBlt(memory_, 0, 0, w_, h_, screen_, rect_.left, rect_.top, SRCCOPY);
        ::GdiFlush();
        return std::vector<DWORD>(bits_, bits_ + static_cast<std::size_t>(w_) * h_);
    }

private:
    RECT rect_;
    int w_, h_;
    HDC screen_ = nullptr, memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

double Matching(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += (a[i] & 0xffffff) == (b[i] & 0xffffff);
    return a.empty() ? 0 : static_cast<double>(same) / static_cast<double>(a.size());
}

// The share of a palette's pixels on the screen that must be as learnt for it
// to count as painted: a button drawn hot or a focus frame may differ.
constexpr double kPainted = 0.998;

// The palette of a running subject, shown by its hot key, with the picture
// it makes on the screen once painted (learnt at the first show).
class PaletteOnScreen {
public:
    explicit PaletteOnScreen(const Running& running) : running_(running) {}

    // Presses the hot key; the time until the palette is visible and (when
    // asked) painted as learnt.
    double Summon(bool painted = true) {
        MoveMouse({1000, 10});  // away from every window measured
        // Not before the system has handed the activation on from the window
        // hidden last (Wine: in the taking thread, late on a busy machine): a
        // hand-over after the show can put the taker's window over the palette
        // on the screen, though the palette stays topmost for the system.
        zym::test::WaitForSettledActivation();
        const double start = PressHotKey(running_.Key());
        keyAt_ = start;
        visibleAt_ = 0;
        double ms = 0, best = 0;
        const bool shown = Await([&] {
            const HWND palette = running_.Of().Palette(running_.Id());
            if (!palette || !::IsWindowVisible(palette)) return false;
            if (visibleAt_ == 0) visibleAt_ = NowMs();
            if (!shot_ || !painted) {
                ms = NowMs() - start;
                return true;
            }
            best = std::max(best, Matching(shot_->Take(), painted_));
            if (best < kPainted) return false;
            ms = NowMs() - start;
            return true;
        });
        ReleaseHotKey(running_.Key());
        if (!shown) {
            std::fprintf(stderr, "%s (at best %.1f %% of the picture as learnt): ", running_.Of().name, best * 100);
            SaveForALook();
            Fail("the palette did not show");
        }
        if (!shot_) Learn();
        return ms;
    }

    // Of the latest Summon: when the key went down and when the palette was first seen visible.
    double KeyAt() const { return keyAt_; }
    double VisibleAt() const { return visibleAt_; }

    void Dismiss() {
        const HWND palette = running_.Of().Palette(running_.Id());
        // The mouse off it first, so that a button under it is no longer drawn hot when it shows again.
        MoveMouse({1000, 10});
        Await([&] { return Matching(shot_->Take(), painted_) >= kPainted; }, 2000);
        ::PostMessageA(palette, WM_CLOSE, 0, 0);
        if (!Await([&] { return !::IsWindowVisible(palette); })) Fail("the palette did not hide");
        // Until the screen no longer shows it, so that the next show starts clean.
        if (!Await([&] { return Matching(shot_->Take(), painted_) < 0.9; }, 5000))
            Fail("the palette stays on the screen");
    }

private:
    // The picture learnt and the screen now, beside this program, for a person to compare.
    void SaveForALook() {
        if (!shot_) return;
        zym::test::Screenshot learnt, now;
        learnt.width = now.width = shot_->Width();
        learnt.height = now.height = shot_->Height();
        learnt.pixels = painted_;
        now.pixels = shot_->Take();
        learnt.SavePng(zym::test::BesideThisProgram("palette-learnt.png"));
        now.SavePng(zym::test::BesideThisProgram("palette-not-painted.png"));
    }

    // The painted picture: the screen under the window once it stops changing.
    void Learn() {
        RECT r{};
        ::GetWindowRect(running_.Of().Palette(running_.Id()), &r);
        shot_ = std::make_unique<ScreenShot>(r);
        std::vector<DWORD> last = shot_->Take();
        double stableSince = NowMs();
        while (NowMs() - stableSince < 300) {
            ::Sleep(20);
            std::vector<DWORD> now = shot_->Take();
            if (now != last) {
                last = std::move(now);
                stableSince = NowMs();
            }
        }
        painted_ = std::move(last);
    }

    const Running& running_;
    std::unique_ptr<ScreenShot> shot_;
    std::vector<DWORD> painted_;
    double keyAt_ = 0, visibleAt_ = 0;
};

// ---- the chat stand-in's log -------------------------------------------------

class ChatLog {
public:
    explicit ChatLog(const std::string& path) : path_(path) {}
    // Lines logged since the last call.
    std::vector<std::string> NewLines() {
        std::vector<std::string> lines;
        HANDLE file = ::CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lines;
        LARGE_INTEGER at{};
        at.QuadPart = read_;
        ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
            pending_.append(buffer, got);
            read_ += got;
        }
        ::CloseHandle(file);
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return lines;
    }

private:
    std::string path_;
    LONGLONG read_ = 0;
    std::string pending_;
};

// The chat stand-in, logging to a fresh file of the given name in the temporary folder.
class StandIn {
public:
    explicit StandIn(const char* logName)
        : path_(FreshTempFile(logName)),
          log_(path_),
          child_("\"" + WindowsPath(ZYM_STANDIN_EXE) + "\" --log \"" + path_ + "\"") {
        if (!Await([&] { return !log_.NewLines().empty(); })) Fail("the chat stand-in did not start");
    }
    ChatLog& Log() { return log_; }

private:
    static std::string FreshTempFile(const char* name) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        const std::string path = std::string(temp) + name;
        ::DeleteFileA(path.c_str());
        return path;
    }

    std::string path_;
    ChatLog log_;
    Child child_;
};

// Clicks the subject's "**==" button; the time until the chat window has the
// four characters (and the press when ticked).
double ClickToCharacters(const Running& running, ChatLog& log, bool ticked) {
    const POINT at = running.Of().ClickPoint(running.Id());
    MoveMouse(at);
    log.NewLines();  // what came before
    std::vector<std::string> expected(std::begin(kCodeEvents), std::end(kCodeEvents));
    if (ticked) expected.push_back("press");
    std::vector<std::string> got;
    const double start = NowMs();
    zym::test::InjectMouse(at, MOUSEEVENTF_LEFTDOWN);
    zym::test::InjectMouse(at, MOUSEEVENTF_LEFTUP);
    double ms = 0;
    const bool delivered = Await([&] {
        for (auto& line : log.NewLines()) got.push_back(line);
        if (got.size() < expected.size()) return false;
        ms = NowMs() - start;
        return true;
    });
    if (!delivered || got != expected) {
        std::fprintf(stderr, "%s: %zu events, expected %zu\n", running.Of().name, got.size(), expected.size());
        Fail("the chat window did not get the emoticon");
    }
    return ms;
}

// ---- counts -----------------------------------------------------------------

struct Counts {
    double workingSetKiB = 0;
    DWORD handles = 0, gdi = 0, user = 0, windows = 0;
};

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Wine answers GetProcessHandleCount for another process with 0; its list of
// every handle in the system (SystemExtendedHandleInformation) has them.
DWORD HandlesFromSystemList(DWORD pid) {
    struct Entry {
        PVOID object;
        ULONG_PTR processId;
        ULONG_PTR handle;
        ULONG access;
        USHORT backTrace, typeIndex;
        ULONG attributes, reserved;
    };
    struct List {
        ULONG_PTR count, reserved;
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query =
        reinterpret_cast<Query>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    constexpr ULONG kSystemExtendedHandleInformation = 64;
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG status;
    while ((status = query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           &needed)) == static_cast<LONG>(0xC0000004) &&  // STATUS_INFO_LENGTH_MISMATCH
           buffer.size() < (64u << 20))
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    const auto* list = reinterpret_cast<const List*>(buffer.data());
    DWORD n = 0;
    for (ULONG_PTR i = 0; i < list->count; ++i) n += list->entries[i].processId == pid;
    return n;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<std::pair<DWORD, DWORD>*>(context);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == search.first) {
        ++search.second;
        ::EnumChildWindows(window, &CountWindow, context);
    }
    return TRUE;
}

// Top-level and child windows of a process: the USER objects Wine still shows.
DWORD WindowsOfProcess(DWORD pid) {
    std::pair<DWORD, DWORD> search{pid, 0};
    ::EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

Counts CountsOf(HANDLE process, DWORD pid) {
    Counts c;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(process, &memory, sizeof(memory)))
        c.workingSetKiB = static_cast<double>(memory.WorkingSetSize) / 1024.0;
    if (!::GetProcessHandleCount(process, &c.handles) || c.handles == 0) c.handles = HandlesFromSystemList(pid);
    c.gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
    c.user = ::GetGuiResources(process, GR_USEROBJECTS);
    c.windows = WindowsOfProcess(pid);
    return c;
}

double FileTimeMs(const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

// User plus kernel time of a process so far. Wine 8 answers GetProcessTimes
// for another process with the caller's own times, so there the times of the
// process's threads are added up instead (threads that ended are missed).
double CpuMs(HANDLE process, DWORD pid) {
    FILETIME created, exited, kernel, user;
    double ms = 0;
    if (!UnderWine()) {
        if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) ms = FileTimeMs(kernel) + FileTimeMs(user);
        return ms;
    }
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != pid) continue;
        if (HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID)) {
            if (::GetThreadTimes(thread, &created, &exited, &kernel, &user)) ms += FileTimeMs(kernel) + FileTimeMs(user);
            ::CloseHandle(thread);
        }
    }
    ::CloseHandle(snapshot);
    return ms;
}

// ---- figures ----------------------------------------------------------------

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Paired {
    std::vector<double> baseline, program, ratio;
    void Add(double b, double p) {
        baseline.push_back(b);
        program.push_back(p);
        ratio.push_back(p / b);
    }
};

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

struct Table {
    std::string text;
    void Row(const std::string& row) {
        text += row + "\n";
        std::printf("%s\n", row.c_str());
        std::fflush(stdout);
    }
};

std::string TimedRow(const char* figure, const Paired& p, const char* goal, double goalRatio) {
    std::fprintf(stderr, "%s, per round (baseline / program ms):", figure);
    for (std::size_t i = 0; i < p.ratio.size(); ++i) std::fprintf(stderr, " %.1f/%.1f", p.baseline[i], p.program[i]);
    std::fprintf(stderr, "\n");
    const double ratio = Median(p.ratio);
    return Format("| %s | %.1f ms | %.1f ms | **%.2f** | %s | %s | %zu |", figure, Median(p.baseline),
                  Median(p.program), ratio, goal, ratio <= goalRatio ? "met" : "missed", p.ratio.size());
}

// ---- the trace ----------------------------------------------------------------

// One line of a trace file: milliseconds, then what happened.
struct TraceLine {
    double ms;
    std::string text;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), f)) {
        char* tab = std::strchr(buffer, '\t');
        if (!tab) continue;
        std::string text(tab + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        lines.push_back({std::atof(buffer), text});
    }
    std::fclose(f);
    std::stable_sort(lines.begin(), lines.end(), [](const TraceLine& a, const TraceLine& b) { return a.ms < b.ms; });
    return lines;
}

// The messages the program's windows received between two times, counted by
// class and message ("msg" lines of the trace), and the steps in order.
void PrintSpan(const std::vector<TraceLine>& trace, double from, double to, bool timeline) {
    std::vector<std::pair<std::string, int>> counts;
    for (const TraceLine& line : trace) {
        if (line.ms < from || line.ms > to) continue;
        if (timeline) std::printf("  %+9.3f  %s\n", line.ms - from, line.text.c_str());
        if (line.text.rfind("msg\t", 0) != 0) continue;
        // "msg <class> <handle> <message>": counted by class and message.
        const std::size_t a = line.text.find('\t', 4);
        const std::size_t b = line.text.find('\t', a + 1);
        const std::string key = line.text.substr(4, a - 4) + " " + line.text.substr(b + 1);
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
        if (it == counts.end())
            counts.emplace_back(key, 1);
        else
            ++it->second;
    }
    std::sort(counts.begin(), counts.end());
    std::printf("  counts:");
    for (const auto& [key, n] : counts) std::printf(" %s x%d;", key.c_str(), n);
    std::printf("\n");
}

// One subject alone with the chat stand-in: a start, then rounds of the
// palette shown (until painted as learnt) and closed. The subject runs with
// ZYM_TRACE_FILE naming the trace (a benchmark build of the program writes its
// steps and messages there at its end) and with WINEDEBUG taken from
// ZYM_TRACE_WINEDEBUG when that is set (Wine's own channels, on stderr); the
// driver adds its own time stamps to the file, then prints the spans.
void TraceRun(const Subject& subject, const std::string& file, int rounds) {
    ::DeleteFileA(file.c_str());
    const StandIn standin("program_bench_trace_chat.log");

    std::vector<TraceLine> driver;
    char wineDebug[256] = {};
    const bool withChannels = ::GetEnvironmentVariableA("ZYM_TRACE_WINEDEBUG", wineDebug, sizeof(wineDebug)) > 0;
    char oldWineDebug[256] = {};
    const bool hadWineDebug = ::GetEnvironmentVariableA("WINEDEBUG", oldWineDebug, sizeof(oldWineDebug)) > 0;
    ::SetEnvironmentVariableA("ZYM_TRACE_FILE", file.c_str());
    if (withChannels) ::SetEnvironmentVariableA("WINEDEBUG", wineDebug);
    double startMs = 0;
    CloseShellTooltipsLeftOver();
    const double started = NowMs();
    {
        Running running(subject, kProgramKey, &startMs);
        ::SetEnvironmentVariableA("ZYM_TRACE_FILE", nullptr);
        if (withChannels) ::SetEnvironmentVariableA("WINEDEBUG", hadWineDebug ? oldWineDebug : nullptr);
        driver.push_back({started, "driver\tCreateProcess"});
        driver.push_back({started + startMs, "driver\tready seen"});
        PaletteOnScreen palette(running);
        for (int round = 0; round <= rounds; ++round) {  // round 0 learns the picture
            const double ms = palette.Summon();
            driver.push_back({palette.KeyAt(), "driver\tkey down " + std::to_string(round)});
            driver.push_back({palette.VisibleAt(), "driver\tpalette visible"});
            driver.push_back({palette.KeyAt() + ms, "driver\tpalette painted"});
            palette.Dismiss();
        }
    }  // ended the ordinary way: the program writes its trace now
    if (FILE* f = std::fopen(file.c_str(), "ab")) {
        for (const TraceLine& line : driver) std::fprintf(f, "%.3f\t%s\n", line.ms, line.text.c_str());
        std::fclose(f);
    }
    const std::vector<TraceLine> trace = ReadTrace(file);
    std::printf("== %s: start to ready %.1f ms\n", subject.name, startMs);
    PrintSpan(trace, started, started + startMs, true);
    for (int round = 1; round <= rounds; ++round) {
        const std::size_t at = 2 + static_cast<std::size_t>(round) * 3;
        const double key = driver[at].ms, visible = driver[at + 1].ms, painted = driver[at + 2].ms;
        std::printf("== %s: round %d, hot key to visible %.1f ms, to painted %.1f ms\n", subject.name, round,
                    visible - key, painted - key);
        PrintSpan(trace, key, painted, round == rounds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15, soakKeys = 100, soakClicks = 1000, idleSeconds = 10, idleRounds = 3;
    std::string out, trace, programExe = WindowsPath(ZYM_PROGRAM_EXE);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(value));
        else if (option == "--soak-keys")
            soakKeys = std::max(0, std::atoi(value));
        else if (option == "--soak-clicks")
            soakClicks = std::max(0, std::atoi(value));
        else if (option == "--idle-seconds")
            idleSeconds = std::max(1, std::atoi(value));
        else if (option == "--idle-rounds")
            idleRounds = std::max(1, std::atoi(value));
        else if (option == "--out")
            out = value;
        else if (option == "--trace")
            trace = value;
        else if (option == "--program")
            programExe = WindowsPath(value);
        else
            Fail("usage: program_bench.exe --out FILE [--rounds N] [--soak-keys K] [--soak-clicks C] "
                 "[--idle-seconds S] [--idle-rounds R]\n"
                 "       program_bench.exe --trace FILE [--rounds N]\n"
                 "       --program EXE: another build of the program (a Windows path)");
    }

    if (const HANDLE running = ::OpenMutexA(SYNCHRONIZE, FALSE, kInstanceMutex)) {
        ::CloseHandle(running);
        Fail("ZimbrelYM8 is already running here; end it first");
    }
    StoredSettings settings;
    if (!settings.Ok()) Fail("cannot store the program's settings");

    const Subject baseline{"baseline", WindowsPath(ZYM_BASELINE_EXE), false};
    const Subject program{"ZimbrelYM8", programExe, true};
    if (!trace.empty()) {
        TraceRun(baseline, trace + ".baseline", rounds);
        TraceRun(program, trace, rounds);
        return 0;
    }
    Table table;
    table.Row("| figure | baseline | ZimbrelYM8 | ratio | goal | | rounds |");
    table.Row("| --- | ---: | ---: | ---: | --- | --- | ---: |");

    // 1. Start to ready, each started and ended in turn.
    Paired start;
    std::vector<double> startWs[2];
    for (int round = 0; round <= rounds; ++round) {  // round 0 warms up
        double b = 0, p = 0;
        CloseShellTooltipsLeftOver();
        {
            Running r(baseline, kProgramKey, &b);
            startWs[0].push_back(CountsOf(r.Handle(), r.Id()).workingSetKiB);
        }
        CloseShellTooltipsLeftOver();
        {
            Running r(program, kProgramKey, &p);
            startWs[1].push_back(CountsOf(r.Handle(), r.Id()).workingSetKiB);
        }
        if (round > 0) start.Add(b, p);
    }
    table.Row(TimedRow("1. start to ready (later start)", start, "<= 1.2", 1.2));

    // 2 to 6 run the two side by side, with the chat stand-in.
    StandIn standin("program_bench_chat.log");
    ChatLog& log = standin.Log();
    CloseShellTooltipsLeftOver();

    Running b(baseline, kBaselineKey);
    Running p(program, kProgramKey);
    ::Sleep(500);  // both settled after start
    const Counts afterStart[2] = {CountsOf(b.Handle(), b.Id()), CountsOf(p.Handle(), p.Id())};

    PaletteOnScreen palettes[2] = {PaletteOnScreen(b), PaletteOnScreen(p)};
    Paired summon;
    for (int round = 0; round <= rounds; ++round) {
        const double tb = palettes[0].Summon();
        palettes[0].Dismiss();
        const double tp = palettes[1].Summon();
        palettes[1].Dismiss();
        if (round > 0) summon.Add(tb, tp);
    }
    table.Row(TimedRow("2. hot key to palette on screen", summon, "<= 1.1", 1.1));

    // 3. Both palettes up; the check boxes unticked, then ticked.
    palettes[0].Summon();
    palettes[1].Summon();
    const Running* both[2] = {&b, &p};
    for (const bool ticked : {false, true}) {
        for (const Running* r : both)
            ::SendMessageA(r->Of().CheckBox(r->Id()), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
        Paired click;
        for (int round = 0; round <= rounds; ++round) {
            const double tb = ClickToCharacters(b, log, ticked);
            const double tp = ClickToCharacters(p, log, ticked);
            if (round > 0) click.Add(tb, tp);
        }
        table.Row(TimedRow(ticked ? "3b. click to characters and send press (ticked)"
                                  : "3a. click to characters delivered (unticked)",
                           click, "<= 1.1", 1.1));
    }
    for (const Running* r : both) ::SendMessageA(r->Of().CheckBox(r->Id()), BM_SETCHECK, BST_UNCHECKED, 0);
    palettes[0].Dismiss();
    palettes[1].Dismiss();

    // 4. Footprint: the soak, one subject after the other.
    ::Sleep(500);
    const Counts beforeSoak[2] = {CountsOf(b.Handle(), b.Id()), CountsOf(p.Handle(), p.Id())};
    const double soakStart = NowMs();
    int missedKeys[2] = {0, 0};  // presses that showed nothing within 3 s and were made again
    for (int s = 0; s < 2; ++s) {
        const Running& r = *both[s];
        for (int i = 0; i < soakKeys; ++i) {
            const HWND palette = r.Of().Palette(r.Id());
            for (int attempt = 0;; ++attempt) {
                PressHotKey(r.Key());
                const bool shown = Await([&] { return ::IsWindowVisible(palette) != FALSE; }, 3000);
                ReleaseHotKey(r.Key());
                if (shown) break;
                ++missedKeys[s];
                if (attempt == 2) {
                    std::fprintf(stderr, "%s: no palette at hot-key press %d\n", r.Of().name, i + 1);
                    Fail("soak: no palette");
                }
            }
            ::PostMessageA(palette, WM_CLOSE, 0, 0);
            if (!Await([&] { return !::IsWindowVisible(palette); })) Fail("soak: the palette stays");
        }
        palettes[s].Summon(/*painted=*/false);
        for (int i = 0; i < soakClicks; ++i) ClickToCharacters(r, log, false);
        palettes[s].Dismiss();
    }
    const double soakSeconds = (NowMs() - soakStart) / 1000;
    ::Sleep(500);
    const Counts afterSoak[2] = {CountsOf(b.Handle(), b.Id()), CountsOf(p.Handle(), p.Id())};

    const double wsStart = afterStart[1].workingSetKiB / afterStart[0].workingSetKiB;
    const double wsSoak = afterSoak[1].workingSetKiB / afterSoak[0].workingSetKiB;
    table.Row(Format("| 4. working set after start (startup rounds: %.0f / %.0f KiB) | %.0f KiB | %.0f KiB | **%.2f** | "
                     "<= 1.3 | %s | 1 |",
                     Median(startWs[0]), Median(startWs[1]), afterStart[0].workingSetKiB,
                     afterStart[1].workingSetKiB, wsStart, wsStart <= 1.3 ? "met" : "missed"));
    table.Row(Format("| 4. working set after the soak (%d hot keys, %d clicks each) | %.0f KiB | %.0f KiB | **%.2f** | "
                     "<= 1.3 | %s | 1 |",
                     soakKeys, soakClicks, afterSoak[0].workingSetKiB, afterSoak[1].workingSetKiB, wsSoak,
                     wsSoak <= 1.3 ? "met" : "missed"));
    bool grew = false;
    std::string counts[2];
    for (int s = 0; s < 2; ++s) {
        const Counts &a = afterStart[s], &c = beforeSoak[s], &d = afterSoak[s];
        counts[s] = Format("handles %lu / %lu / %lu, windows %lu / %lu / %lu, GDI %lu / %lu / %lu, USER %lu / %lu / %lu",
                           a.handles, c.handles, d.handles, a.windows, c.windows, d.windows, a.gdi, c.gdi, d.gdi,
                           a.user, c.user, d.user);
        if (s == 1)
            grew = d.handles > c.handles || d.windows > c.windows || d.gdi > c.gdi || d.user > c.user;
    }
    table.Row(Format("| 4. counts after start / before / after the soak | %s | %s | | no growth | %s | 1 |",
                     counts[0].c_str(), counts[1].c_str(), grew ? "missed" : "met"));

    // 6. Idle, both at once.
    std::vector<double> idle[2];
    for (int round = 0; round < idleRounds; ++round) {
        const double before[2] = {CpuMs(b.Handle(), b.Id()), CpuMs(p.Handle(), p.Id())};
        ::Sleep(static_cast<DWORD>(idleSeconds) * 1000);
        idle[0].push_back(CpuMs(b.Handle(), b.Id()) - before[0]);
        idle[1].push_back(CpuMs(p.Handle(), p.Id()) - before[1]);
    }
    const double idleB = Median(idle[0]), idleP = Median(idle[1]);
    table.Row(Format("| 6. CPU time over %d idle seconds | %.1f ms | %.1f ms | %s | <= baseline | %s | %d |",
                     idleSeconds, idleB, idleP, idleB > 0 ? Format("**%.2f**", idleP / idleB).c_str() : "-",
                     idleP <= idleB ? "met" : "missed", idleRounds));
    std::printf("\n(soak took %.0f s; hot-key presses that showed nothing within 3 s and were made again: "
                "baseline %d, ZimbrelYM8 %d)\n",
                soakSeconds, missedKeys[0], missedKeys[1]);

    if (!out.empty()) {
        if (FILE* f = std::fopen(out.c_str(), "wb")) {
            std::fputs(table.text.c_str(), f);
            std::fclose(f);
        }
    }
    return 0;
}
