#include "classlib/form_fonts.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "win32/dpi.h"

namespace zym {

namespace {

constexpr char kLayoutFace[] = "MS Sans Serif";
// The scalable faces nearest it, in order: its TrueType twin (Windows 2000 and
// later), then Tahoma (XP and later, and Wine, which has no twin). With
// neither, the face the system gives for the layout's, fitted as they are.
constexpr const char* kScalableFaces[] = {"Microsoft Sans Serif", "Tahoma", kLayoutFace};
// The layout face at 96 pixels per inch, measured, for each style (the
// windows' texts, the headings): the height of its tall letters (ascent less
// internal leading: the ink of "l" and "d"), and the width of a sample of the
// texts. The faces differ most in the widths of capitals: the samples have as
// many as the texts (few in the windows' texts, more in the headings).
struct LayoutMetrics {
    const char* sample;
    int ascender;
    int sampleWidth;
};
constexpr LayoutMetrics kLayoutMetrics[] = {
    {"Pentru intrebari si sugestii despre program", 9, 195},
    {"AUTOR Zimbrel YM8 versiunea", 10, 215},
};

Measured MeasureSample(const LOGFONTA& font, const LayoutMetrics& layout) {
    return Measure(nullptr, &font, layout.sample);
}

// A scalable face made as near the layout face at the scale as its sizes go:
// its tall letters as tall, its sample as wide. The width goes by whole
// average characters, coarse steps at these sizes, so heights a pixel either
// side of the one whose tall letters are as tall are tried too, each with the
// widths nearest it, and the pair with the least error wins (a pixel of height
// weighs as 4 % of the width).
void Fit(LOGFONTA& font, const LayoutMetrics& layout) {
    Measured m{};
    for (const char* face : kScalableFaces) {
        ::lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
        m = MeasureSample(font, layout);
        if (m.asked) break;
    }
    const int ascender = Scale(layout.ascender), width = Scale(layout.sampleWidth);
    const int nearest = m.ascender > 0 ? MulDiv(font.lfHeight, ascender, m.ascender) : font.lfHeight;
    LOGFONTA tried = font;
    int bestError = INT_MAX, natural = 0;
    for (int i = 0; i < 9; ++i) {
        tried.lfHeight = nearest + i / 3 - 1;
        if (i % 3 == 0) {
            tried.lfWidth = 0;
            m = MeasureSample(tried, layout);
            natural = m.width > 0 ? MulDiv(m.averageWidth, width, m.width) : 0;
        }
        tried.lfWidth = std::max(1, natural + i % 3 - 1);
        m = MeasureSample(tried, layout);
        const int error = std::abs(m.ascender - ascender) * width / 25 + std::abs(m.width - width);
        if (error < bestError) {
            bestError = error;
            font = tried;
        }
    }
}

}  // namespace

Measured Measure(HFONT font, const LOGFONTA* description, const char* text) {
    const ScopedGdiObject made(description ? ::CreateFontIndirectA(description) : nullptr);
    const MemoryDc dc(nullptr);
    const SelectedObject selected(dc.dc(), description ? made.get() : font);
    char face[LF_FACESIZE]{};
    ::GetTextFaceA(dc.dc(), LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc.dc(), &metrics);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc.dc(), text, ::lstrlenA(text), &extent);
    return {description && ::lstrcmpiA(face, description->lfFaceName) == 0,
            metrics.tmAscent - metrics.tmInternalLeading, static_cast<int>(extent.cx), metrics.tmAveCharWidth};
}

// The layout face is kept when the system draws each style in it at the scale:
// at the scaled height, a size of it draws the sample within 8 % of its width.
FormFonts::FormFonts(FontStyle heading) {
    const FontStyle styles[] = {kWindowFont, heading};
    LOGFONTA fonts[2]{};
    bool layoutFace = true;
    for (int i = 0; i < 2 && styles[i].height != 0; ++i) {
        fonts[i].lfHeight = Scale(styles[i].height);
        fonts[i].lfWeight = styles[i].bold ? FW_BOLD : FW_NORMAL;
        fonts[i].lfCharSet = DEFAULT_CHARSET;
        ::lstrcpynA(fonts[i].lfFaceName, kLayoutFace, LF_FACESIZE);
        const int width = Scale(kLayoutMetrics[i].sampleWidth);
        layoutFace = layoutFace && std::abs(MeasureSample(fonts[i], kLayoutMetrics[i]).width - width) * 100 <= width * 8;
    }
    for (int i = 0; i < 2 && styles[i].height != 0; ++i) {
        if (!layoutFace) Fit(fonts[i], kLayoutMetrics[i]);
        fonts_[i].reset(::CreateFontIndirectA(&fonts[i]));
    }
}

}  // namespace zym
