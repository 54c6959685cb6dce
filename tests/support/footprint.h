#pragma once
// What a running program holds, read from outside it: the soak test checks
// that nothing piles up, the benchmark compares it with a minimal program.
//
// Wine reports neither GetProcessHandleCount for another process (0) nor
// GetGuiResources (a stub that gives 0): there the handles are counted in the
// system's handle list, as Windows' own tools do, and the windows (the bulk
// of a program's USER objects) by enumeration. The GDI and USER counts are
// worth comparing only where the platform reports them. The working set of
// another process under Wine is its Linux resident size, Wine's own
// libraries included.

#include <windows.h>

namespace zym::test {

struct Footprint {
    DWORD handles = 0;
    DWORD windows = 0;  // top-level and child
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    SIZE_T privateBytes = 0;
    SIZE_T workingSet = 0;
};

Footprint FootprintOf(HANDLE process, DWORD processId);

}  // namespace zym::test
