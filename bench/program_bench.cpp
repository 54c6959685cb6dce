// The paths a user feels, measured on the real program against a minimal
// Win32 program doing the same (baseline_tray.cpp), in one run, the two
// taking turns:
//
//   1. start to ready: CreateProcess until the hot key is registered and (for
//      the program, on a later start) the settings window has hidden itself;
//   2. hot key to palette on screen, show by show from the screen's pixels,
//      over successive starts in one session, with nothing, a hover or a
//      user's click between shows (palette_screen.h);
//   3. click to characters delivered: the injected click until the chat
//      stand-in has logged the four characters of "**==" (and the send press
//      when the check box is ticked);
//   4. footprint: working set, handles, GDI and USER objects after start,
//      before and after a soak of hot-key presses and emoticon clicks;
//   6. idle: CPU time over idle seconds.
// Measures only; nothing fails on a figure.
//
//   program_bench.exe --out FILE [--rounds N] [--palette-rounds R] [--shows S]
//                     [--soak-keys K] [--soak-clicks C] [--idle-seconds S] [--idle-rounds R]
//   program_bench.exe --trace FILE [--rounds N] [--keep-leftovers]
//                     each subject alone: its start and N palette shows, with
//                     the steps and messages in between (trace_report.h);
//                     --keep-leftovers: the shell's tooltips of earlier starts
//                     in the session are left as they are
//   program_bench.exe --palette-only [--clean-between] [--label TEXT] ...
//                     figure 2 alone; --clean-between: the shell's leftover
//                     tooltips closed before each start, to see what they
//                     cost; --label: words after the figure's name ("at 144 DPI")
//   (each with --program EXE: another build of the program, and --cycles
//   LIST: what happens between two shows, of nothing,hover,user; by default
//   all three, the trace the first named)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "footprint.h"  // the test library's, shared with the soak test
#include "measure.h"
#include "palette_screen.h"
#include "subjects.h"
#include "trace_report.h"

using namespace zym::bench;
using zym::test::Footprint;
using zym::test::WindowsPath;

namespace {

struct Options {
    int rounds = 15, paletteRounds = 7, shows = 15, soakKeys = 100, soakClicks = 1000, idleSeconds = 10,
        idleRounds = 3;
    bool paletteOnly = false, cleanBetween = false, keepLeftovers = false;
    std::string out, trace, programExe = WindowsPath(ZYM_PROGRAM_EXE);
    std::vector<Cycle> cycles{std::begin(kCycles), std::end(kCycles)};
    std::string label;  // after the palette figure's name: " at 144 DPI", say
};

// "nothing,hover,user": the cycles between shows, in that order.
std::vector<Cycle> ReadCycles(const std::string& list) {
    std::vector<Cycle> cycles;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        const auto known = std::find_if(std::begin(kCycles), std::end(kCycles), [&](Cycle c) {
            return name == (c == Cycle::User ? "user" : CycleName(c));
        });
        if (known == std::end(kCycles)) Fail("--cycles: nothing, hover or user, separated by commas");
        cycles.push_back(*known);
        from = comma + 1;
    }
    return cycles;
}

