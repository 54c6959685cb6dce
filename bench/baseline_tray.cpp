// The least a tray utility of this kind does, written straight on Win32: the
// benchmarks measure the program against it.
//
//   baseline_tray.exe [--key LETTER]     (Ctrl+E unless another letter is given)
//
// - A hidden window with a tray icon (Shell_NotifyIconA NIM_ADD) and a
//   system-wide hot key (Ctrl+<letter>, with a global atom of the program's
//   hot-key manager's name and value as its identifier).
// - A 389 x 89 window with a hot-key control, centred on the screen, shown at
//   start and hidden at its first paint, as the program's settings window does
//   on a later start. The hot key is registered once the window shows: when
//   the atom exists and the window is hidden again, the baseline is ready.
// - On the hot key it looks up the chat window and its controls the way the
//   program does and shows one topmost window (made at the first press),
//   219 x 179 at (760, 480), with a check box (blue caption, no visual style,
//   as the program's), a button that types and one that hides the window
//   (where the program's "Iesire" is). Its manifest asks for common controls
//   6 and system DPI awareness, as the program's does, so both draw their
//   buttons the same way; at another DPI its sizes scale as the program's
//   (and the window moves up and left as far as it must to stay on screen).
// - A click on the typing button types "**==" into the chat window's entry
//   control, one bounded SendMessage per character, then presses its send
//   control when the check box is ticked: the program's messages.
// - WM_CLOSE to the topmost window, or a click on its "Exit", hides it;
//   WM_CLOSE to the hidden window ends it.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kClassName = "ZymBaselineTray";
constexpr const char* kPopupClassName = "ZymBaselinePopup";
constexpr const char* kSettingsClassName = "ZymBaselineSettings";
constexpr const char* kAtomPrefix = "HotKeyManagerHotKey";
constexpr const char* kCode = "**==";
constexpr UINT kTimeoutMs = 1000;
constexpr int kTypeButtonId = 1;
constexpr int kExitButtonId = 2;

HINSTANCE instance = nullptr;
int dpi = 96;
HWND mainWindow = nullptr;
HWND popup = nullptr;
HWND checkBox = nullptr;
ATOM hotKeyId = 0;
NOTIFYICONDATAA trayIcon{};

struct ChatTarget {
    HWND window, pane, entry, send;
} chat{};

void FindChat() {
    chat.window = ::FindWindowA("YSearchMenuWndClass", nullptr);
    chat.pane = ::ChildWindowFromPoint(chat.window, POINT{4, 67});
    RECT r{};
    ::GetClientRect(chat.pane, &r);
    chat.entry = ::ChildWindowFromPoint(chat.pane, POINT{r.right - 170, r.bottom - 30});
    chat.send = ::ChildWindowFromPoint(chat.pane, POINT{r.right - 130, r.bottom - 80});
}

bool Send(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, message, wParam, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &result) != 0;
}

void TypeCode() {
    for (const char* c = kCode; *c; ++c)
        if (!Send(chat.entry, WM_CHAR, static_cast<unsigned char>(*c))) return;
    if (::SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED && Send(chat.send, WM_KEYDOWN, VK_SPACE))
        Send(chat.send, WM_KEYUP, VK_SPACE);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(window, &ps);
            ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
            ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            RECT r{};
            ::GetClientRect(window, &r);
            ::Rectangle(dc, 0, 0, r.right, r.bottom);
            ::EndPaint(window, &ps);
            return 0;
        }
        case WM_CTLCOLORSTATIC:  // the check box's caption, blue on white as the program's
            ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kTypeButtonId) TypeCode();
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kExitButtonId) ::ShowWindow(window, SW_HIDE);
            return 0;
        case WM_CLOSE:
            ::ShowWindow(window, SW_HIDE);
            return 0;
        default:
            return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

// A length of the 96-DPI layout at the screen's DPI.
int Scaled(int pixels) { return ::MulDiv(pixels, dpi, 96); }

HWND AddButton(const char* caption, DWORD style, int x, int y, int width, int height, int id) {
    const HWND button = ::CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | style, Scaled(x), Scaled(y),
                                          Scaled(width), Scaled(height), popup,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return button;
}

