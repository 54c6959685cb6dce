/*
 * Finds the windows of other running instances and sends messages with a time limit.
 * FindInstanceWindows takes one list of the top-level windows with their process ids, then goes
 * over it twice: first for the processes that own a marked window, then for the windows of the
 * wanted class in those processes.
 */
#include "win32/process.h"

#include <algorithm>

namespace zym {

std::string ModuleFileName() {
    char path[MAX_PATH * 2] = {};
    // On failure the length is 0 and the result is an empty string.
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    return std::string(path, length);
}

namespace {

struct TopLevelWindow {
    HWND window;
    DWORD processId;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) noexcept {
    auto& all = *reinterpret_cast<std::vector<TopLevelWindow>*>(context);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // No exception may pass through EnumWindows, which is system code; when memory runs out, the
    // enumeration stops with the windows gathered so far.
    try {
        all.push_back({window, processId});
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

bool HasClass(HWND window, const char* className) {
    char name[64] = {};
    return ::GetClassNameA(window, name, sizeof(name)) && lstrcmpA(name, className) == 0;
}

// Another process's window: GetWindowTextA reads the caption the system keeps
// for it, without a message, so an instance that is busy is found all the same.
bool HasText(HWND window, const char* text) {
    char buffer[64] = {};
    ::GetWindowTextA(window, buffer, sizeof(buffer));
    return lstrcmpA(buffer, text) == 0;
}

}  // namespace

std::vector<HWND> FindInstanceWindows(const char* className, const InstanceMark& mark) {
    std::vector<TopLevelWindow> all;
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&all));
    const DWORD self = ::GetCurrentProcessId();

    std::vector<DWORD> instances;
    for (const auto& w : all)
        if (w.processId != self && HasClass(w.window, mark.formClass) && HasText(w.window, mark.formText))
            instances.push_back(w.processId);

    std::vector<HWND> found;
    // This needs its own pass, as the wanted window may come before the marked one in the list.
    for (const auto& w : all)
        if (std::find(instances.begin(), instances.end(), w.processId) != instances.end() &&
            HasClass(w.window, className))
            found.push_back(w.window);
    return found;
}

bool SendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

}  // namespace zym
