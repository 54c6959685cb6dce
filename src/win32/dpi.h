#pragma once
// Layouts are given in pixels for 96 pixels per inch. On a screen with
// another setting every figure is scaled in proportion when the windows are
// made, with one rounding rule: MulDiv by the screen's pixels per inch over
// 96. A rectangle's edges are scaled, not its size, so that what touches or
// overlaps at 96 still does (the palette's columns, the frames).

#include <windows.h>

#include <optional>

namespace zym {

inline constexpr int kDesignPixelsPerInch = 96;

// The system's pixels per inch, read once.
int ScreenPixelsPerInch();

// A figure of the layout at the screen's pixels per inch.
int Scale(int pixels);

// A rectangle of the layout, by its edges.
RECT ScaleRect(const RECT& r);

// The width of a line one pixel wide in the layout: the whole pixels that
// DPI / 96 holds, at least one, so that it never reaches into the next pixel
// of the layout (at 150 % a frame of two would cover a picture beside it).
int LineWidth();


// How a look-up reaches another program's own pixels. Windows scales the
// windows of a program that is not DPI-aware (as the Messenger is not) on a
// screen above 96 DPI, so that a DPI-aware program such as this one sees them
// in physical pixels, not in the pixels their program laid them out in.
// The ways, in order: a Windows that offers one offers those before it.
enum class DpiLookUp {
    AsSeen,            // no scaling of other programs' windows (XP, or 96 DPI)
    SystemPoints,      // Vista to 8: PhysicalToLogicalPoint
    PerMonitorPoints,  // 8.1 (and 10 before 1607): by the window's process's DPI
                       // awareness, else PhysicalToLogicalPointForPerMonitorDPI
    ThreadContext,     // 10 1607 and later: the thread takes the window's DPI awareness
};

// The best way the running Windows offers (its functions found at run time).
DpiLookUp AvailableDpiLookUp();

// How another program handles DPI (Windows 8.1 and later tell, by process).
enum class ProcessDpiAwareness {
    Unknown,          // the system cannot tell (before 8.1, or no access to the process)
    Unaware,          // Windows scales its windows: the Messenger
    SystemAware,      // lays its windows out for the system's DPI, as this program does
    PerMonitorAware,  // lays each window out for its monitor's DPI
};

// The awareness of the process that made the window (GetProcessDpiAwareness,
// found at run time in shcore.dll).
ProcessDpiAwareness DpiAwarenessOfWindowProcess(HWND window);

// A top-level window's rectangle in its own program's pixels, from the
// rectangle this system-DPI-aware process sees, where a rule gives it. Seen
// from a system-aware process, the windows of a DPI-unaware program are
// scaled by exactly the system's DPI / 96 on every monitor (8.1 and later,
// whatever each monitor's own scale), and those of another system-aware
// program not at all. Nothing for the others: the system converts their
// points.
std::optional<RECT> OwnRectByAwareness(const RECT& seen, int systemPixelsPerInch, ProcessDpiAwareness awareness);

// Looks at the windows of another program in that program's own pixels, for
// one look-up: made for its top-level window, with every point and rectangle
// in and out in that window's client coordinates as its program sees them.
// Each way (DpiLookUp) has its own path in dpi.cpp. With ThreadContext the
// calling thread takes the window's DPI awareness until this ends.
class InPixelsOf {
public:
    // `awareness` is read by PerMonitorPoints only: the awareness of the
    // window's process where the caller knows it; when not given, the system
    // is asked (DpiAwarenessOfWindowProcess).
    explicit InPixelsOf(HWND topLevel, DpiLookUp how = AvailableDpiLookUp(),
                        std::optional<ProcessDpiAwareness> awareness = std::nullopt);
    ~InPixelsOf();
    InPixelsOf(const InPixelsOf&) = delete;
    InPixelsOf& operator=(const InPixelsOf&) = delete;

    // The child of parent at a point of parent's client area: parent itself
    // when no child is there, null when the point is outside (as
    // ChildWindowFromPoint).
    HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) const;
    // The window's client rectangle (as GetClientRect); empty on failure.
    RECT ClientRect(HWND window) const;

private:
    void TakeWindowsContext(HWND topLevel);
    void ConvertBySystemPoints(HWND topLevel);
    void ConvertForMonitorOrByAwareness(HWND topLevel, std::optional<ProcessDpiAwareness> awareness);
    POINT ToSeen(POINT screenPoint) const;
    POINT ToOwn(POINT screenPoint) const;

    HANDLE previousContext_ = nullptr;  // ThreadContext: the thread's own, given back at the end
    // SystemPoints, PerMonitorPoints: the top-level window's rectangle as we
    // see it and in its own pixels, when both are known.
    bool converts_ = false;
    RECT seen_{};
    RECT own_{};
};

}  // namespace zym
