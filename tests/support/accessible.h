#pragma once
// What a screen reader reads, asked as one asks (Microsoft Active
// Accessibility): the objects of a window, and COM for the asking thread.

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <utility>

namespace zym::test {

// The interface's id, not the symbol of mingw-w64's static oleacc library
// (in a static build it held jump-thunk bytes).
inline constexpr IID kIAccessible{0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// COM for this thread while it lives.
class ComScope {
public:
    explicit ComScope(DWORD apartment = COINIT_APARTMENTTHREADED) { ::CoInitializeEx(nullptr, apartment); }
    ~ComScope() { ::CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// An interface pointer, released when it goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* p) : p_(p) {}
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** out() { return &p_; }

private:
    T* p_ = nullptr;
};

// A child id as the objects' methods take it (CHILDID_SELF for the object).
VARIANT ChildId(LONG id);
// A text the object gave, freed; "<none>" for none.
std::string Narrow(BSTR text);
// A window's client-area object (OBJID_CLIENT); empty, and a test failure,
// when there is none.
ComPtr<IAccessible> ClientObject(HWND window);

}  // namespace zym::test
