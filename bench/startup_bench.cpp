// How long the program takes from CreateProcess until it sits in the tray on
// a later start, and its working set at that moment, against a minimal Win32
// program that does the least such a utility does (baseline_tray.cpp).
//
//   startup_bench.exe [--runs N] [--program PATH] [--baseline PATH]
//
// A later start is one with the settings stored: the settings window shows,
// registers the stored hot key and hides again at its first paint. The
// program is "in the tray" once its hot-key atom exists and its settings
// window has been shown and hidden again (centred, not visible). The
// baseline is there once its own hot-key atom exists. Each run ends the
// process cleanly (the tray menu's exit command, WM_CLOSE for the baseline)
// and checks its exit code. One warm-up run of each is not counted; the two
// are measured in turn, so that a slow stretch of the machine hits both.

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgramAtom = "HotKeyManagerHotKey16453";  // Ctrl+E
constexpr const char* kBaselineAtom = "BaselineTrayHotKey16453";
constexpr const char* kSettingsKey = "Software\\ZimbrelYM8";
constexpr const char* kInstanceMutex = "AppInstanceMutex";
constexpr WPARAM kExitCommand = 6;
constexpr double kStartTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 10000;

// "/unix/path" as Wine sees it; Windows paths pass unchanged.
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

void ForgetAtom(const char* name) {
    while (const ATOM atom = ::GlobalFindAtomA(name)) ::GlobalDeleteAtom(atom);
}

// Top-level windows of a class that belong to one process.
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

// A started process; killed if it is still running when the object goes.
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
    // True when it ended within the time with exit code 0.
    bool EndsCleanly(DWORD timeoutMs) const {
        if (::WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
        DWORD code = 1;
        return ::GetExitCodeProcess(info_.hProcess, &code) && code == 0;
    }

private:
    PROCESS_INFORMATION info_{};
    bool ok_ = false;
};

// The program's settings key holds a stored hot key for the whole run, and
// is put back as it was afterwards.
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

struct Subject {
    const char* name;
    std::string command;
    const char* atom;
    // Besides its atom: the rest of what "in the tray" means.
    std::function<bool(DWORD processId)> settled;
    // Asks the process to end the way a user would.
    std::function<void(DWORD processId)> end;
};

struct Sample {
    double ms = 0;
    double workingSetKiB = 0;
    double peakWorkingSetKiB = 0;
};

