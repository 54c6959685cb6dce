#include "platform/dpi.h"

#include "platform/scoped.h"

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

InPixelsOf::InPixelsOf(HWND topLevel, DpiLookUp how)
    : InPixelsOf(topLevel, how,
                 how == DpiLookUp::PerMonitorPoints && topLevel ? DpiAwarenessOfWindowProcess(topLevel)
                                                                : ProcessDpiAwareness::Unknown) {}

InPixelsOf::InPixelsOf(HWND topLevel, DpiLookUp how, ProcessDpiAwareness awareness) : how_(how) {
    if (!topLevel) return;
    if (how_ == DpiLookUp::ThreadContext) {
        const HANDLE context = Dpi().windowContext(topLevel);
        if (context) previousContext_ = Dpi().setThreadContext(context);
    } else if (how_ == DpiLookUp::SystemPoints || how_ == DpiLookUp::PerMonitorPoints) {
        ConvertCorners(topLevel, how_ == DpiLookUp::PerMonitorPoints ? awareness : ProcessDpiAwareness::Unknown);
    }
}

// The window's place in its own pixels. On 8.1 our rectangles are in the
// system DPI's space, while the per-monitor function takes physical points:
// the two agree only on a monitor of the system's DPI, so the awareness of
// the window's program decides where it can. Otherwise the window's first and
// last pixel are converted. Only points inside the window are converted, one
// way: the logical-to-physical functions refuse a point that lies outside the
// window's physical rectangle (so Wine 10 does), which the window's own
// points often do. Between the two, points map in proportion.
void InPixelsOf::ConvertCorners(HWND topLevel, ProcessDpiAwareness awareness) {
    if (!::GetWindowRect(topLevel, &seen_) || seen_.right <= seen_.left || seen_.bottom <= seen_.top) return;
    if (const auto own = OwnRectByAwareness(seen_, ScreenPixelsPerInch(), awareness)) {
        own_ = *own;
        converts_ = own_.right > own_.left && own_.bottom > own_.top;
        return;
    }
    const auto toOwn = how_ == DpiLookUp::SystemPoints ? Dpi().physicalToLogical : Dpi().physicalToLogicalPerMonitor;
    POINT first{seen_.left, seen_.top};
    POINT last{seen_.right - 1, seen_.bottom - 1};
    converts_ = toOwn(topLevel, &first) && toOwn(topLevel, &last);
    own_ = {first.x, first.y, last.x + 1, last.y + 1};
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
