/*
 * Supplies the benchmark's clock, polling, statistics, table rows and CPU times. Await measures
 * its time-out on the same NowMs clock that callers use for their figures. TimedRow reduces paired
 * rounds through Median and Format to one markdown row, which Table::Row prints and keeps. CpuMs
 * and LoadAverage depend on the host: the first takes another route under Wine, the second finds
 * its file only where Z: maps a Linux root.
 */
#include "measure.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zym::bench {

namespace {

// ntdll.dll is loaded in every Win32 process, and only Wine's exports this name.
bool UnderWine() { return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Wine answers GetProcessHandleCount for another process with 0; its list of
// every handle in the system (SystemExtendedHandleInformation) has them.
double FileTimeMs(const FILETIME& t) {
    // FILETIME counts units of 100 ns, 10,000 to the millisecond: 156,250 units give 15.625 ms.
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

}  // namespace

double NowMs() {
    // The counter's frequency is fixed while the system runs, so it is asked for once, at the
    // first call.
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMs;
}

void Fail(const char* what) {
    std::fprintf(stderr, "program_bench: %s\n", what);
    std::fflush(stderr);
    std::exit(1);
}

bool Await(const std::function<bool()>& condition, double timeoutMs) {
    const double start = NowMs();
    while (!condition()) {
        // The condition is tested before the clock, so it runs at least once, and a slow condition
        // can overrun the time-out.
        if (NowMs() - start > timeoutMs) return false;
        ::Sleep(1);
    }
    return true;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For p = 95 and 10 values the rank is ceil(9.5) = 10, hence index 9 after the clamp.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

std::string Format(const char* format, ...) {
    // Longer text is cut to 511 characters without notice.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

void Table::Row(const std::string& row) {
    text += row + "\n";
    std::printf("%s\n", row.c_str());
    std::fflush(stdout);
}

std::string TimedRow(const char* figure, const Paired& p, const char* goal, double goalRatio) {
    std::fprintf(stderr, "%s, per round (baseline / program ms):", figure);
    for (std::size_t i = 0; i < p.ratio.size(); ++i) std::fprintf(stderr, " %.1f/%.1f", p.baseline[i], p.program[i]);
    std::fprintf(stderr, "\n");
    // Not the ratio of the medians: baselines 10, 20, 30 against 5, 30, 30 give ratios 0.5, 1.5, 1
    // and so 1, where the medians would give 1.5.
    const double ratio = Median(p.ratio);
    return Format("| %s | %.1f ms | %.1f ms | **%.2f** | %s | %s | %zu |", figure, Median(p.baseline),
                  Median(p.program), ratio, goal, ratio <= goalRatio ? "met" : "missed", p.ratio.size());
}

std::string LoadAverage() {
    // Wine shows the host's files under Z:.
    std::string text = "?";
    if (FILE* f = std::fopen("Z:\\proc\\loadavg", "rb")) {
        char line[128] = {};
        if (std::fgets(line, sizeof(line), f)) {
            double a = 0, b = 0, c = 0;
            if (std::sscanf(line, "%lf %lf %lf", &a, &b, &c) == 3) text = Format("%.2f %.2f %.2f", a, b, c);
        }
        std::fclose(f);
    }
    return text;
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
    // Thread32First fails unless the size is set first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        // A thread snapshot covers the whole system, whatever process id it is given.
        if (entry.th32OwnerProcessID != pid) continue;
        if (HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID)) {
            if (::GetThreadTimes(thread, &created, &exited, &kernel, &user)) ms += FileTimeMs(kernel) + FileTimeMs(user);
            ::CloseHandle(thread);
        }
    }
    ::CloseHandle(snapshot);
    return ms;
}

}  // namespace zym::bench
