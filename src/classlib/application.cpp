/*
 * Carries the program from start to end: the application window is made first, forms are added
 * under it, Run pumps messages until a quit, and DestroyForms takes the forms down. The active
 * form, recorded by FormActivated, decides who gets first look at keyboard messages and who owns
 * an error box. Errors caught elsewhere come here through ReportCurrentException, which finds the
 * object by the global pointer.
 */
#include "classlib/application.h"

#include <commctrl.h>

#include <stdexcept>

#include "classlib/form.h"
#include "classlib/form_events.h"
#include "core/text_rules.h"
#include "win32/high_contrast.h"
#include "win32/process.h"
#include "win32/system_library.h"
#include "win32/trace.h"

namespace zym {

TApplication* Application = nullptr;

void ReportCurrentException() noexcept {
    try {
        try {
            // Rethrown only to sort it by type. With no exception being handled, a bare throw ends
            // the program instead of reaching the handlers below.
            throw;
        } catch (const std::exception& e) {
            if (Application) Application->ShowException(e.what());
        } catch (...) {
            if (Application) Application->ShowException("Unknown error");
        }
    } catch (...) {
        // The report itself failed; nothing more can be done from here.
    }
}

TApplication::TApplication() : exeName_(ModuleFileName()), title_(ApplicationTitle(exeName_)) {
    Application = this;
    SetFormEventsStopped(false);
}

TApplication::~TApplication() {
    // Done while the global pointer is still set, so that code run by a form's destruction can
    // still reach the application.
    DestroyForms();
    if (Application == this) {
        Application = nullptr;
        SetFormEventsStopped(false);
    }
}

HICON TApplication::SmallIcon() const { return ProgramSmallIcon(); }

void TApplication::Initialize() {
    InitCommonControlsOfManifest(ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS | ICC_BAR_CLASSES);
    ZYM_TRACE_MARK("start: common controls");
    // A zero-sized window at the centre of the screen: it carries the
    // program's taskbar button and owns the forms.
    CreateHandle({.className = "TApplication",
                  .exStyle = 0,
                  .style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                  .x = ::GetSystemMetrics(SM_CXSCREEN) / 2,
                  .y = ::GetSystemMetrics(SM_CYSCREEN) / 2,
                  .width = 0,
                  .height = 0,
                  .parent = nullptr,
                  .text = title_.c_str(),
                  .background = nullptr});
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TApplication::AddForm(std::unique_ptr<Form> form, std::function<void()> clearReference) {
    Form* created = form.get();
    // Listed, and known as the main form if it is the first, before DoCreate runs, so that code
    // called from there finds both in place.
    forms_.push_back({std::move(form), std::move(clearReference)});
    if (!mainForm_) mainForm_ = created;
    created->DoCreate();
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    MSG msg;
    while (!terminated_) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage gives 0 for WM_QUIT but -1 for an error; treating -1 as true would dispatch a
        // message that was never filled in.
        if (got == 0 || got == -1) break;
        // Read anew for each message, since handling the last one may have activated another form.
        // What TabKey or IsDialogMessage consumes must not be dispatched a second time.
        Form* active = activeForm_;
        if (active && active->Handle() && (active->TabKey(msg) || ::IsDialogMessageA(active->Handle(), &msg)))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // Makes a later Terminate do nothing: a WM_QUIT left in the queue would close the next message
    // box as soon as it opened.
    terminated_ = true;
}

void TApplication::Terminate() {
    if (!terminated_) ::PostQuitMessage(0);
}

void TApplication::DestroyForms() {
    SetFormEventsStopped(true);
    for (const auto& created : forms_) created.form->Hide();
    activeForm_ = nullptr;
    // The reference is cleared between DoDestroy and the deletion: it still works during the
    // form's own clean-up and never points to a deleted form. A second call finds the list empty.
    while (!forms_.empty()) {
        CreatedForm& last = forms_.back();
        last.form->DoDestroy();
        if (last.clearReference) last.clearReference();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
}

void TApplication::ShowException(const std::string& message) {
    // Owned by the active form, so that the box never opens beneath the
    // palette it disables.
    HWND owner = activeForm_ && activeForm_->Visible() ? activeForm_->Handle() : Handle();
    ShowMessage(owner, ErrorBoxText(message), MB_ICONERROR);
}

void TApplication::ShowMessage(HWND owner, const std::string& text, UINT icon) const {
    ::MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | icon | MB_TASKMODAL | MB_TOPMOST);
}

// Coming back to the same form from another program gives false, because activeForm_ is not
// cleared when the program loses the focus.
bool TApplication::FormActivated(Form* form) {
    if (activeForm_ == form) return false;
    activeForm_ = form;
    return true;
}

// A change broadcast to the top-level windows: this one is unowned and gets
// it, hidden or not; whether hidden owned windows (the forms, mostly hidden)
// get it is not promised, so each is told from here too.
void TApplication::SettingsChanged(UINT message, WPARAM wParam, LPARAM lParam) const {
    // Comes before the forms are told, so that their handlers run after the refresh.
    RefreshHighContrast();
    for (const auto& created : forms_)
        if (HWND form = created.form->Handle()) ::SendMessageA(form, message, wParam, lParam);
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // Passed on to the main form and not to the default handling, which would destroy this
            // window and the forms it owns.
            if (mainForm_) ::SendMessageA(mainForm_->Handle(), WM_CLOSE, 0, 0);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // wParam is zero when the session is not ending after all; the program then runs on.
            if (wParam) Terminate();
            return 0;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            SettingsChanged(message, wParam, lParam);
            return DefaultHandler(message, wParam, lParam);
        default:
            return DefaultHandler(message, wParam, lParam);
    }
}

}  // namespace zym
