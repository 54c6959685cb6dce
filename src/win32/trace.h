#pragma once
// Time stamps of what the program does on the paths a user waits for (start
// to ready, hot key to painted palette), in benchmark builds only
// (-DZYM_BENCH=ON defines ZYM_TRACE). Elsewhere the marks compile to nothing.
//
// The marks are kept in memory (a time stamp and a few words each, no system
// call but the performance counter) and written out at the end of the run,
// one line each, to the file that the environment variable ZYM_TRACE_FILE
// names; without it nothing is written.

#include <windows.h>

#ifdef ZYM_TRACE

namespace zym::trace {

// A step of the program's own: a constant text.
void Mark(const char* step) noexcept;
// A message as a window procedure of the program receives it; leaving marks
// the end of its handling.
void Message(HWND window, UINT message, bool leaving = false) noexcept;
// Writes the marks to ZYM_TRACE_FILE, if set.
void Write() noexcept;

// A message's handling: its arrival, and for the paints also its end.
class Handling {
public:
    Handling(HWND window, UINT message) noexcept : window_(window), message_(message) { Message(window, message); }
    ~Handling() {
        if (message_ == WM_PAINT || message_ == WM_ERASEBKGND || message_ == WM_NCPAINT)
            Message(window_, message_, true);
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

private:
    HWND window_;
    UINT message_;
};

}  // namespace zym::trace

#define ZYM_TRACE_MARK(step) ::zym::trace::Mark(step)
#define ZYM_TRACE_HANDLING(window, message) const ::zym::trace::Handling zymTraceHandling(window, message)
#define ZYM_TRACE_WRITE() ::zym::trace::Write()

#else

#define ZYM_TRACE_MARK(step) ((void)0)
#define ZYM_TRACE_HANDLING(window, message) ((void)0)
#define ZYM_TRACE_WRITE() ((void)0)

#endif
