#include "classlib/form_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "win32/dpi.h"

namespace zym {

namespace {

constexpr char kLayoutFace[] = "MS Sans Serif";
// The scalable faces nearest it, in order: its TrueType twin (Windows 2000 and
// later), then Tahoma (XP and later, and Wine, which has no twin). With
// neither, the face the system gives for the layout's, fitted as they are.
constexpr const char* kScalableFaces[] = {"Microsoft Sans Serif", "Tahoma", kLayoutFace};
// The layout face at 96 pixels per inch, measured: the height of its tall
// letters (ascent less internal leading: the ink of "l" and "d"), the width
// of a sample of the texts in the style, and the distance between lines. The
// faces differ most in the widths of capitals: the samples have as many as
// the texts (few in the windows' texts, more in the headings).
struct LayoutMetrics {
    FontStyle style;
    const char* sample;
    int ascender;
    int sampleWidth;
    int lineHeight;
};
constexpr LayoutMetrics kLayoutMetrics[] = {
    {{-11, false}, "Pentru intrebari si sugestii despre program", 9, 195, 13},
    {{-13, true}, "AUTOR Zimbrel YM8 versiunea", 10, 215, 16},
};

struct Measured {
    bool asked;  // the face is the one asked for, not a substitute
    int ascender;
    int sampleWidth;
    int averageWidth;
};

LOGFONTA Describe(const char* face, FontStyle style, int height) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    ::lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return font;
}

Measured Measure(const LOGFONTA& description, const char* sample) {
    const ScopedGdiObject font(::CreateFontIndirectA(&description));
    const MemoryDc dc(nullptr);
    const SelectedObject selected(dc.dc(), font.get());
    char face[LF_FACESIZE]{};
    ::GetTextFaceA(dc.dc(), LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc.dc(), &metrics);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc.dc(), sample, ::lstrlenA(sample), &extent);
    return {::lstrcmpiA(face, description.lfFaceName) == 0, metrics.tmAscent - metrics.tmInternalLeading,
            static_cast<int>(extent.cx), metrics.tmAveCharWidth};
}

bool Near(int value, int target, int percent) { return std::abs(value - target) * 100 <= target * percent; }

// The layout's styles: the windows' texts, and the information windows' headings.
std::size_t IndexOf(FontStyle style) { return style == kLayoutMetrics[1].style ? 1 : 0; }
const LayoutMetrics& MetricsOf(FontStyle style) { return kLayoutMetrics[IndexOf(style)]; }

// The layout face as asked: at the scaled height, drawn at the scale when
// the system has a size of it that draws the sample within 8 % of its width.
bool LayoutFaceFits(FontStyle style) {
    const LayoutMetrics& layout = MetricsOf(style);
    const Measured m = Measure(Describe(kLayoutFace, style, Scale(style.height)), layout.sample);
    return Near(m.sampleWidth, Scale(layout.sampleWidth), 8);
}

const char* ScalableFace() {
    static const char* face = [] {
        for (const char* candidate : kScalableFaces)
            if (Measure(Describe(candidate, kWindowFont, Scale(kWindowFont.height)), "l").asked) return candidate;
        return kLayoutFace;
    }();
    return face;
}

// A scalable face as near the layout face at the scale as its sizes go: its
// tall letters as tall, its sample as wide. The width goes by whole average
// characters, coarse steps at these sizes, so heights a pixel either side of
// the nearest are tried with the widths nearest them, and the pair with the
// least error wins (a pixel of height weighs as 4 % of width).
LOGFONTA Fitted(FontStyle style) {
    const LayoutMetrics& layout = MetricsOf(style);
    const int ascender = Scale(layout.ascender);
    const int width = Scale(layout.sampleWidth);
    LOGFONTA font = Describe(ScalableFace(), style, Scale(style.height));
    Measured m = Measure(font, layout.sample);
    if (m.ascender > 0) font.lfHeight = MulDiv(font.lfHeight, ascender, m.ascender);
    LOGFONTA best = font;
    int bestError = 1 << 30;
    const int nearest = font.lfHeight;
    for (int height = nearest - 1; height <= nearest + 1; ++height) {
        LOGFONTA tried = font;
        tried.lfHeight = height;
        m = Measure(tried, layout.sample);
        if (m.sampleWidth <= 0) continue;
        const int natural = MulDiv(m.averageWidth, width, m.sampleWidth);
        for (int average = natural - 1; average <= natural + 1; ++average) {
            tried.lfWidth = std::max(1, average);
            m = Measure(tried, layout.sample);
            const int error = std::abs(m.ascender - ascender) * 4 * width / 100 + std::abs(m.sampleWidth - width);
            if (error < bestError) {
                bestError = error;
                best = tried;
            }
        }
    }
    return best;
}

// Each style's choices, measured once for the process.
struct StyleChoice {
    signed char layoutFaceFits = -1;  // not yet measured
    bool fitted = false;
    LOGFONTA font{};
};
StyleChoice choices[std::size(kLayoutMetrics)];

bool LayoutFaceFitsOnce(FontStyle style) {
    StyleChoice& c = choices[IndexOf(style)];
    if (c.layoutFaceFits < 0) c.layoutFaceFits = LayoutFaceFits(style) ? 1 : 0;
    return c.layoutFaceFits == 1;
}

}  // namespace

FormFonts::FormFonts(std::initializer_list<FontStyle> styles) : layoutFace_(true) {
    for (FontStyle style : styles) layoutFace_ = layoutFace_ && LayoutFaceFitsOnce(style);
}

int FormFonts::LineHeight(FontStyle style) const { return Scale(MetricsOf(style).lineHeight); }

HFONT FormFonts::Get(FontStyle style) {
    ScopedGdiObject& font = fonts_[IndexOf(style)];
    if (font) return static_cast<HFONT>(font.get());
    LOGFONTA description = Describe(kLayoutFace, style, Scale(style.height));
    if (!layoutFace_) {
        StyleChoice& c = choices[IndexOf(style)];
        if (!c.fitted) c.font = Fitted(style);
        c.fitted = true;
        description = c.font;
    }
    font.reset(::CreateFontIndirectA(&description));
    return static_cast<HFONT>(font.get());
}

}  // namespace zym
