#include "platform/dpi.h"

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

}  // namespace

DpiLookUp AvailableDpiLookUp() {
    const DpiFunctions& f = Dpi();
    if (f.windowContext && f.setThreadContext) return DpiLookUp::ThreadContext;
    if (f.physicalToLogicalPerMonitor) return DpiLookUp::PerMonitorPoints;
    if (f.physicalToLogical) return DpiLookUp::SystemPoints;
    return DpiLookUp::AsSeen;
}

InPixelsOf::InPixelsOf(HWND topLevel, DpiLookUp how) : how_(how) {
    if (!topLevel) return;
    if (how_ == DpiLookUp::ThreadContext) {
        const HANDLE context = Dpi().windowContext(topLevel);
        if (context) previousContext_ = Dpi().setThreadContext(context);
    } else if (how_ == DpiLookUp::SystemPoints || how_ == DpiLookUp::PerMonitorPoints) {
        // The window's first and last pixel, converted: its place in its own
        // pixels. Only points inside the window are converted, one way: the
        // logical-to-physical functions refuse a point that lies outside the
        // window's physical rectangle (so Wine 10 does), which the window's
        // own points often do. Between the two, points map in proportion.
        const auto toOwn = how_ == DpiLookUp::SystemPoints ? Dpi().physicalToLogical : Dpi().physicalToLogicalPerMonitor;
        POINT first{}, last{};
        if (::GetWindowRect(topLevel, &seen_) && seen_.right > seen_.left && seen_.bottom > seen_.top) {
            first = {seen_.left, seen_.top};
            last = {seen_.right - 1, seen_.bottom - 1};
            converts_ = toOwn(topLevel, &first) && toOwn(topLevel, &last);
        }
        own_ = {first.x, first.y, last.x + 1, last.y + 1};
    }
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
