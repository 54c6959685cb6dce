/*
 * Counts what a process, given by handle and id, holds at one moment and returns it as a
 * Footprint. Handles come from the direct call where it gives a figure, otherwise from a walk
 * through the system-wide list; windows are tallied by an enumeration callback that gets its
 * counter through the LPARAM. A source that gives nothing leaves 0, so a 0 can mean unknown as
 * well as none.
 */
#include "footprint.h"

#include <psapi.h>

#include <vector>

namespace zym::test {

namespace {

// The process's entries in the system's list of every handle
// (SystemExtendedHandleInformation, which Wine fills).
DWORD HandlesFromSystemList(DWORD processId) {
    struct Entry {
        PVOID object;
        ULONG_PTR processId;
        ULONG_PTR handle;
        ULONG access;
        USHORT backTrace, typeIndex;
        ULONG attributes, reserved;
    };
    struct List {
        ULONG_PTR count, reserved;
        // Declared with one element, but followed in the buffer by as many as count says; the loop
        // below indexes past the first on purpose.
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    constexpr ULONG kSystemExtendedHandleInformation = 64;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG status;
    // The list grows and shrinks as handles come and go, so the buffer doubles until it fits: 1
    // MiB, 2 MiB and so on up to 64 MiB, where a further mismatch ends the loop and the result is
    // 0.
    while ((status = query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           &needed)) == kInfoLengthMismatch &&
           buffer.size() < (64u << 20))
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    const auto* list = reinterpret_cast<const List*>(buffer.data());
    DWORD n = 0;
    for (ULONG_PTR i = 0; i < list->count; ++i) n += list->entries[i].processId == processId;
    return n;
}

struct WindowCount {
    DWORD processId;
    DWORD count;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowCount*>(context);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == search.processId) {
        ++search.count;
        ::EnumChildWindows(window, &CountWindow, context);
    }
    return TRUE;
}

}  // namespace

Footprint FootprintOf(HANDLE process, DWORD processId) {
    Footprint f;
    if (!::GetProcessHandleCount(process, &f.handles) || f.handles == 0) f.handles = HandlesFromSystemList(processId);
    WindowCount windows{processId, 0};
    ::EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&windows));
    f.windows = windows.count;
    f.gdiObjects = ::GetGuiResources(process, GR_GDIOBJECTS);
    f.userObjects = ::GetGuiResources(process, GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(process, &memory, sizeof(memory))) {
        f.privateBytes = memory.PagefileUsage;
        f.workingSet = memory.WorkingSetSize;
    }
    return f;
}

}  // namespace zym::test
