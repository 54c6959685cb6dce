#pragma once
// What every figure of the benchmark uses: the clock, waiting for a
// condition, giving up, and the figures' arithmetic and table.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zym::bench {

inline constexpr double kTimeoutMs = 30000;

// Milliseconds on the performance counter (the one the program's trace uses).
double NowMs();

[[noreturn]] void Fail(const char* what);

// Polls until the condition holds (a millisecond's sleep between polls); false after the time-out.
bool Await(const std::function<bool()>& condition, double timeoutMs = kTimeoutMs);

double Median(std::vector<double> v);
// The nearest-rank percentile (0 < p <= 100).
double Percentile(std::vector<double> v, double p);

// The two subjects' times, round by round.
struct Paired {
    std::vector<double> baseline, program, ratio;
    void Add(double b, double p) {
        baseline.push_back(b);
        program.push_back(p);
        ratio.push_back(p / b);
    }
};

std::string Format(const char* format, ...);

// The markdown table of the figures, printed as it grows.
struct Table {
    std::string text;
    void Row(const std::string& row);
};

// A row of a timed figure: the medians, and the median of the per-round ratios.
std::string TimedRow(const char* figure, const Paired& p, const char* goal, double goalRatio);

// User plus kernel time of a process so far, in ms.
double CpuMs(HANDLE process, DWORD pid);

// The host's load average ("1.23 0.98 0.75"), for the record of a noisy run.
std::string LoadAverage();

}  // namespace zym::bench
