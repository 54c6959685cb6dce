#pragma once
// Layouts are given in pixels for 96 pixels per inch. On a screen with
// another setting every figure is scaled in proportion when the windows are
// made, with one rounding rule: MulDiv by the screen's pixels per inch over
// 96. A rectangle's edges are scaled, not its size, so that what touches or
// overlaps at 96 still does (the palette's columns, the frames).

#include <windows.h>

namespace zym {

inline constexpr int kDesignPixelsPerInch = 96;

// The system's pixels per inch, read once.
int ScreenPixelsPerInch();

// A figure of the layout at the screen's pixels per inch.
int Scale(int pixels);

// A rectangle of the layout, by its edges.
RECT ScaleRect(const RECT& r);

}  // namespace zym
