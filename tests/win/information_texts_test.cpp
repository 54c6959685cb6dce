// The information windows' texts in the fonts they are drawn in: each fits
// the place its label is given, and the word-wrapped ones take three lines.

#include <gtest/gtest.h>
#include <windows.h>

#include "classlib/form_fonts.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/scoped.h"

namespace {

TEST(InformationTexts, FitTheirLabelsAndTheWrappedOnesTakeThreeLines) {
    const struct {
        const char* text;
        int fontHeight;
        bool bold;
        bool wordWrap;
        int width;
        int height;
    } cases[] = {
        {zym::kContactText, -11, false, true, 188, 39},           {zym::kPurposeText, -11, false, true, 176, 39},
        {"25 septembrie 2006", -11, false, false, 93, 13},        {"AUTOR", -13, true, false, 54, 16},
        {"Zimbrel YM8 versiunea 1.1", -13, true, false, 213, 16},
    };
    zym::MemoryDc dc(nullptr);
    zym::FormFonts fonts{zym::kHeadingFont};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        zym::SelectedObject selected(dc.dc(), fonts.Get({c.fontHeight, c.bold}));
        RECT r{0, 0, c.width, 0};
        ::DrawTextA(dc.dc(), c.text, -1, &r, DT_CALCRECT | DT_NOPREFIX | (c.wordWrap ? DT_WORDBREAK : DT_SINGLELINE));
        EXPECT_LE(r.right, c.width);
        EXPECT_EQ(r.bottom, c.height);
    }
}

}  // namespace
