// The least a tray utility of this kind does: one hidden window holding a
// system-wide hot key (Ctrl+E, with a global atom as its identifier, as the
// program's hot-key manager does), and a message loop. WM_CLOSE ends it.
// The start-up benchmark measures the program against this.

#include <windows.h>

namespace {

constexpr const char* kClassName = "ZymBaselineTray";
constexpr const char* kAtomName = "BaselineTrayHotKey16453";

ATOM hotKeyId = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_CLOSE:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            if (hotKeyId) {
                ::UnregisterHotKey(window, hotKeyId);
                ::GlobalDeleteAtom(hotKeyId);
                hotKeyId = 0;
            }
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc)) return 1;
    const HWND window =
        ::CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;

    hotKeyId = ::GlobalAddAtomA(kAtomName);
    if (!hotKeyId || !::RegisterHotKey(window, hotKeyId, MOD_CONTROL, 'E')) {
        if (hotKeyId) ::GlobalDeleteAtom(hotKeyId);
        hotKeyId = 0;
        ::DestroyWindow(window);
        return 1;
    }

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
