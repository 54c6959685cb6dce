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

#include <initializer_list>

#include "win32/scoped.h"

namespace zym {

// A style of the layouts' texts: CreateFont's height at 96 pixels per inch,
// and the weight.
struct FontStyle {
    int height;
    bool bold;
    bool operator==(const FontStyle&) const = default;
};

inline constexpr FontStyle kWindowFont{-11, false};

class FormFonts {
public:
    // Chooses the face for a form with texts in these styles.
    explicit FormFonts(std::initializer_list<FontStyle> styles);
    FormFonts(const FormFonts&) = delete;
    FormFonts& operator=(const FormFonts&) = delete;

    // The font of a style (the text's or the heading's), made at its first use.
    HFONT Get(FontStyle style);
    // Whether the texts are in the layout's own face.
    bool LayoutFace() const { return layoutFace_; }
    // The distance between the lines of a text of a style in the layout's
    // face, at the scale: wrapped texts in another keep it.
    int LineHeight(FontStyle style) const;

private:
    bool layoutFace_;
    ScopedGdiObject fonts_[2];  // the text's, the heading's
};

}  // namespace zym
