#pragma once
// What screen readers read (Microsoft Active Accessibility): a form's graphic
// controls as the simple children of its client object, and the names of
// windowed controls whose label the form paints. oleacc.dll is loaded at the
// first WM_GETOBJECT that needs it, so that a run without a screen reader
// pays nothing for this.

#include <windows.h>

#include <memory>
#include <string>

namespace zym {

class ControlHost;

// A form's client object: the system's own for the form itself, with the
// form's graphic controls that describe themselves (ControlHost::Accessible)
// as children 1..n, and then the form's child windows. The objects handed
// out answer nothing once the form is gone.
class FormAccessibility {
public:
    explicit FormAccessibility(ControlHost& controls);
    ~FormAccessibility();
    FormAccessibility(const FormAccessibility&) = delete;
    FormAccessibility& operator=(const FormAccessibility&) = delete;

    // The answer to WM_GETOBJECT for OBJID_CLIENT; 0 when there is none.
    LRESULT Answer(WPARAM wParam);

private:
    std::shared_ptr<ControlHost*> controls_;  // shared with the objects handed out
};

// The answer to WM_GETOBJECT for OBJID_CLIENT of a windowed control named by
// a label its form paints: the system's object for the control, with that
// name. 0 when there is none.
LRESULT AnswerNamedClient(HWND control, WPARAM wParam, const std::string& name);

// Is a WM_GETOBJECT's object id that of the client area.
bool AsksForClient(LPARAM objectId);

// Tells screen readers that the keyboard focus is on a child of the form's
// client object.
void NotifyFocus(HWND form, long childId);

}  // namespace zym
