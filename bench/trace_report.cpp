/*
 * Runs one subject with tracing switched on and prints what happened during its start and each
 * palette show. TraceRun passes the trace settings through the environment, collects its own time
 * stamps while the subject runs, and appends them to the subject's trace file once it has ended.
 * ReadTrace then merges both by time, and PrintSpan prints one stretch of the result. The merge
 * relies on the driver and the program stamping from the same clock.
 */
#include "trace_report.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "measure.h"
#include "palette_screen.h"

namespace zym::bench {

namespace {

// One line of a trace file: milliseconds, then what happened.
struct TraceLine {
    double ms;
    std::string text;
};

// A file that can't be opened gives an empty trace, and lines without a tab are skipped. atof
// stops at the tab, so the whole line can be handed to it.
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
    // Stable, so that lines with equal times stay in file order, the program's before the driver's
    // appended ones.
    std::stable_sort(lines.begin(), lines.end(), [](const TraceLine& a, const TraceLine& b) { return a.ms < b.ms; });
    return lines;
}

// The messages the program's windows received between two times, counted by
// class and message ("msg" lines of the trace), and the steps in order.
void PrintSpan(const std::vector<TraceLine>& trace, double from, double to, bool timeline) {
    // Example: "msg", "TForm2", a handle and "WM_PAINT", parted by tabs, count under "TForm2
    // WM_PAINT"; the handle is left out, so windows of one class add up.
    std::vector<std::pair<std::string, int>> counts;
    for (const TraceLine& line : trace) {
        // Both ends are included, so the driver's own stamps that mark the span appear in it.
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
    // Sorted by name rather than by count, which lets the spans of two rounds be compared side by
    // side.
    std::sort(counts.begin(), counts.end());
    std::printf("  counts:");
    for (const auto& [key, n] : counts) std::printf(" %s x%d;", key.c_str(), n);
    std::printf("\n");
}

}  // namespace

void TraceRun(const Subject& subject, const std::string& file, int rounds, bool cleanFirst, Cycle cycle) {
    ::DeleteFileA(file.c_str());
    // Must exist before the first Summon: the program's hot key shows the palette only when a chat
    // window has been found.
    const zym::test::ChatStandIn standin;

    std::vector<TraceLine> driver;
    char wineDebug[256] = {};
    const bool withChannels = ::GetEnvironmentVariableA("ZYM_TRACE_WINEDEBUG", wineDebug, sizeof(wineDebug)) > 0;
    char oldWineDebug[256] = {};
    const bool hadWineDebug = ::GetEnvironmentVariableA("WINEDEBUG", oldWineDebug, sizeof(oldWineDebug)) > 0;
    ::SetEnvironmentVariableA("ZYM_TRACE_FILE", file.c_str());
    if (withChannels) ::SetEnvironmentVariableA("WINEDEBUG", wineDebug);
    double startMs = 0;
    if (cleanFirst) CloseShellTooltipsLeftOver();
    const double started = NowMs();
    {
        // The child takes its copy of the environment when it is created, so the variables are set
        // before this line and can be put back right after it, out of reach of later processes.
        Running running(subject, kProgramKey, &startMs);
        ::SetEnvironmentVariableA("ZYM_TRACE_FILE", nullptr);
        if (withChannels) ::SetEnvironmentVariableA("WINEDEBUG", hadWineDebug ? oldWineDebug : nullptr);
        driver.push_back({started, "driver\tCreateProcess"});
        driver.push_back({started + startMs, "driver\tready seen"});
        PaletteOnScreen palette(running);
        // With rounds = 3 the palette is shown four times and three shows are reported.
        for (int round = 0; round <= rounds; ++round) {  // round 0 learns the picture
            const double ms = palette.Summon();
            driver.push_back({palette.KeyAt(), "driver\tkey down " + std::to_string(round)});
            driver.push_back({palette.VisibleAt(), "driver\tpalette visible"});
            driver.push_back({palette.KeyAt() + ms, "driver\tpalette painted"});
            if (round == 0)
                palette.Dismiss();  // as it learnt the picture
            else
                palette.End(cycle, standin);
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
        // driver holds two start stamps, then three per round: round 1 begins at 2 + 3 = 5, after
        // round 0's entries 2 to 4. Another push_back in the loop would shift this.
        const std::size_t at = 2 + static_cast<std::size_t>(round) * 3;
        const double key = driver[at].ms, visible = driver[at + 1].ms, painted = driver[at + 2].ms;
        std::printf("== %s: round %d, hot key to visible %.1f ms, to painted %.1f ms\n", subject.name, round,
                    visible - key, painted - key);
        // Counts are printed for every reported round, the full timeline just for the last.
        PrintSpan(trace, key, painted, round == rounds);
    }
}

}  // namespace zym::bench