Options ReadOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--palette-only" || option == "--clean-between" || option == "--keep-leftovers") {
            (option == "--palette-only" ? o.paletteOnly : option == "--clean-between" ? o.cleanBetween : o.keepLeftovers) =
                true;
            continue;
        }
        if (i + 1 == argc) Fail("an option without its value");
        const char* value = argv[++i];
        if (option == "--rounds")
            o.rounds = std::max(1, std::atoi(value));
        else if (option == "--palette-rounds")
            o.paletteRounds = std::max(1, std::atoi(value));
        else if (option == "--shows")
            o.shows = std::max(3, std::atoi(value));
        else if (option == "--soak-keys")
            o.soakKeys = std::max(0, std::atoi(value));
        else if (option == "--soak-clicks")
            o.soakClicks = std::max(0, std::atoi(value));
        else if (option == "--idle-seconds")
            o.idleSeconds = std::max(1, std::atoi(value));
        else if (option == "--idle-rounds")
            o.idleRounds = std::max(1, std::atoi(value));
        else if (option == "--out")
            o.out = value;
        else if (option == "--trace")
            o.trace = value;
        else if (option == "--program")
            o.programExe = WindowsPath(value);
        else if (option == "--cycles")
            o.cycles = ReadCycles(value);
        else if (option == "--label")
            o.label = std::string(" ") + value;
        else
            Fail("usage: program_bench.exe --out FILE [--rounds N] [--palette-rounds R] [--shows S] "
                 "[--soak-keys K] [--soak-clicks C] [--idle-seconds S] [--idle-rounds R] [--palette-only "
                 "[--clean-between] [--label TEXT]]\n"
                 "       program_bench.exe --trace FILE [--rounds N] [--keep-leftovers]\n"
                 "       --program EXE: another build of the program (a Windows path)\n"
                 "       --cycles LIST: between shows, of nothing,hover,user (the trace: the first)");
    }
    return o;
}

