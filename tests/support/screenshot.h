#pragma once
// What the screen shows, read back for pixel checks, and saved as a PNG for
// a person to look at.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zym::test {

// The screen's pixels in a rectangle, as 32-bit BGRX rows from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;

    COLORREF At(int x, int y) const {
        const DWORD p = pixels[static_cast<std::size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    static Screenshot OfRect(const RECT& r);
    // What a drawing does to a picture of its own of that size, given the
    // picture's DC (it starts all black).
    static Screenshot Drawn(int width, int height, const std::function<void(HDC)>& draw);
    static Screenshot Of(HWND window);
    // The window's picture once `drawn` holds of it and the same picture came
    // twice in a row (its paint has ended): false, with the last picture
    // seen, when that never came within the time.
    static bool Settled(HWND window, Screenshot& shot, const std::function<bool(const Screenshot&)>& drawn,
                        DWORD timeoutMs = 10000);

    // An uncompressed-deflate PNG; false when the file cannot be written.
    bool SavePng(const std::string& path) const;
};

// A file in this test program's folder, inside the build tree.
std::string BesideThisProgram(const char* name);

inline bool IsWhite(COLORREF c) { return c == RGB(255, 255, 255); }
// The blue of the headings and check-box captions.
inline bool IsBlue(COLORREF c) { return c == RGB(0, 0, 255); }
// The fill of a selected item.
inline bool IsHighlight(COLORREF c) { return c == ::GetSysColor(COLOR_HIGHLIGHT); }

}  // namespace zym::test
