#pragma once
// Drawing on a device context through a brush colour and a font, as the
// owner-drawn menu items do. The DC's state is saved when the canvas is made
// and restored when it goes; the canvas's own font goes with it.

#include <windows.h>

#include <string>

#include "win32/scoped.h"

namespace zym {

// A font described by its logical description and colour; the GDI font is
// made when first needed and belongs to this object.
class TFont {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    void AssignDescription(const LOGFONTA& description);

    void SetName(const char* name);
    // Size in points at the screen's pixels per inch; the height follows.
    void SetSize(int points);
    void SetBold(bool bold);
    // The logical height: negative for the character height, as SetSize sets it.
    int Height() const { return description_.lfHeight; }
    void SetHeight(int height);
    // The angle of the text's baseline, in tenths of a degree anticlockwise
    // (900: reading upwards).
    void SetEscapement(int tenthsOfDegree);
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color) { color_ = color; }

    HFONT Handle() const;

private:
    friend class Canvas;
    // Lets go of the GDI font, first taking it out of the DC that uses it.
    void Changed();

    LOGFONTA description_{};
    COLORREF color_ = RGB(0, 0, 0);
    mutable ScopedGdiObject handle_;
    HDC selectedIn_ = nullptr;
};

class Canvas {
public:
    explicit Canvas(HDC dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The DC with the canvas's font, text colour and background (opaque, in
    // the brush colour) selected: ready for text output.
    HDC Handle();

    void SetBrushColor(COLORREF color) { brushColor_ = color; }
    void FillRect(const RECT& r);

    TFont Font;

private:
    HDC dc_;
    int savedState_;
    COLORREF brushColor_ = RGB(255, 255, 255);
};

}  // namespace zym
