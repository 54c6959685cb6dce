#pragma once
// The application object: its hidden window (which carries the taskbar
// button and owns every form), the forms, the message loop and the default
// error handling.

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/window.h"

namespace zym {

class Form;

class TApplication final : public Window {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a form; the first one created becomes the main form. The
    // reference is cleared when the form is destroyed.
    template <typename F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>();
        reference = form.get();
        AddForm(std::move(form), [&reference] { reference = nullptr; });
    }

    void Run();
    void Terminate();

    HWND Handle() const { return Window::Handle(); }
    const std::string& ExeName() const { return exeName_; }
    // The program's icon, the resource "MAINICON", at the system's size for
    // small icons (the notification area's), so that it is crisp at every scale.
    HICON SmallIcon() const;
    Form* MainForm() const { return mainForm_; }

    // The end of the program: every form is hidden and no form event runs any
    // more (whatever activation the hiding causes), then each form's OnDestroy
    // runs and the forms are destroyed, last created first.
    void DestroyForms();

    // The default error handling: a message box with the error's text.
    void ShowException(const std::string& message);
    // A message box of the program's own: the application title as caption,
    // one OK button, the given icon (MB_ICONWARNING, say); owned by the
    // window and above every topmost one.
    void ShowMessage(HWND owner, const std::string& text, UINT icon) const;

    // Called by a form when it becomes active; true when the program's
    // focus came from another of its forms (or none before).
    bool FormActivated(Form* form);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct CreatedForm {
        std::unique_ptr<Form> form;
        std::function<void()> clearReference;
    };
    void AddForm(std::unique_ptr<Form> form, std::function<void()> clearReference);
    void SettingsChanged(UINT message, WPARAM wParam, LPARAM lParam) const;

    std::string exeName_;
    std::string title_;
    std::vector<CreatedForm> forms_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// Reports the exception that is being handled through the application's
// default error handling. Call only from a catch block.
void ReportCurrentException() noexcept;

}  // namespace zym
