#pragma once
// DLLs from the system folder only. The loader looks for a DLL named without
// a folder in the program's own folder first, unless it is one of Windows'
// known DLLs; uxtheme.dll and oleacc.dll are not, so a program started from a
// downloads folder would run whatever lies beside it under those names.

#include <windows.h>

namespace zym {

// A function of a loaded DLL by its name; nullptr when the DLL or the
// function is missing.
template <typename F>
void FindFunction(F& function, HMODULE module, const char* name) {
    function = module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name))) : nullptr;
}

// The system's ways of narrowing the DLL search, looked up at run time:
// Windows 8 and later (and Vista or 7 with the update KB2533623) have the
// first, XP SP1 and later the second.
struct DllSearchFunctions {
    BOOL(WINAPI* setDefaultDirectories)(DWORD);  // SetDefaultDllDirectories
    BOOL(WINAPI* setDirectory)(LPCWSTR);         // SetDllDirectoryW
};
const DllSearchFunctions& SystemDllSearchFunctions();

// First thing at start: every later load by bare name searches the system
// folder alone where the system can say so; elsewhere at least the current
// folder is left out. False when neither way was taken.
bool NarrowDllSearch(const DllSearchFunctions& functions = SystemDllSearchFunctions());

// A DLL loaded by its full path in the system folder, the DLLs it needs
// looked for there first too; kept for the run. nullptr when it is missing.
HMODULE LoadSystemLibrary(const char* name);

// The common controls (ICC_* classes) of the version the program's manifest
// names, 6 where the system has it. comctl32.dll is loaded at run time rather
// than imported, after NarrowDllSearch: the DLLs it imports itself (uxtheme,
// which is no known DLL) would otherwise be looked for in the program's
// folder before the program's first line runs. uxtheme is loaded from the
// system folder first, so that systems without SetDefaultDllDirectories bind
// comctl32's import to it. comctl32 itself is loaded by name, as the manifest
// redirects it to the system's side-by-side store (a full path would miss
// version 6). False when the controls could not be set up.
bool InitCommonControlsOfManifest(DWORD classes);

// Visual styles off for a control (uxtheme's SetWindowTheme with empty
// names), where the system has them.
void TurnOffVisualStyles(HWND control);

}  // namespace zym
