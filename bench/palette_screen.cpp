#include "palette_screen.h"

#include <algorithm>
#include <cstdio>

#include "measure.h"
#include "screenshot.h"
#include "win_input.h"

namespace zym::bench {

namespace {

// The share of the pixels of a palette's emoticon rows on the screen that
// must be as learnt for it to count as painted: a button drawn hot or a focus
// frame may differ. (Below them, the focus may be on another control than
// when the picture was learnt: the one clicked to hide it last.)
constexpr double kPainted = 0.998;

// Where the pointer rests while a palette is summoned: over no window measured.
constexpr POINT kPointerAway{1000, 10};

// The timed shows: the frames copied from the moment the palette is visible,
// the rows compared for "painted" (the window's rows 0 to 130: the frame's
// top and the six rows of emoticons, client rows 8 to 128; the baseline's
// frame and button there), and the share of equal pixels for "settled".
constexpr double kCaptureMs = 300;
constexpr int kEmoticonRows = 131;
constexpr double kSettled = 0.995;
constexpr POINT kPointerRest{3, 3};

// The rows of the emoticons on the screen (the window's rows 0 to 130 at 96 DPI).
int EmoticonRows() { return zym::test::Scale(kEmoticonRows); }
std::size_t EmoticonPixels(const ScreenShot& shot) {
    return static_cast<std::size_t>(shot.Width()) * std::min(EmoticonRows(), shot.Height());
}

bool RowsEqual(const std::vector<DWORD>& a, const std::vector<DWORD>& b, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i)
        if ((a[i] & 0xffffff) != (b[i] & 0xffffff)) return false;
    return true;
}

}  // namespace

