/*
 * Ties a window handle to the object that serves it. CreateHandle passes the object to the system
 * as the creation parameter; WindowProc picks it up at WM_NCCREATE, stores it in the window's user
 * data and fills handle_. From then on it finds the object there and passes messages to the
 * virtual HandleMessage. WM_NCDESTROY cuts the link in both directions, so neither side keeps a
 * stale pointer.
 */
#include "classlib/window.h"

#include "classlib/application.h"
#include "win32/abi_checks.h"
#include "win32/error.h"
#include "win32/scoped.h"
#include "win32/trace.h"

namespace zym {

HICON ProgramSmallIcon() {
    // Loaded once and owned here: the window classes and the tray icon use it
    // for the whole run.
    static const ScopedIcon icon(static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    return icon.get();
}

// The derived part is already gone here, so messages sent during this destruction reach
// Window::HandleMessage and not an override. A class that must handle its own WM_DESTROY has to
// call DestroyHandle from its own destructor.
Window::~Window() { DestroyHandle(); }

void Window::DestroyHandle() {
    if (handle_) {
        HWND window = handle_;
        ::DestroyWindow(window);  // WM_NCDESTROY clears handle_
        handle_ = nullptr;
    }
}

void Window::CreateHandle(const CreateParams& p) {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    // Registration happens once per class name, so the background given by the first window of
    // that name holds for later ones too; their p.background is not looked at.
    if (!::GetClassInfoExA(instance, p.className, &existing)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &Window::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = p.background;
        wc.lpszClassName = p.className;
        wc.hIcon = ::LoadIconA(instance, "MAINICON");
        // Given, rather than made by the system from the large one for every
        // class, which reads the icon's resource again each time.
        wc.hIconSm = ProgramSmallIcon();
        if (!::RegisterClassExA(&wc)) throw ProgramError("Cannot register window class");
    }
    // WindowProc sets handle_ during this call, so it is valid by the time WM_CREATE arrives; the
    // result serves only to detect failure.
    const HWND created = ::CreateWindowExA(p.exStyle, p.className, p.text, p.style, p.x, p.y, p.width, p.height,
                                           p.parent, nullptr, instance, this);
    if (!created) throw ProgramError("Cannot create window");
}

void Window::CreateUtilWindowHandle() {
    CreateHandle({.className = "TPUtilWindow",
                  .exStyle = WS_EX_TOOLWINDOW,
                  .style = WS_POPUP,
                  .x = 0,
                  .y = 0,
                  .width = 0,
                  .height = 0,
                  .parent = nullptr,
                  .text = "",
                  .background = nullptr});
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandler(message, wParam, lParam);
}

LRESULT Window::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->handle_ = window;
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Window*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // attached yet.
    if (!self) return ::DefWindowProcA(window, message, wParam, lParam);

    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    ZYM_TRACE_HANDLING(window, message);
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportCurrentException();
        return 0;
    }
}

}  // namespace zym
