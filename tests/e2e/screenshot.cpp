/*
 * Copies the screen area a window covers into a pixel array and writes such an array out as a
 * 24-bit BMP. The pixels come from the screen, not the window, so whatever overlaps the window is
 * captured too.
 */
#include "screenshot.h"

#include <algorithm>
#include <cstdio>

namespace zym::test {

Screenshot Screenshot::Of(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    Screenshot shot;
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so its first row is the top one.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // Rows of 32-bit pixels need no padding, so one run copies them all.
    std::copy_n(static_cast<const DWORD*>(bits), shot.pixels.size(), shot.pixels.begin());
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return shot;
}

void Screenshot::Save(const std::string& path) const {
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER head{sizeof(head), width, height, 1, 24, BI_RGB, static_cast<DWORD>(stride * height), 0, 0, 0, 0};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(head);
    file.bfSize = file.bfOffBits + head.biSizeImage;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(&file, sizeof(file), 1, f);
    std::fwrite(&head, sizeof(head), 1, f);
    std::vector<unsigned char> row(static_cast<std::size_t>(stride));
    // The positive height in the header means bottom row first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = At(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
        std::fwrite(row.data(), row.size(), 1, f);
    }
    std::fclose(f);
}

std::string BesideThisProgram(const char* name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Keeps the trailing backslash; with none found, npos + 1 wraps to 0 and the name stands
    // alone.
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

}  // namespace zym::test