BOOL CALLBACK CountTopLevel(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Top-level windows on the desktop, every process's.
int DesktopWindows() {
    int count = 0;
    ::EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

Footprint FootprintOf(const Running& running) { return zym::test::FootprintOf(running.Handle(), running.Id()); }

double WorkingSetKiB(const Footprint& f) { return static_cast<double>(f.workingSet) / 1024.0; }

std::string Values(const std::vector<double>& v) {
    std::string text;
    for (double x : v) text += Format(" %.1f", x);
    return text;
}

// 2. Successive starts in one session, nothing cleaned up between them, the
// baseline and the program taking turns, one start each per round and cycle,
// each start with its shows.
void PaletteFigure(const Subject& baseline, const Subject& program, const Options& o, Table& table) {
    const zym::test::ChatStandIn standin;
    struct Figures {
        std::vector<double> visible[2], painted[2], settled[2];
        int unpainted[2] = {0, 0};
    };
    std::vector<Figures> figures(o.cycles.size());
    const Subject* subjects[2] = {&baseline, &program};
    for (int round = 1; round <= o.paletteRounds; ++round) {
        for (std::size_t c = 0; c < o.cycles.size(); ++c) {
            Figures& f = figures[c];
            for (int s = 0; s < 2; ++s) {
                if (o.cleanBetween) CloseShellTooltipsLeftOver();
                const std::string load = LoadAverage();
                const std::size_t tooltips = ShellTooltipsLeftOver();
                const int windows = DesktopWindows();
                std::vector<ShowTimes> shows;
                {
                    const Running running(*subjects[s], kProgramKey);
                    shows = ShowsOfOneStart(running, o.shows, o.cycles[c], standin);
                }
                std::vector<double> v, p, st, steps, frames;
                for (const ShowTimes& t : shows) {
                    v.push_back(t.visible);
                    steps.push_back(t.steps);
                    frames.push_back(t.frames);
                    st.push_back(t.settled);
                    if (t.painted >= 0)
                        p.push_back(t.painted);
                    else
                        ++f.unpainted[s];
                }
                std::fprintf(stderr,
                             "2. round %d, %s between shows, %s (load %s, shell tooltips left %zu, desktop windows %d): "
                             "painted%s (median %.1f); settled%s (median %.1f); visible median %.1f; steps to "
                             "settled%s; frames copied, median %.0f\n",
                             round, CycleName(o.cycles[c]), subjects[s]->name, load.c_str(), tooltips, windows,
                             Values(p).c_str(), Median(p), Values(st).c_str(), Median(st), Median(v),
                             Values(steps).c_str(), Median(frames));
                f.visible[s].insert(f.visible[s].end(), v.begin(), v.end());
                f.painted[s].insert(f.painted[s].end(), p.begin(), p.end());
                f.settled[s].insert(f.settled[s].end(), st.begin(), st.end());
            }
        }
    }
    // The cycles side by side: each measure's rows one after the other.
    const auto row = [&](const char* what, const std::vector<double>* v, Cycle cycle, double pct, const char* goal,
                         double goalRatio) {
        const double b = Percentile(v[0], pct), p = Percentile(v[1], pct);
        const std::string verdict = goalRatio > 0 ? (p / b <= goalRatio ? "met" : "missed") : "";
        table.Row(Format("| 2. hot key to palette %s%s, %s between shows, %s of %zu / %zu shows (%d starts each) | "
                         "%.1f ms | %.1f ms | **%.2f** | %s | %s | %d |",
                         what, o.label.c_str(), CycleName(cycle), pct == 50 ? "median" : "90th percentile",
                         v[0].size(), v[1].size(), o.paletteRounds, b, p, p / b, goal, verdict.c_str(),
                         o.paletteRounds));
    };
    for (std::size_t c = 0; c < o.cycles.size(); ++c)
        row("painted (from the screen)", figures[c].painted, o.cycles[c], 50, "<= 1.1", 1.1);
    for (std::size_t c = 0; c < o.cycles.size(); ++c)
        row("painted (from the screen)", figures[c].painted, o.cycles[c], 90, "<= 1.2", 1.2);
    for (const double pct : {50.0, 90.0})
        for (std::size_t c = 0; c < o.cycles.size(); ++c)
            row("settled (from the screen)", figures[c].settled, o.cycles[c], pct, "", 0);
    for (std::size_t c = 0; c < o.cycles.size(); ++c)
        row("visible", figures[c].visible, o.cycles[c], 50, "", 0);
    for (std::size_t c = 0; c < o.cycles.size(); ++c)
        if (figures[c].unpainted[0] + figures[c].unpainted[1] > 0)
            std::printf("(%s between shows%s: shows never painted as learnt within 300 ms: baseline %d, ZimbrelYM8 "
                        "%d)\n",
                        CycleName(o.cycles[c]), o.label.c_str(), figures[c].unpainted[0], figures[c].unpainted[1]);
}

// 1. Start to ready, each started and ended in turn, the shell's leftovers
// closed before each start. The working sets right after each start are
// kept (their medians, baseline and program) for figure 4.
std::pair<double, double> StartFigure(const Subject& baseline, const Subject& program, const Options& o,
                                      Table& table) {
    Paired start;
    std::vector<double> startWs[2];
    for (int round = 0; round <= o.rounds; ++round) {  // round 0 warms up
        double b = 0, p = 0;
        CloseShellTooltipsLeftOver();
        {
            const Running r(baseline, kProgramKey, &b);
            startWs[0].push_back(WorkingSetKiB(FootprintOf(r)));
        }
        CloseShellTooltipsLeftOver();
        {
            const Running r(program, kProgramKey, &p);
            startWs[1].push_back(WorkingSetKiB(FootprintOf(r)));
        }
        if (round > 0) start.Add(b, p);
    }
    table.Row(TimedRow("1. start to ready (later start)", start, "<= 1.2", 1.2));
    return {Median(startWs[0]), Median(startWs[1])};
}

void SetChecked(const Running& r, bool ticked) {
    ::SendMessageA(r.Of().CheckBox(r.Id()), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// 3. Both palettes up; the check boxes unticked, then ticked.
void ClickFigures(const Running& b, const Running& p, PaletteOnScreen (&palettes)[2],
                  const zym::test::ChatStandIn& standin, const Options& o, Table& table) {
    palettes[0].Summon();
    palettes[1].Summon();
    for (const bool ticked : {false, true}) {
        SetChecked(b, ticked);
        SetChecked(p, ticked);
        Paired click;
        for (int round = 0; round <= o.rounds; ++round) {
            const double tb = ClickToCharacters(b, standin, ticked);
            const double tp = ClickToCharacters(p, standin, ticked);
            if (round > 0) click.Add(tb, tp);
        }
        table.Row(TimedRow(ticked ? "3b. click to characters and send press (ticked)"
                                  : "3a. click to characters delivered (unticked)",
                           click, "<= 1.1", 1.1));
    }
    SetChecked(b, false);
    SetChecked(p, false);
    palettes[0].Dismiss();
    palettes[1].Dismiss();
}

// The soak of one subject: hot-key presses, each waited for and the palette
// closed again, then clicks, each waited for in the stand-in's log. Returns
// the presses that showed nothing within 3 s and were made again.
int Soak(const Running& r, PaletteOnScreen& palette, const zym::test::ChatStandIn& standin, const Options& o) {
    int missed = 0;
    const HWND window = r.Of().Palette(r.Id());
    for (int i = 0; i < o.soakKeys; ++i) {
        for (int attempt = 0;; ++attempt) {
            PressHotKey(r.Key());
            const bool shown = Await([&] { return ::IsWindowVisible(window) != FALSE; }, 3000);
            ReleaseHotKey(r.Key());
            if (shown) break;
            ++missed;
            if (attempt == 2) {
                std::fprintf(stderr, "%s: no palette at hot-key press %d\n", r.Of().name, i + 1);
                Fail("soak: no palette");
            }
        }
        ::PostMessageA(window, WM_CLOSE, 0, 0);
        if (!Await([&] { return !::IsWindowVisible(window); })) Fail("soak: the palette stays");
    }
    palette.Summon(/*painted=*/false);
    for (int i = 0; i < o.soakClicks; ++i) ClickToCharacters(r, standin, false);
    palette.Dismiss();
    return missed;
}

// 4. The working sets and the counts after start, before and after the soak.
void FootprintRows(const Footprint (&afterStart)[2], const Footprint (&beforeSoak)[2],
                   const Footprint (&afterSoak)[2], std::pair<double, double> startRounds, const Options& o,
                   Table& table) {
    const double wsStart = WorkingSetKiB(afterStart[1]) / WorkingSetKiB(afterStart[0]);
    const double wsSoak = WorkingSetKiB(afterSoak[1]) / WorkingSetKiB(afterSoak[0]);
    table.Row(Format("| 4. working set after start (startup rounds: %.0f / %.0f KiB) | %.0f KiB | %.0f KiB | **%.2f** | "
                     "<= 1.3 | %s | 1 |",
                     startRounds.first, startRounds.second, WorkingSetKiB(afterStart[0]), WorkingSetKiB(afterStart[1]),
                     wsStart, wsStart <= 1.3 ? "met" : "missed"));
    table.Row(Format("| 4. working set after the soak (%d hot keys, %d clicks each) | %.0f KiB | %.0f KiB | **%.2f** | "
                     "<= 1.3 | %s | 1 |",
                     o.soakKeys, o.soakClicks, WorkingSetKiB(afterSoak[0]), WorkingSetKiB(afterSoak[1]), wsSoak,
                     wsSoak <= 1.3 ? "met" : "missed"));
    std::string counts[2];
    for (int s = 0; s < 2; ++s) {
        const Footprint &a = afterStart[s], &c = beforeSoak[s], &d = afterSoak[s];
        counts[s] = Format("handles %lu / %lu / %lu, windows %lu / %lu / %lu, GDI %lu / %lu / %lu, USER %lu / %lu / %lu",
                           a.handles, c.handles, d.handles, a.windows, c.windows, d.windows, a.gdiObjects, c.gdiObjects,
                           d.gdiObjects, a.userObjects, c.userObjects, d.userObjects);
    }
    const Footprint &c = beforeSoak[1], &d = afterSoak[1];
    const bool grew = d.handles > c.handles || d.windows > c.windows || d.gdiObjects > c.gdiObjects ||
                      d.userObjects > c.userObjects;
    table.Row(Format("| 4. counts after start / before / after the soak | %s | %s | | no growth | %s | 1 |",
                     counts[0].c_str(), counts[1].c_str(), grew ? "missed" : "met"));
}

// 6. Idle, both at once.
void IdleFigure(const Running& b, const Running& p, const Options& o, Table& table) {
    std::vector<double> idle[2];
    for (int round = 0; round < o.idleRounds; ++round) {
        const double before[2] = {CpuMs(b.Handle(), b.Id()), CpuMs(p.Handle(), p.Id())};
        ::Sleep(static_cast<DWORD>(o.idleSeconds) * 1000);
        idle[0].push_back(CpuMs(b.Handle(), b.Id()) - before[0]);
        idle[1].push_back(CpuMs(p.Handle(), p.Id()) - before[1]);
    }
    const double idleB = Median(idle[0]), idleP = Median(idle[1]);
    table.Row(Format("| 6. CPU time over %d idle seconds | %.1f ms | %.1f ms | %s | <= baseline | %s | %d |",
                     o.idleSeconds, idleB, idleP, idleB > 0 ? Format("**%.2f**", idleP / idleB).c_str() : "-",
                     idleP <= idleB ? "met" : "missed", o.idleRounds));
}

void Save(const Table& table, const std::string& out) {
    if (out.empty()) return;
    if (FILE* f = std::fopen(out.c_str(), "wb")) {
        std::fputs(table.text.c_str(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ReadOptions(argc, argv);
    if (const HANDLE running = ::OpenMutexA(SYNCHRONIZE, FALSE, kInstanceMutex)) {
        ::CloseHandle(running);
        Fail("ZimbrelYM8 is already running here; end it first");
    }
    const StoredSettings settings;

    const Subject baseline{"baseline", WindowsPath(ZYM_BASELINE_EXE), false};
    const Subject program{"ZimbrelYM8", o.programExe, true};
    if (!o.trace.empty()) {
        TraceRun(baseline, o.trace + ".baseline", o.rounds, !o.keepLeftovers, o.cycles.front());
        TraceRun(program, o.trace, o.rounds, !o.keepLeftovers, o.cycles.front());
        return 0;
    }
    Table table;
    table.Row("| figure | baseline | ZimbrelYM8 | ratio | goal | | rounds |");
    table.Row("| --- | ---: | ---: | ---: | --- | --- | ---: |");
    if (o.paletteOnly) {
        PaletteFigure(baseline, program, o, table);
        Save(table, o.out);
        return 0;
    }

    const std::pair<double, double> startRounds = StartFigure(baseline, program, o, table);
    PaletteFigure(baseline, program, o, table);

    // 3 to 6 run the two side by side, with the chat stand-in.
    const zym::test::ChatStandIn standin;
    CloseShellTooltipsLeftOver();
    const Running b(baseline, kBaselineKey);
    const Running p(program, kProgramKey);
    ::Sleep(500);  // both settled after start
    const Footprint afterStart[2] = {FootprintOf(b), FootprintOf(p)};
    PaletteOnScreen palettes[2] = {PaletteOnScreen(b), PaletteOnScreen(p)};
    ClickFigures(b, p, palettes, standin, o, table);

    // 4. Footprint: the soak, one subject after the other.
    ::Sleep(500);
    const Footprint beforeSoak[2] = {FootprintOf(b), FootprintOf(p)};
    const double soakStart = NowMs();
    const int missedKeys[2] = {Soak(b, palettes[0], standin, o), Soak(p, palettes[1], standin, o)};
    const double soakSeconds = (NowMs() - soakStart) / 1000;
    ::Sleep(500);
    const Footprint afterSoak[2] = {FootprintOf(b), FootprintOf(p)};
    FootprintRows(afterStart, beforeSoak, afterSoak, startRounds, o, table);

    IdleFigure(b, p, o, table);
    std::printf("\n(soak took %.0f s; hot-key presses that showed nothing within 3 s and were made again: "
                "baseline %d, ZimbrelYM8 %d)\n",
                soakSeconds, missedKeys[0], missedKeys[1]);
    Save(table, o.out);
    return 0;
}
