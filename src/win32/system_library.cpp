/*
 * Looks up system functions at run time, so that the program also starts where they are missing,
 * and loads DLLs by their full system path where it can. A function that was not found is a null
 * pointer, which is tested before the call.
 */
#include "win32/system_library.h"

#include <string>

#include <commctrl.h>

namespace zym {

const DllSearchFunctions& SystemDllSearchFunctions() {
    static const DllSearchFunctions functions = [] {
        const HMODULE kernel32 = ::GetModuleHandleA("kernel32.dll");
        DllSearchFunctions found{};
        FindFunction(found.setDefaultDirectories, kernel32, "SetDefaultDllDirectories");
        FindFunction(found.setDirectory, kernel32, "SetDllDirectoryW");
        return found;
    }();
    return functions;
}

bool NarrowDllSearch(const DllSearchFunctions& functions) {
    // The second way is tried both when the first function is missing and when it refuses.
    if (functions.setDefaultDirectories && functions.setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
    return functions.setDirectory && functions.setDirectory(L"");
}

HMODULE LoadSystemLibrary(const char* name) {
    char folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    // When the buffer is too small, the call returns the size it needs, so a length of MAX_PATH or
    // more means that folder holds no usable path.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::string path = std::string(folder, length) + "\\" + name;
    // With a full path, the DLLs it imports are looked for in its own folder
    // first rather than in the program's.
    return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool InitCommonControlsOfManifest(DWORD classes) {
    // The handle is dropped without freeing the DLL, which is thus still loaded when comctl32.dll
    // asks for it.
    LoadSystemLibrary("uxtheme.dll");
    BOOL(WINAPI * initialize)(const INITCOMMONCONTROLSEX*) = nullptr;
    FindFunction(initialize, ::LoadLibraryA("comctl32.dll"), "InitCommonControlsEx");
    const INITCOMMONCONTROLSEX controls{sizeof(controls), classes};
    return initialize && initialize(&controls);
}

void TurnOffVisualStyles(HWND control) {
    using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    // Looked up at the first call and kept even when null, so a missing function is not searched
    // for again.
    static const SetWindowThemeFunction setWindowTheme = [] {
        SetWindowThemeFunction found = nullptr;
        FindFunction(found, LoadSystemLibrary("uxtheme.dll"), "SetWindowTheme");
        return found;
    }();
    if (setWindowTheme) setWindowTheme(control, L"", L"");
}

}  // namespace zym
