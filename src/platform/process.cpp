/*
 * Names running programs and finds and messages their windows. FindWindowsOfProgram passes a
 * WindowSearch through EnumWindows to CollectWindow, which adds the windows that match.
 */
#include "platform/process.h"

#include <tlhelp32.h>

#include "core/text_rules.h"
#include "platform/scoped.h"

namespace zym {

std::string ModuleFileName() {
    char path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    // A failed call returns 0, which gives an empty string.
    return std::string(path, length);
}

std::string ProcessFileName(DWORD processId) {
    ScopedFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    PROCESSENTRY32 entry{};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry))
        if (entry.th32ProcessID == processId) return std::string(FileNameOf(entry.szExeFile));
    return {};
}

namespace {

struct WindowSearch {
    const char* className;
    const std::string* programFileName;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) noexcept {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    char name[64] = {};
    // The class is compared first because ProcessFileName takes a snapshot of all processes for
    // each window that gets that far.
    if (!::GetClassNameA(window, name, sizeof(name)) || lstrcmpA(name, search.className) != 0) return TRUE;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == ::GetCurrentProcessId()) return TRUE;
    // An exception leaving this noexcept callback would end the program; returning FALSE instead
    // stops the enumeration and keeps the windows found so far.
    try {
        if (SameTextIgnoringCase(ProcessFileName(processId), *search.programFileName)) search.found.push_back(window);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> FindWindowsOfProgram(const char* className, const std::string& programFileName) {
    WindowSearch search{className, &programFileName, {}};
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool SendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    DWORD_PTR result = 0;
    // Only the delivery counts: a window that handles the message and answers 0 still gives true.
    return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

}  // namespace zym
