// The least a tray utility of this kind does, written straight on Win32: the
// benchmarks measure the program against it.
//
//   baseline_tray.exe [--key LETTER]     (Ctrl+E unless another letter is given)
//
// - A hidden window with a tray icon (Shell_NotifyIconA NIM_ADD) and a
//   system-wide hot key (Ctrl+<letter>, a global atom named after its value
//   as its identifier, as the program's hot-key manager does). The atom is made last: once it
//   exists, the baseline is ready.
// - On the hot key it looks up the chat window and its controls the way the
//   program does and shows one topmost window (made at the first press),
//   217 x 177 at (760, 480), with a check box and a button.
// - A click on the button types "**==" into the chat window's entry control, one bounded SendMessage per character, then presses its
//   send control when the check box is ticked: the program's messages.
// - WM_CLOSE to the topmost window hides it; to the hidden window, ends it.

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace {

constexpr const char* kClassName = "ZymBaselineTray";
constexpr const char* kPopupClassName = "ZymBaselinePopup";
constexpr const char* kAtomPrefix = "BaselineTrayHotKey";
constexpr const char* kCode = "**==";
constexpr UINT kTimeoutMs = 1000;
constexpr int kTypeButtonId = 1;

HINSTANCE instance = nullptr;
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
            ::Rectangle(dc, 0, 0, 217, 177);
            ::EndPaint(window, &ps);
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kTypeButtonId && HIWORD(wParam) == BN_CLICKED) TypeCode();
            return 0;
        case WM_CLOSE:
            ::ShowWindow(window, SW_HIDE);
            return 0;
        default:
            return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

void ShowPopup() {
    if (!popup) {
        popup = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClassName, "", WS_POPUP | WS_CLIPCHILDREN,
                                  760, 480, 217, 177, mainWindow, nullptr, instance, nullptr);
        const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        checkBox = ::CreateWindowExA(0, "BUTTON", "Send", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 8, 136, 185, 17,
                                     popup, nullptr, instance, nullptr);
        const HWND button =
            ::CreateWindowExA(0, "BUTTON", "Type", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 11, 20, 195, 100, popup,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTypeButtonId)), instance, nullptr);
        ::SendMessageA(checkBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ::SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(popup);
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

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR commandLine, int) {
    instance = hInstance;
    char key = 'E';
    if (const char* option = std::strstr(commandLine, "--key "); option && option[6]) key = option[6];

    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    WNDCLASSA pc{};
    pc.lpfnWndProc = &PopupProc;
    pc.hInstance = instance;
    pc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    pc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    pc.lpszClassName = kPopupClassName;
    if (!::RegisterClassA(&wc) || !::RegisterClassA(&pc)) return 1;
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
