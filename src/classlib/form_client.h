#pragma once
// What screen readers read, fourth piece: a form's client object. It is the
// system's own for the form, with the form's graphic controls that describe
// themselves (ControlHost::Accessible) as its simple children 1..n, and the
// form's child windows after them.

#include <windows.h>

#include <memory>

namespace zym {

class ControlHost;

// Hands out the form's client object; the objects handed out answer nothing
// once this (and so the form) is gone.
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

}  // namespace zym
