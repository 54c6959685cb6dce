/*
 * Fetches a window's accessibility object and converts between plain C++ values and COM's variants
 * and strings.
 */
#include "accessible.h"

#include <gtest/gtest.h>

namespace zym::test {

VARIANT ChildId(LONG id) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string Narrow(BSTR text) {
    if (!text) return "<none>";
    const int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the ending null: "OK" gives 3, so the string holds 2; a failed count of 0
    // leaves it empty.
    std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    ::SysFreeString(text);
    return narrow;
}

ComPtr<IAccessible> ClientObject(HWND window) {
    ComPtr<IAccessible> object;
    const HRESULT hr = ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                                    reinterpret_cast<void**>(object.out()));
    // Records the failure without stopping the test, so callers must check the pointer.
    EXPECT_EQ(hr, S_OK) << std::hex << hr;
    return object;
}

}  // namespace zym::test
