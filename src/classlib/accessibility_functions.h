#pragma once
// What screen readers read (Microsoft Active Accessibility), first piece: the
// system's accessibility functions, looked up in oleacc.dll at the first
// WM_GETOBJECT that needs them (a run without a screen reader pays nothing
// for them), and the small helpers the client objects share
// (standard_client.h, named_client.*, form_client.*).

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

namespace zym {

// Is a WM_GETOBJECT's object id that of the client area.
bool AsksForClient(LPARAM objectId);

// Tells screen readers that the keyboard focus is on a child of the form's
// client object.
void NotifyFocus(HWND form, long childId);

namespace msaa {

// The interface ids of our own: the one in mingw-w64's static oleacc library
// is not the id.
inline constexpr IID kIAccessible{0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr IID kIDispatch{0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kIUnknown{0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kIOleWindow{0x00000114, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The system's client object for a window (CreateStdAccessibleObject);
// nullptr when there is none or the functions cannot be had.
IAccessible* StandardObject(HWND window);
// A window's object (OBJID_WINDOW) or its client area's (OBJID_CLIENT), its
// own or the system's (AccessibleObjectFromWindow); nullptr when there is none.
IAccessible* WindowObject(HWND window, LONG objectId = OBJID_WINDOW);
// Hands an object to the caller of WM_GETOBJECT (LresultFromObject) and lets
// go of ours.
LRESULT HandOver(IAccessible* object, WPARAM wParam);

// A text of the program's code page in UTF-16; empty when it cannot be converted.
std::wstring Widened(const std::string& text);
// A text as a string the caller frees (SysAllocString); S_FALSE and nullptr
// for an empty one.
HRESULT ToBstr(const std::string& text, BSTR* out);

inline void SetLong(VARIANT* v, LONG value) {
    v->vt = VT_I4;
    v->lVal = value;
}
inline void SetEmpty(VARIANT* v) { v->vt = VT_EMPTY; }
inline VARIANT SelfId() {
    VARIANT v{};
    SetLong(&v, CHILDID_SELF);
    return v;
}

// A child id as the system's own objects take it: a number (VT_I4); the
// object itself where the argument is missing (VT_EMPTY, or VT_ERROR with
// DISP_E_PARAMNOTFOUND, as the IDispatch glue of scripting languages passes
// one); a reference to a VARIANT followed. Nothing for anything else.
std::optional<LONG> ChildIdOf(const VARIANT& id);

// No exception leaves a COM method.
template <typename F>
HRESULT Guarded(F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace msaa
}  // namespace zym
