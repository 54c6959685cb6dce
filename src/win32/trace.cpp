/*
 * Gathers time-stamped events in a fixed block of memory and appends them to a file as
 * tab-separated lines. Mark and Message both go through Record, which stores raw ticks and
 * pointers; the slower work of naming and formatting waits for Write. Whether there is a block is
 * settled once, at start-up, by ZYM_TRACE_FILE, and without one Record returns at once. Nothing
 * here locks events or count, so recording and writing belong on one thread.
 */
#include "win32/trace.h"

#ifdef ZYM_TRACE

#include <cstdio>

namespace zym::trace {
namespace {

// In a 64-bit build an event takes 32 bytes (8 + 8 + 8 + 4 + 1, and 3 of padding), so the 262144
// events of kCapacity take 8 MiB.
struct Event {
    LONGLONG ticks;
    // Only the pointer is kept, so the text has to live until Write; a string literal does.
    const char* step;  // or nullptr for a message
    HWND window;
    UINT message;
    bool leaving;
};

// Enough for a start and a few hundred palette shows; later events are dropped.
constexpr std::size_t kCapacity = 1 << 18;
// Taken from the system only in a run that writes a trace, so that the
// benchmark's own runs (and their working set) carry none of it.
Event* const events = ::GetEnvironmentVariableA("ZYM_TRACE_FILE", nullptr, 0) != 0
                          ? static_cast<Event*>(::VirtualAlloc(nullptr, kCapacity * sizeof(Event),
                                                               MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
                          : nullptr;
// The number of slots filled, from 0 to kCapacity. It stays 0 when there is no block, so the loop
// in Write never reads through a null events.
std::size_t count = 0;

void Record(const char* step, HWND window, UINT message, bool leaving) noexcept {
    // events is also null when VirtualAlloc failed; the run then goes on without a trace.
    if (!events || count == kCapacity) return;
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    // The time was taken before the slot is written, so the cost of touching a new page of the
    // block falls after this event's stamp.
    events[count++] = {now.QuadPart, step, window, message, leaving};
}

// Gives nullptr for a message not listed, which Write then prints as a number: WM_CLOSE as 0x0010.
const char* MessageName(UINT message) {
    switch (message) {
        case WM_HOTKEY: return "WM_HOTKEY";
        case WM_PAINT: return "WM_PAINT";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_NCPAINT: return "WM_NCPAINT";
        case WM_SYNCPAINT: return "WM_SYNCPAINT";
        case WM_PRINTCLIENT: return "WM_PRINTCLIENT";
        case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
        case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
        case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
        case WM_MOVE: return "WM_MOVE";
        case WM_SIZE: return "WM_SIZE";
        case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
        case WM_NCACTIVATE: return "WM_NCACTIVATE";
        case WM_MOUSEACTIVATE: return "WM_MOUSEACTIVATE";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_KILLFOCUS: return "WM_KILLFOCUS";
        case WM_CTLCOLORBTN: return "WM_CTLCOLORBTN";
        case WM_CTLCOLORSTATIC: return "WM_CTLCOLORSTATIC";
        case WM_GETICON: return "WM_GETICON";
        case WM_GETTEXT: return "WM_GETTEXT";
        case WM_GETTEXTLENGTH: return "WM_GETTEXTLENGTH";
        case WM_SETCURSOR: return "WM_SETCURSOR";
        case WM_NCHITTEST: return "WM_NCHITTEST";
        case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
        case WM_GETDLGCODE: return "WM_GETDLGCODE";
        case WM_UPDATEUISTATE: return "WM_UPDATEUISTATE";
        case WM_CHANGEUISTATE: return "WM_CHANGEUISTATE";
        case WM_QUERYUISTATE: return "WM_QUERYUISTATE";
        case WM_IME_SETCONTEXT: return "WM_IME_SETCONTEXT";
        case WM_IME_NOTIFY: return "WM_IME_NOTIFY";
        case WM_NOTIFY: return "WM_NOTIFY";
        case WM_COMMAND: return "WM_COMMAND";
        case WM_TIMER: return "WM_TIMER";
        case WM_CREATE: return "WM_CREATE";
        case WM_NCCREATE: return "WM_NCCREATE";
        case WM_SETFONT: return "WM_SETFONT";
        case WM_STYLECHANGING: return "WM_STYLECHANGING";
        case WM_STYLECHANGED: return "WM_STYLECHANGED";
        case WM_CHILDACTIVATE: return "WM_CHILDACTIVATE";
        case WM_SETREDRAW: return "WM_SETREDRAW";
        case WM_THEMECHANGED: return "WM_THEMECHANGED";
        case WM_DWMNCRENDERINGCHANGED: return "WM_DWMNCRENDERINGCHANGED";
        default: return nullptr;
    }
}

}  // namespace

// The null window and the 0 are fillers: Write knows a step by its text pointer and does not look
// at them.
void Mark(const char* step) noexcept { Record(step, nullptr, 0, false); }

void Message(HWND window, UINT message, bool leaving) noexcept { Record(nullptr, window, message, leaving); }

// One line per event: milliseconds on the performance counter (the same
// clock in every process of the machine), then the step, or the window's
// class, its handle and the message.
void Write() noexcept {
    char path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("ZYM_TRACE_FILE", path, sizeof(path));
    // A length of 0 means no usable value; a path too long for the buffer returns the size it
    // needs. Either way the events stay in memory.
    if (length == 0 || length >= sizeof(path)) return;
    // Appending keeps the lines of earlier runs, and binary mode writes each line end as a single
    // byte.
    FILE* file = std::fopen(path, "ab");
    if (!file) return;
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    // With a frequency of 10,000,000 this is 10,000 ticks per millisecond, so 25,000 ticks print
    // as 2.500.
    const double ticksPerMs = static_cast<double>(frequency.QuadPart) / 1000.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Event& e = events[i];
        const double ms = static_cast<double>(e.ticks) / ticksPerMs;
        if (e.step) {
            std::fprintf(file, "%.3f\tstep\t%s\n", ms, e.step);
            continue;
        }
        // The class is asked for now, not when the event was recorded, and the window may be gone
        // by then; the "?" stands in for a class that cannot be read.
        char className[64] = "?";
        ::GetClassNameA(e.window, className, sizeof(className));
        const char* name = MessageName(e.message);
        if (name)
            std::fprintf(file, "%.3f\t%s\t%s\t%p\t%s\n", ms, e.leaving ? "done" : "msg", className,
                         static_cast<void*>(e.window), name);
        else
            std::fprintf(file, "%.3f\t%s\t%s\t%p\t0x%04x\n", ms, e.leaving ? "done" : "msg", className,
                         static_cast<void*>(e.window), e.message);
    }
    std::fclose(file);
    // Recording starts again at the first slot, and a second call does not write the same events
    // twice.
    count = 0;
}

}  // namespace zym::trace

#endif
