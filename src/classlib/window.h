#pragma once
// Base of every window the program creates: binds the HWND to its object and
// keeps C++ exceptions from crossing the window procedure.

#include <windows.h>

namespace zym {

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return handle_; }

protected:
    Window() = default;

    struct CreateParams {
        const char* className;
        DWORD exStyle;
        DWORD style;
        int x, y, width, height;
        HWND parent;  // owner for top-level windows
        const char* text;
        HBRUSH background;
    };
    // Registers the window class on first use and creates the window.
    void CreateHandle(const CreateParams& params);
    void DestroyHandle();
    // A hidden utility window of class "TPUtilWindow": a tool window with no
    // owner, 0 x 0 at (0, 0), never shown.
    void CreateUtilWindowHandle();

    // Called for every message; the default passes it to DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    HWND handle_ = nullptr;
};

// The program's icon, the resource "MAINICON", at the system's size for small
// icons; loaded once and kept for the whole run.
HICON ProgramSmallIcon();

}  // namespace zym