void ShowPopup() {
    if (!popup) {
        const int width = Scaled(219), height = Scaled(179);
        const int left = std::min(760, ::GetSystemMetrics(SM_CXSCREEN) - width);
        const int top = std::min(480, ::GetSystemMetrics(SM_CYSCREEN) - height);
        popup = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClassName, "", WS_POPUP | WS_CLIPCHILDREN,
                                  left, top, width, height, mainWindow, nullptr, instance, nullptr);
        checkBox = AddButton("Send", BS_AUTOCHECKBOX, 8, 136, 185, 17, 0);
        ::SetWindowTheme(checkBox, L"", L"");  // as the program's, whose caption colour needs it
        AddButton("Type", BS_PUSHBUTTON, 11, 20, 195, 100, kTypeButtonId);
        AddButton("Exit", BS_PUSHBUTTON, 11, 158, 195, 17, kExitButtonId);
    }
    ::SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(popup);
}

LRESULT CALLBACK SettingsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        ::BeginPaint(window, &ps);
        ::EndPaint(window, &ps);
        ::ShowWindow(window, SW_HIDE);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The settings window, centred, with its hot-key control; shown now, hidden at its first paint.
void ShowSettings(char key) {
    constexpr int kWidth = 389, kHeight = 89;
    const HWND settings = ::CreateWindowExA(
        0, kSettingsClassName, "", WS_POPUP | WS_CLIPCHILDREN, (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
        (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    const HWND hotKey = ::CreateWindowExA(0, HOTKEY_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 275, 32,
                                          105, 19, settings, nullptr, instance, nullptr);
    ::SendMessageA(hotKey, HKM_SETHOTKEY, MAKEWORD(static_cast<unsigned char>(key), HOTKEYF_CONTROL), 0);
    ::ShowWindow(settings, SW_SHOW);
    ::SetForegroundWindow(settings);
    ::SetFocus(hotKey);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_HOTKEY:
            FindChat();
            if (chat.window) ShowPopup();
            return 0;
        case WM_CLOSE:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            if (hotKeyId) {
                ::UnregisterHotKey(window, hotKeyId);
                ::GlobalDeleteAtom(hotKeyId);
                hotKeyId = 0;
            }
            ::Shell_NotifyIconA(NIM_DELETE, &trayIcon);
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

// A class of white windows with the arrow cursor, or of hidden ones.
bool RegisterWindowClass(const char* name, WNDPROC procedure, bool shown) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    if (shown) {
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    }
    return ::RegisterClassA(&wc) != 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR commandLine, int) {
    instance = hInstance;
    if (const HDC screen = ::GetDC(nullptr)) {
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    char key = 'E';
    if (const char* option = std::strstr(commandLine, "--key "); option && option[6]) key = option[6];

    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_HOTKEY_CLASS};
    ::InitCommonControlsEx(&controls);
    if (!RegisterWindowClass(kClassName, &WindowProc, false) || !RegisterWindowClass(kPopupClassName, &PopupProc, true) ||
        !RegisterWindowClass(kSettingsClassName, &SettingsProc, true))
        return 1;
    mainWindow =
        ::CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!mainWindow) return 1;

    trayIcon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    trayIcon.hWnd = mainWindow;
    trayIcon.uID = 1;
    trayIcon.uFlags = NIF_ICON | NIF_TIP;
    trayIcon.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    std::strcpy(trayIcon.szTip, "Baseline");
    ::Shell_NotifyIconA(NIM_ADD, &trayIcon);
    ShowSettings(key);

    char atomName[32];
    wsprintfA(atomName, "%s%u", kAtomPrefix, 0x4000u | static_cast<unsigned char>(key));
    hotKeyId = ::GlobalAddAtomA(atomName);
    if (!hotKeyId || !::RegisterHotKey(mainWindow, hotKeyId, MOD_CONTROL, static_cast<unsigned char>(key))) {
        if (hotKeyId) ::GlobalDeleteAtom(hotKeyId);
        hotKeyId = 0;
        ::DestroyWindow(mainWindow);
        return 1;
    }

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