// One start: false (with a line on stderr) when it does not reach the tray,
// cannot be measured or does not end cleanly.
bool MeasureOnce(const Subject& subject, Sample& sample) {
    ForgetAtom(subject.atom);  // a killed run may have left it
    const double start = NowMs();
    Child child(subject.command);
    if (!child.Started()) {
        std::fprintf(stderr, "%s: cannot start %s\n", subject.name, subject.command.c_str());
        return false;
    }
    // The atom is cheap to look up and appears last, so the window search
    // runs only near the end and does not load the machine while it starts.
    for (;;) {
        if (::GlobalFindAtomA(subject.atom) && subject.settled(child.Id())) break;
        if (!child.Running()) {
            std::fprintf(stderr, "%s: ended before reaching the tray\n", subject.name);
            return false;
        }
        if (NowMs() - start > kStartTimeoutMs) {
            std::fprintf(stderr, "%s: not in the tray after %.0f ms\n", subject.name, kStartTimeoutMs);
            return false;
        }
        ::Sleep(1);
    }
    sample.ms = NowMs() - start;

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    const bool measured = ::GetProcessMemoryInfo(child.Handle(), &memory, sizeof(memory)) != FALSE;
    if (measured) {
        sample.workingSetKiB = static_cast<double>(memory.WorkingSetSize) / 1024.0;
        sample.peakWorkingSetKiB = static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
    } else {
        std::fprintf(stderr, "%s: GetProcessMemoryInfo failed (%lu)\n", subject.name, ::GetLastError());
    }

    subject.end(child.Id());
    if (!child.EndsCleanly(kExitTimeoutMs)) {
        std::fprintf(stderr, "%s: did not end with exit code 0\n", subject.name);
        return false;
    }
    return measured;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

struct Summary {
    double medianMs, minMs, workingSetKiB, peakKiB;
};

Summary Summarize(const std::vector<Sample>& samples) {
    std::vector<double> ms, ws, peak;
    for (const auto& s : samples) {
        ms.push_back(s.ms);
        ws.push_back(s.workingSetKiB);
        peak.push_back(s.peakWorkingSetKiB);
    }
    return {Median(ms), Min(ms), Median(ws), Median(peak)};
}

// The program's settings window, shown once and hidden again.
bool SettingsWindowShownAndHidden(DWORD processId) {
    const auto forms = WindowsOf("TForm1", processId);
    if (forms.size() != 1 || ::IsWindowVisible(forms.front())) return false;
    RECT r{};
    ::GetWindowRect(forms.front(), &r);
    const int width = static_cast<int>(r.right - r.left);
    const int height = static_cast<int>(r.bottom - r.top);
    const int left = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    return r.left == left && r.top == top && !WindowsOf("TPUtilWindow", processId).empty();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::string program = WindowsPath(ZYM_PROGRAM_EXE);
    std::string baseline = WindowsPath(ZYM_BASELINE_EXE);
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && hasValue) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--program") && hasValue) {
            program = WindowsPath(argv[++i]);
        } else if (!std::strcmp(argv[i], "--baseline") && hasValue) {
            baseline = WindowsPath(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--program PATH] [--baseline PATH]\n", argv[0]);
            return 2;
        }
    }

    if (const HANDLE running = ::OpenMutexA(SYNCHRONIZE, FALSE, kInstanceMutex)) {
        ::CloseHandle(running);
        std::fprintf(stderr, "ZimbrelYM8 is already running here; end it first.\n");
        return 2;
    }
    StoredSettings settings;
    if (!settings.Ok()) {
        std::fprintf(stderr, "cannot store the program's settings\n");
        return 2;
    }

    const Subject subjects[] = {
        {"baseline_tray", "\"" + baseline + "\"", kBaselineAtom,
         [](DWORD pid) { return !WindowsOf("ZymBaselineTray", pid).empty(); },
         [](DWORD pid) {
             for (HWND w : WindowsOf("ZymBaselineTray", pid)) ::PostMessageA(w, WM_CLOSE, 0, 0);
         }},
        {"ZimbrelYM8", "\"" + program + "\"", kProgramAtom, &SettingsWindowShownAndHidden,
         [](DWORD pid) {
             for (HWND w : WindowsOf("TPUtilWindow", pid)) ::PostMessageA(w, WM_COMMAND, kExitCommand, 0);
         }},
    };
    constexpr std::size_t kSubjects = sizeof(subjects) / sizeof(subjects[0]);

    std::vector<Sample> samples[kSubjects];
    for (int round = 0; round <= runs; ++round) {  // round 0 warms up
        for (std::size_t s = 0; s < kSubjects; ++s) {
            Sample sample;
            if (!MeasureOnce(subjects[s], sample)) return 1;
            if (round > 0) samples[s].push_back(sample);
        }
    }

    std::printf("Start-up until in the tray (later start), %d runs each after 1 warm-up run\n\n", runs);
    std::printf("%-14s %10s %10s %16s %16s\n", "", "median ms", "min ms", "working set KiB", "peak WS KiB");
    Summary summaries[kSubjects];
    for (std::size_t s = 0; s < kSubjects; ++s) {
        summaries[s] = Summarize(samples[s]);
        std::printf("%-14s %10.1f %10.1f %16.0f %16.0f\n", subjects[s].name, summaries[s].medianMs, summaries[s].minMs,
                    summaries[s].workingSetKiB, summaries[s].peakKiB);
    }
    const Summary& b = summaries[0];
    const Summary& p = summaries[1];
    std::printf("%-14s %10.2f %10.2f %16.2f %16.2f\n", "ratio", p.medianMs / b.medianMs, p.minMs / b.minMs,
                p.workingSetKiB / b.workingSetKiB, p.peakKiB / b.peakKiB);
    std::printf("%-14s %10.1f %10.1f %16.0f %16.0f\n", "difference", p.medianMs - b.medianMs, p.minMs - b.minMs,
                p.workingSetKiB - b.workingSetKiB, p.peakKiB - b.peakKiB);
    std::printf("\n(ratio and difference: ZimbrelYM8 against baseline_tray; working sets are medians over the runs)\n");
    std::fflush(stdout);
    return 0;
}
