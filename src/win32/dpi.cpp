#include "win32/dpi.h"

#include "win32/scoped.h"

namespace zym {

int ScreenPixelsPerInch() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignPixelsPerInch;
        ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : kDesignPixelsPerInch;
    }();
    return dpi;
}

int Scale(int pixels) { return ::MulDiv(pixels, ScreenPixelsPerInch(), kDesignPixelsPerInch); }

RECT ScaleRect(const RECT& r) { return {Scale(r.left), Scale(r.top), Scale(r.right), Scale(r.bottom)}; }

int LineWidth() {
    const int whole = ScreenPixelsPerInch() / kDesignPixelsPerInch;
    return whole > 1 ? whole : 1;
}

namespace {

// The user32 functions newer than XP, found once at run time (never imported,
// so that the program still loads on XP). DPI_AWARENESS_CONTEXT is a handle.
struct DpiFunctions {
    using PointConversion = BOOL(WINAPI*)(HWND, POINT*);
    using WindowContext = HANDLE(WINAPI*)(HWND);
    using SetThreadContext = HANDLE(WINAPI*)(HANDLE);

    PointConversion physicalToLogical = Find<PointConversion>("PhysicalToLogicalPoint");
    PointConversion physicalToLogicalPerMonitor = Find<PointConversion>("PhysicalToLogicalPointForPerMonitorDPI");
    WindowContext windowContext = Find<WindowContext>("GetWindowDpiAwarenessContext");
    SetThreadContext setThreadContext = Find<SetThreadContext>("SetThreadDpiAwarenessContext");

    template <typename F>
    static F Find(const char* name) {
        const FARPROC f = ::GetProcAddress(::GetModuleHandleA("user32.dll"), name);
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(f));
    }
};

const DpiFunctions& Dpi() {
    static const DpiFunctions functions;
    return functions;
}

// shcore.dll's GetProcessDpiAwareness (8.1 and later), from the system
// folder only; loaded on first use and kept for the run.
using ProcessAwarenessFunction = HRESULT(WINAPI*)(HANDLE, int*);

ProcessAwarenessFunction GetProcessDpiAwarenessFunction() {
    static const ProcessAwarenessFunction function = [] {
        const HMODULE shcore = ::LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!shcore) return ProcessAwarenessFunction{};
        return reinterpret_cast<ProcessAwarenessFunction>(
            reinterpret_cast<void (*)()>(::GetProcAddress(shcore, "GetProcessDpiAwareness")));
    }();
    return function;
}

using PointConversion = DpiFunctions::PointConversion;

// A window's rectangle in its own pixels, through one of the system's point
// conversions: its first and last pixel converted, the points between mapping
// in proportion (InPixelsOf::ToSeen, ToOwn). Only these two points are
// converted, and one way, because they lie inside the window: Windows'
// conversions are for points inside the window (the logical-to-physical ones
// refuse a point outside its physical rectangle, which the window's own
// points often are), and Wine 10 refuses those too.
bool ConvertCorners(HWND topLevel, PointConversion toOwn, const RECT& seen, RECT& own) {
    if (!toOwn || seen.right <= seen.left || seen.bottom <= seen.top) return false;
    POINT first{seen.left, seen.top};
    POINT last{seen.right - 1, seen.bottom - 1};
    if (!toOwn(topLevel, &first) || !toOwn(topLevel, &last)) return false;
    own = {first.x, first.y, last.x + 1, last.y + 1};
    return true;
}

}  // namespace

ProcessDpiAwareness DpiAwarenessOfWindowProcess(HWND window) {
    const ProcessAwarenessFunction getAwareness = GetProcessDpiAwarenessFunction();
    DWORD processId = 0;
    if (!getAwareness || !::GetWindowThreadProcessId(window, &processId)) return ProcessDpiAwareness::Unknown;
    const ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    int awareness = -1;
    if (!process || FAILED(getAwareness(process.get(), &awareness))) return ProcessDpiAwareness::Unknown;
    switch (awareness) {
        case 0: return ProcessDpiAwareness::Unaware;          // PROCESS_DPI_UNAWARE
        case 1: return ProcessDpiAwareness::SystemAware;      // PROCESS_SYSTEM_DPI_AWARE
        case 2: return ProcessDpiAwareness::PerMonitorAware;  // PROCESS_PER_MONITOR_DPI_AWARE
        default: return ProcessDpiAwareness::Unknown;
    }
}

std::optional<RECT> OwnRectByAwareness(const RECT& seen, int systemPixelsPerInch, ProcessDpiAwareness awareness) {
    switch (awareness) {
        case ProcessDpiAwareness::Unaware: {
            const auto own = [&](LONG edge) { return ::MulDiv(edge, kDesignPixelsPerInch, systemPixelsPerInch); };
            return RECT{own(seen.left), own(seen.top), own(seen.right), own(seen.bottom)};
        }
        case ProcessDpiAwareness::SystemAware:
            return seen;
        default:
            return std::nullopt;
    }
}

