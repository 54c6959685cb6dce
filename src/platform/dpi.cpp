#include "platform/dpi.h"

namespace zym {

int ScreenPixelsPerInch() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignPixelsPerInch;
        ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : kDesignPixelsPerInch;
    }();
    return dpi;
}

int Scale(int pixels) { return ::MulDiv(pixels, ScreenPixelsPerInch(), kDesignPixelsPerInch); }

RECT ScaleRect(const RECT& r) { return {Scale(r.left), Scale(r.top), Scale(r.right), Scale(r.bottom)}; }

}  // namespace zym
