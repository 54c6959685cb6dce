#pragma once
// What screen readers read, third piece: a windowed control named by a label
// its form paints (the hot-key field beside its line of text), whose own
// window has no text to name it by.

#include <windows.h>

#include <string>

namespace zym {

// The answer to WM_GETOBJECT for OBJID_CLIENT of such a control: the system's
// object for the control, with that name. 0 when there is none.
LRESULT AnswerNamedClient(HWND control, WPARAM wParam, const std::string& name);

}  // namespace zym
