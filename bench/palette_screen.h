#pragma once
// The palette as the screen shows it: copies of the screen under it, the
// palette summoned and dismissed, and the hot key to painted palette timed
// from the screen's pixels show by show.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "subjects.h"

namespace zym::bench {

// What happens between two shows of the palette, and how it is hidden.
enum class Cycle {
    Nothing,  // the pointer never over it; hidden by BM_CLICK on "Iesire"
    Hover,    // the pointer moved onto "**==" (the baseline: its typing
              // button) until the screen shows it hot, then hidden as above
    User,     // a user's: the pointer onto "**==", a click, and the four
              // characters in the chat window; then onto "Iesire" (the
              // baseline's "Exit") and a click: all real input (SendInput)
};
inline constexpr Cycle kCycles[] = {Cycle::Nothing, Cycle::Hover, Cycle::User};
const char* CycleName(Cycle cycle);

// A copy of a screen rectangle, 32 bits per pixel.
class ScreenShot {
public:
    explicit ScreenShot(RECT r);
    ~ScreenShot();
    ScreenShot(const ScreenShot&) = delete;
    ScreenShot& operator=(const ScreenShot&) = delete;

    const RECT& Rect() const { return rect_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    std::vector<DWORD> Take();
    // The same into a buffer kept by the caller (no allocation once it is large enough).
    void TakeInto(std::vector<DWORD>& pixels);

private:
    RECT rect_;
    int w_, h_;
    HDC screen_ = nullptr, memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

// The share of pixels (colour only) that are the same in the two pictures,
// of their first `pixels` (all by default).
double Matching(const std::vector<DWORD>& a, const std::vector<DWORD>& b, std::size_t pixels = SIZE_MAX);

// The palette of a running subject, shown by its hot key, with the picture
// it makes on the screen once painted (learnt at the first show); for the
// figures that need it up (the clicks, the soak, the trace).
class PaletteOnScreen {
public:
    explicit PaletteOnScreen(const Running& running) : running_(running) {}

    // Presses the hot key; the time until the palette is visible and (when
    // asked) painted as learnt.
    double Summon(bool painted = true);
    // Of the latest Summon: when the key went down and when the palette was first seen visible.
    double KeyAt() const { return keyAt_; }
    double VisibleAt() const { return visibleAt_; }
    void Dismiss();
    // Hides it after a cycle (EndShow).
    void End(Cycle cycle, const zym::test::ChatStandIn& chat);

private:
    void SaveForALook();
    void Learn();

    const Running& running_;
    std::unique_ptr<ScreenShot> shot_;
    std::vector<DWORD> painted_;
    double keyAt_ = 0, visibleAt_ = 0;
};

// Hides the shown palette after the cycle; `shot` copies the screen under it
// (for Hover: until the button under the pointer shows hot).
void EndShow(const Running& running, Cycle cycle, const zym::test::ChatStandIn& chat, ScreenShot& shot);

// One show, timed from the screen: milliseconds from the key down until the
// palette was first seen visible, until the first frame whose emoticon rows
// are those learnt (painted; negative when no frame was), and until the
// first frame from which every frame is the last one (settled); how many
// frames were copied, and in how many steps the picture changed until it
// settled (1: it arrived at once).
struct ShowTimes {
    double visible = 0, painted = -1, settled = 0;
    int frames = 0, steps = 0;
};

// The shows of one start of a subject: the pointer put at (3, 3) and the
// activation left to settle, the hot key pressed, the screen under the
// palette copied as fast as the loop can for 300 ms from the moment it is
// visible, then the cycle and the palette hidden (EndShow). The first show
// is left out, the second's last frame is the picture learnt; the rest are
// returned.
std::vector<ShowTimes> ShowsOfOneStart(const Running& running, int shows, Cycle cycle,
                                       const zym::test::ChatStandIn& chat);

}  // namespace zym::bench
