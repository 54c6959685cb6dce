#pragma once
// The application object: its hidden window (which carries the taskbar
// button and owns every form), the forms, the message loop and the default
// error handling.

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zym {

class Form;

class TApplication final : public Window {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a form; the first one created becomes the main form.
    template <typename F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>();
        reference = form.get();
        AddForm(std::move(form));
    }

    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    HWND Handle() const { return Window::Handle(); }
    const std::string& ExeName() const { return exeName_; }
    const std::string& Title() const { return title_; }
    Form* MainForm() const { return mainForm_; }

    // Destroys the forms, last created first.
    void DestroyForms();

    // The default error handling: a message box with the error's text.
    void ShowException(const std::string& message);

    // Called by a form when it becomes active; true when the program's
    // focus came from another of its forms (or none before).
    bool FormActivated(Form* form);
    Form* ActiveForm() const { return activeForm_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AddForm(std::unique_ptr<Form> form);

    std::string exeName_;
    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace zym
