#pragma once
// The fonts of a form's texts at the screen's scale. The layouts are made for
// "MS Sans Serif" at 96 pixels per inch, a bitmap face: the system has it at a
// few sizes, and a text in it stops growing with the layout above the largest
// that fits. So a form keeps that face where the system draws each of its
// styles in it at the scale, and otherwise draws all its texts in the nearest
// scalable face, fitted to the layout face: its tall letters as tall, and a
// sample as wide, at the scale. One face per form, never two sizes of text
// that should be one.

#include <windows.h>

#include "win32/scoped.h"

namespace zym {

// A style of the layouts' texts: CreateFont's height at 96 pixels per inch,
// and the weight. There are two: the windows' texts, and the information
// windows' bold heading (the one bold style).
struct FontStyle {
    int height;
    bool bold;
};

inline constexpr FontStyle kWindowFont{-11, false};

class FormFonts {
public:
    // Chooses the face for a form with texts in the window style and, unless
    // its height is 0, the heading style, and makes their fonts.
    explicit FormFonts(FontStyle heading);
    FormFonts(const FormFonts&) = delete;
    FormFonts& operator=(const FormFonts&) = delete;

    // The font of a style.
    HFONT Get(FontStyle style) const { return static_cast<HFONT>(fonts_[style.bold ? 1 : 0].get()); }

private:
    ScopedGdiObject fonts_[2];  // the window style's, the heading's
};

// A text measured in a font, or in the font a description asks for: then
// whether the system drew it in the face asked for, not a substitute.
struct Measured {
    bool asked;
    int ascender;  // the tall letters' height: ascent less internal leading
    int width;
    int averageWidth;
};
Measured Measure(HFONT font, const LOGFONTA* description, const char* text);

}  // namespace zym