DpiLookUp AvailableDpiLookUp() {
    const DpiFunctions& f = Dpi();
    if (f.windowContext && f.setThreadContext) return DpiLookUp::ThreadContext;
    if (f.physicalToLogicalPerMonitor) return DpiLookUp::PerMonitorPoints;
    if (f.physicalToLogical) return DpiLookUp::SystemPoints;
    return DpiLookUp::AsSeen;
}

InPixelsOf::InPixelsOf(HWND topLevel, DpiLookUp how, std::optional<ProcessDpiAwareness> awareness) {
    if (!topLevel) return;
    switch (how) {
        case DpiLookUp::AsSeen:
            // XP, or a screen at 96 DPI: Windows scales no other program's
            // windows; what we see is what they laid out.
            break;
        case DpiLookUp::SystemPoints:
            ConvertBySystemPoints(topLevel);
            break;
        case DpiLookUp::PerMonitorPoints:
            ConvertForMonitorOrByAwareness(topLevel, awareness);
            break;
        case DpiLookUp::ThreadContext:
            TakeWindowsContext(topLevel);
            break;
    }
}

// Windows 10 1607 and later: the thread takes the window's DPI awareness
// context, and the system then gives every coordinate in the window's own
// pixels; nothing needs converting. Wine 10 does the same.
void InPixelsOf::TakeWindowsContext(HWND topLevel) {
    const HANDLE context = Dpi().windowContext(topLevel);
    if (context) previousContext_ = Dpi().setThreadContext(context);
}

// Windows Vista to 8: one DPI for every monitor, and PhysicalToLogicalPoint
// takes a point on the screen to the window's own pixels. (From 8.1 on, and
// under Wine 10, it gives every point back unchanged: it is this family's
// path only.)
void InPixelsOf::ConvertBySystemPoints(HWND topLevel) {
    if (!::GetWindowRect(topLevel, &seen_)) return;
    converts_ = ConvertCorners(topLevel, Dpi().physicalToLogical, seen_, own_);
}

// Windows 8.1, and 10 before 1607: our rectangles are in the system DPI's
// space, while PhysicalToLogicalPointForPerMonitorDPI takes physical points;
// the two agree only on a monitor of the system's DPI. So where the awareness
// of the window's program is known, Windows' scaling rule for it gives the
// window's rectangle on any monitor (OwnRectByAwareness); otherwise its
// corners go through that function.
void InPixelsOf::ConvertForMonitorOrByAwareness(HWND topLevel, std::optional<ProcessDpiAwareness> awareness) {
    if (!::GetWindowRect(topLevel, &seen_)) return;
    const ProcessDpiAwareness known = awareness ? *awareness : DpiAwarenessOfWindowProcess(topLevel);
    if (const auto own = OwnRectByAwareness(seen_, ScreenPixelsPerInch(), known)) {
        own_ = *own;
        converts_ = !::IsRectEmpty(&seen_) && !::IsRectEmpty(&own_);
        return;
    }
    converts_ = ConvertCorners(topLevel, Dpi().physicalToLogicalPerMonitor, seen_, own_);
}

InPixelsOf::~InPixelsOf() {
    if (previousContext_) Dpi().setThreadContext(previousContext_);
}

// Between the window's pixels and ours on the screen: in proportion, from
// the window's corner.
POINT InPixelsOf::ToSeen(POINT p) const {
    return {seen_.left + ::MulDiv(p.x - own_.left, seen_.right - seen_.left, own_.right - own_.left),
            seen_.top + ::MulDiv(p.y - own_.top, seen_.bottom - seen_.top, own_.bottom - own_.top)};
}

POINT InPixelsOf::ToOwn(POINT p) const {
    return {own_.left + ::MulDiv(p.x - seen_.left, own_.right - own_.left, seen_.right - seen_.left),
            own_.top + ::MulDiv(p.y - seen_.top, own_.bottom - own_.top, seen_.bottom - seen_.top)};
}

// The client point goes to the screen in the window's own pixels (from the
// client corner, converted), over to ours, and back to the client area.
HWND InPixelsOf::ChildWindowFromPoint(HWND parent, POINT clientPoint) const {
    if (!converts_) return ::ChildWindowFromPoint(parent, clientPoint);
    POINT corner{0, 0};
    if (!::ClientToScreen(parent, &corner)) return nullptr;
    corner = ToOwn(corner);
    POINT p = ToSeen({corner.x + clientPoint.x, corner.y + clientPoint.y});
    if (!::ScreenToClient(parent, &p)) return nullptr;
    return ::ChildWindowFromPoint(parent, p);
}

RECT InPixelsOf::ClientRect(HWND window) const {
    RECT r{};
    if (!::GetClientRect(window, &r)) return RECT{};
    if (!converts_) return r;
    POINT corner{0, 0};
    POINT end{r.right, r.bottom};
    if (!::ClientToScreen(window, &corner) || !::ClientToScreen(window, &end)) return RECT{};
    corner = ToOwn(corner);
    end = ToOwn(end);
    return RECT{0, 0, end.x - corner.x, end.y - corner.y};
}

}  // namespace zym
