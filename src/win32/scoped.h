/*
 * Ties Win32 resources to C++ scopes, so that leaving a scope by return or exception gives them
 * back. Scoped owns one handle, and its traits type says which value means empty and which call
 * closes. The other classes wrap pairs of calls around a DC: the destructor undoes what the
 * constructor did. Locals are destroyed in reverse order, so an object that uses a DC or a handle
 * is declared after the owner of it.
 */
#pragma once
// Scoped owners for Win32 handles: each closes what it holds exactly once.

#include <windows.h>

#include <utility>

namespace zym {

// Invariant: value_ is either Traits::Invalid() or a handle this object has to close. Passing a
// raw handle in hands over its ownership, so two objects must not be given the same one.
template <typename T, typename Traits>
class Scoped {
public:
    Scoped() = default;
    explicit Scoped(T value) : value_(value) {}
    ~Scoped() { reset(); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    Scoped(Scoped&& other) noexcept : value_(std::exchange(other.value_, Traits::Invalid())) {}
    Scoped& operator=(Scoped&& other) noexcept {
        // Empties other first; reset then closes the handle held here and stores the new one.
        if (this != &other) reset(std::exchange(other.value_, Traits::Invalid()));
        return *this;
    }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Traits::Invalid(); }
    // Gives the handle up without closing it; closing it is the caller's duty from then on.
    T release() { return std::exchange(value_, Traits::Invalid()); }
    // The value must not be the handle already held, which would be closed and then kept.
    void reset(T value = Traits::Invalid()) {
        if (value_ != Traits::Invalid()) Traits::Close(value_);
        value_ = value;
    }

private:
    T value_ = Traits::Invalid();
};

struct HandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
// CreateFile reports failure with INVALID_HANDLE_VALUE, not null; under HandleTraits a failed open
// would count as a held handle.
struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
struct KeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY k) { ::RegCloseKey(k); }
};
// A GDI object must not be deleted while it is selected into a DC, so a SelectedObject that uses
// it has to end first.
struct GdiTraits {
    static HGDIOBJ Invalid() { return nullptr; }
    static void Close(HGDIOBJ o) { ::DeleteObject(o); }
};
struct IconTraits {
    static HICON Invalid() { return nullptr; }
    static void Close(HICON i) { ::DestroyIcon(i); }
};
// A menu assigned to a window is destroyed with that window, so it must be released from its owner
// here.
struct MenuTraits {
    static HMENU Invalid() { return nullptr; }
    static void Close(HMENU m) { ::DestroyMenu(m); }
};
// DestroyWindow works only on the thread that created the window, so the owner has to end there.
struct WindowTraits {
    static HWND Invalid() { return nullptr; }
    static void Close(HWND w) { ::DestroyWindow(w); }
};
struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE m) { ::FreeLibrary(m); }
};

using ScopedHandle = Scoped<HANDLE, HandleTraits>;
using ScopedFile = Scoped<HANDLE, FileHandleTraits>;
using ScopedKey = Scoped<HKEY, KeyTraits>;
using ScopedGdiObject = Scoped<HGDIOBJ, GdiTraits>;
using ScopedIcon = Scoped<HICON, IconTraits>;
using ScopedMenu = Scoped<HMENU, MenuTraits>;
using ScopedWindow = Scoped<HWND, WindowTraits>;
using ScopedModule = Scoped<HMODULE, ModuleTraits>;

// A GDI object selected into a DC for one scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectedObject() { ::SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A DC's state saved for one scope.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc_(dc), state_(::SaveDC(dc)) {}
    ~SavedDcState() { ::RestoreDC(dc_, state_); }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC dc_;
    int state_;
};

// BeginPaint/EndPaint for one WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &ps_)) {}
    ~PaintScope() { ::EndPaint(window_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }
    // The part of the window to paint.
    const RECT& Area() const { return ps_.rcPaint; }

private:
    HWND window_;
    // Must stay declared before dc_: members are initialised in this order, so ps_ is zeroed and
    // then filled by BeginPaint. After dc_ it would be zeroed again, and the area to paint lost.
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// GetDC/ReleaseDC for one scope.
class WindowDc {
public:
    // A null window gives the DC of the whole screen.
    explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~WindowDc() { ::ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory DC compatible with another, for one scope.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : dc_(::CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { ::DeleteDC(dc_); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace zym