ScreenShot::ScreenShot(RECT r) : rect_(r), w_(r.right - r.left), h_(r.bottom - r.top) {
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

ScreenShot::~ScreenShot() {
    ::SelectObject(memory_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(memory_);
    ::ReleaseDC(nullptr, screen_);
}

std::vector<DWORD> ScreenShot::Take() {
    std::vector<DWORD> pixels;
    TakeInto(pixels);
    return pixels;
}

void ScreenShot::TakeInto(std::vector<DWORD>& pixels) {
    ::BitBlt(memory_, 0, 0, w_, h_, screen_, rect_.left, rect_.top, SRCCOPY);
    ::GdiFlush();
    pixels.assign(bits_, bits_ + static_cast<std::size_t>(w_) * h_);
}

double Matching(const std::vector<DWORD>& a, const std::vector<DWORD>& b, std::size_t pixels) {
    const std::size_t n = std::min({pixels, a.size(), b.size()});
    std::size_t same = 0;
    for (std::size_t i = 0; i < n; ++i) same += (a[i] & 0xffffff) == (b[i] & 0xffffff);
    return n == 0 ? 0 : static_cast<double>(same) / static_cast<double>(n);
}

double PaletteOnScreen::Summon(bool painted) {
    MoveMouse(kPointerAway);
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
        best = std::max(best, Matching(shot_->Take(), painted_, EmoticonPixels(*shot_)));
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

const char* CycleName(Cycle cycle) {
    switch (cycle) {
        case Cycle::Nothing:
            return "nothing";
        case Cycle::Hover:
            return "hover";
        case Cycle::User:
            return "a user's";
    }
    return "?";
}

void EndShow(const Running& running, Cycle cycle, const zym::test::ChatStandIn& chat, ScreenShot& shot) {
    const Subject& subject = running.Of();
    const HWND palette = subject.Palette(running.Id());
    switch (cycle) {
        case Cycle::Nothing:
            subject.HidePalette(running.Id());
            break;
        case Cycle::Hover: {
            const std::vector<DWORD> before = shot.Take();
            MoveMouse(subject.ClickPoint(running.Id()));
            // Hot once the screen shows it so (a border, a lighter face).
            if (!Await([&] { return shot.Take() != before; }, 2000))
                std::fprintf(stderr, "%s: no hot button seen on the screen\n", subject.name);
            subject.HidePalette(running.Id());
            break;
        }
        case Cycle::User: {
            ClickToCharacters(running, chat, false);
            const POINT exit = zym::test::CentreOf(subject.ExitButton(running.Id()));
            // On a loaded machine a click now and then reaches no one: made again after 3 s.
            for (int attempt = 0; attempt < 3 && ::IsWindowVisible(palette); ++attempt) {
                if (attempt > 0) std::fprintf(stderr, "%s: the click on its exit button made again\n", subject.name);
                MoveMouse(exit);
                zym::test::InjectMouse(exit, MOUSEEVENTF_LEFTDOWN);
                zym::test::InjectMouse(exit, MOUSEEVENTF_LEFTUP);
                Await([&] { return !::IsWindowVisible(palette); }, 3000);
            }
            break;
        }
    }
    if (!Await([&] { return !::IsWindowVisible(palette); })) {
        // The screen under it, beside this program, for a person to look at.
        RECT r{};
        ::GetWindowRect(palette, &r);
        zym::test::Screenshot::OfRect(r).SavePng(zym::test::BesideThisProgram("palette-not-hidden.png"));
        std::fprintf(stderr, "%s (%s cycle): ", subject.name, CycleName(cycle));
        Fail("the palette did not hide");
    }
}

void PaletteOnScreen::End(Cycle cycle, const zym::test::ChatStandIn& chat) {
    EndShow(running_, cycle, chat, *shot_);
    // Until the screen no longer shows it, so that the next show starts clean.
    if (!Await([&] { return Matching(shot_->Take(), painted_) < 0.9; }, 5000)) Fail("the palette stays on the screen");
}

void PaletteOnScreen::Dismiss() {
    const HWND palette = running_.Of().Palette(running_.Id());
    // The mouse off it first, so that a button under it is no longer drawn hot when it shows again.
    MoveMouse(kPointerAway);
    Await([&] { return Matching(shot_->Take(), painted_) >= kPainted; }, 2000);
    ::PostMessageA(palette, WM_CLOSE, 0, 0);
    if (!Await([&] { return !::IsWindowVisible(palette); })) Fail("the palette did not hide");
    // Until the screen no longer shows it, so that the next show starts clean.
    if (!Await([&] { return Matching(shot_->Take(), painted_) < 0.9; }, 5000)) Fail("the palette stays on the screen");
}

// The picture learnt and the screen now, beside this program, for a person to compare.
void PaletteOnScreen::SaveForALook() {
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
void PaletteOnScreen::Learn() {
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

// A show whose emoticon rows never became those learnt: the rows learnt and
// its last frame, beside this program, for a person to compare (the latest
// such show of each subject).
void SaveUnpainted(const Subject& subject, const ScreenShot& shot, const std::vector<DWORD>& learnt,
                   const std::vector<DWORD>& last) {
    zym::test::Screenshot rows, frame;
    rows.width = frame.width = shot.Width();
    rows.height = static_cast<int>(learnt.size()) / std::max(1, shot.Width());
    frame.height = shot.Height();
    rows.pixels = learnt;
    frame.pixels = last;
    const std::string name = std::string("palette-unpainted-") + (subject.isProgram ? "program" : "baseline");
    rows.SavePng(zym::test::BesideThisProgram((name + "-learnt.png").c_str()));
    frame.SavePng(zym::test::BesideThisProgram((name + "-last-frame.png").c_str()));
    std::fprintf(stderr, "%s: a show never painted as learnt; see %s-*.png\n", subject.name, name.c_str());
}

// The pointer at rest before a show, and staying there. Under Wine an
// injected move reaches the X server's pointer later than Wine's own, and the
// X server's word on it comes back as a move of its own: a hot key pressed at
// once after the move to rest could show the palette before the pointer's
// earlier place (the button hovered or clicked in the cycle before) has come
// back from X, and the palette would take that place as the pointer's and
// draw the button hot, as it should for a pointer there. GetCursorPos asks
// the X server once the last move is 100 ms old: the rest holds when it still
// reads so then. (Found with a trace of the hover cycle, where every second
// show of a start had the button hot, and with it the picture learnt.)
void RestPointer(POINT screen) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        MoveMouse(screen);
        ::Sleep(120);
        POINT now{};
        if (::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y) return;
        std::fprintf(stderr, "the pointer came back to %ld, %ld from the rest; moved again\n", now.x, now.y);
    }
}

std::vector<ShowTimes> ShowsOfOneStart(const Running& running, int shows, Cycle cycle,
                                       const zym::test::ChatStandIn& chat) {
    const Subject& subject = running.Of();
    std::unique_ptr<ScreenShot> shot;
    std::vector<std::vector<DWORD>> frames;  // kept from show to show: no allocation while copying
    std::vector<double> frameAt;
    std::vector<DWORD> learnt;  // the emoticon rows, from the second show's last frame
    std::vector<ShowTimes> times;
    bool clean = true;  // the screen no longer showed the palette before this show
    for (int show = 1; show <= shows; ++show) {
        RestPointer(kPointerRest);
        zym::test::WaitForSettledActivation();
        // A press that shows nothing in 3 s is made again (Wine sets its key
        // state to the X server's when one of its windows takes the X focus:
        // on a loaded machine now and then in the middle of the chord).
        HWND palette = nullptr;
        double key = 0;
        for (int attempt = 0;; ++attempt) {
            key = PressHotKey(running.Key());
            if (Await(
                    [&] {
                        palette = subject.Palette(running.Id());
                        return palette && ::IsWindowVisible(palette);
                    },
                    3000))
                break;
            ReleaseHotKey(running.Key());
            if (attempt == 2) {
                std::fprintf(stderr, "%s, show %d: ", subject.name, show);
                Fail("the palette did not show");
            }
        }
        const double visible = NowMs();
        RECT r{};
        ::GetWindowRect(palette, &r);
        if (!shot || !::EqualRect(&shot->Rect(), &r)) shot = std::make_unique<ScreenShot>(r);
        std::size_t n = 0;
        while (NowMs() - visible < kCaptureMs) {
            if (n == frames.size()) {
                frames.emplace_back();
                frameAt.push_back(0);
            }
            frameAt[n] = NowMs();  // the copy shows the screen at this time or later
            shot->TakeInto(frames[n]);
            ++n;
            // The cores are shared with the subject, the X server and Wine's:
            // one that is waiting to run goes first.
            ::SwitchToThread();
        }
        ReleaseHotKey(running.Key());

        const std::vector<DWORD>& last = frames[n - 1];
        ShowTimes t;
        t.visible = visible - key;
        t.frames = static_cast<int>(n);
        std::size_t settled = n - 1;
        while (settled > 0 && Matching(frames[settled - 1], last) >= kSettled) --settled;
        t.settled = frameAt[settled] - key;
        for (std::size_t i = 1; i <= settled; ++i) t.steps += frames[i] != frames[i - 1];
        const std::size_t rows = EmoticonPixels(*shot);
        if (show == 2) learnt.assign(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(rows));
        if (show > 2 && clean) {
            for (std::size_t i = 0; i < n; ++i)
                if (RowsEqual(frames[i], learnt, rows)) {
                    t.painted = frameAt[i] - key;
                    break;
                }
            if (t.painted < 0) SaveUnpainted(subject, *shot, learnt, last);
            times.push_back(t);
        }

        EndShow(running, cycle, chat, *shot);
        // Until the screen no longer shows it, so that the next show starts
        // clean; when it still does after 5 s (the desktop under it not yet
        // drawn again on a loaded machine), the next show is not counted.
        clean = Await([&] { return Matching(shot->Take(), last) < 0.9; }, 5000);
        if (!clean) std::fprintf(stderr, "%s, show %d: the palette stays on the screen\n", subject.name, show);
    }
    return times;
}

}  // namespace zym::bench
