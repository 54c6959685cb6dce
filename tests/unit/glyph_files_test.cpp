// Checks the palette button pictures and the program icon as the files the
// build embeds: their headers must be what the button and the resource
// compiler expect, and each picture must actually show something.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bitmap_file.h"

#ifndef ZYM_GLYPH_DIR
#error "ZYM_GLYPH_DIR must name the folder with SpeedButtonN.bmp"
#endif
#ifndef ZYM_ICON_FILE
#error "ZYM_ICON_FILE must name the program icon"
#endif

namespace {

using zym::test::S32;
using zym::test::U16;
using zym::test::U32;
using zym::test::ReadFileBytes;

struct GlyphCase {
    int button;  // SpeedButtonN
    int height;  // 18, or 19 for the three taller pictures
};

// GoogleTest prints a parameter through this operator, so a failure reads "SpeedButton7 (32x19)"
// instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const GlyphCase& c) {
    return os << "SpeedButton" << c.button << " (32x" << c.height << ")";
}

// The heights are fixed here rather than read from the files, so a picture saved at another height
// fails its size check.
std::vector<GlyphCase> AllGlyphs() {
    std::vector<GlyphCase> cases;
    for (int n = 1; n <= 34; ++n) {
        cases.push_back({n, (n == 1 || n == 7 || n == 33) ? 19 : 18});
    }
    return cases;
}

std::string GlyphPath(int button) {
    return std::string(ZYM_GLYPH_DIR) + "/SpeedButton" + std::to_string(button) + ".bmp";
}

// Sizes of the two headers at the start of a BMP file; the pixels follow at 14 + 40 = 54. The icon
// test reuses kInfoHeader, as its image starts with the same kind of header.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kRowBytes = 32 * 3;  // 96: already a multiple of 4

class GlyphFile : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphFile, IsA24BitBottomUpBitmapWithWhiteTransparentCornerAndVisibleArt) {
    const GlyphCase c = GetParam();
    const std::vector<std::uint8_t> d = ReadFileBytes(GlyphPath(c.button));
    const std::size_t expectedSize = kFileHeader + kInfoHeader + kRowBytes * static_cast<std::size_t>(c.height);
    // For a height of 18 this is 54 + 96 * 18 = 1782 bytes, for 19 it is 1878. A mismatch ends the
    // test, because the checks below index into d at fixed offsets.
    ASSERT_EQ(d.size(), expectedSize) << "missing or wrongly sized: " << GlyphPath(c.button);

    EXPECT_EQ(d[0], 'B');
    EXPECT_EQ(d[1], 'M');
    EXPECT_EQ(U32(d, 2), expectedSize) << "bfSize";
    EXPECT_EQ(U32(d, 10), 54u) << "bfOffBits";
    EXPECT_EQ(U32(d, 14), 40u) << "biSize";
    EXPECT_EQ(S32(d, 18), 32) << "biWidth";
    // Read as signed, since a negative height in a BMP means rows stored top-down.
    EXPECT_EQ(S32(d, 22), c.height) << "biHeight (positive: bottom-up rows)";
    EXPECT_EQ(U16(d, 26), 1u) << "biPlanes";
    EXPECT_EQ(U16(d, 28), 24u) << "biBitCount";
    EXPECT_EQ(U32(d, 30), 0u) << "biCompression (BI_RGB)";
    EXPECT_EQ(U32(d, 46), 0u) << "biClrUsed: no colour table";

    // Rows are stored bottom-up, so the first pixel is the lower-left one,
    // whose colour the button makes transparent.
    const std::size_t pixels = kFileHeader + kInfoHeader;
    EXPECT_EQ(d[pixels + 0], 0xFF);
    EXPECT_EQ(d[pixels + 1], 0xFF);
    EXPECT_EQ(d[pixels + 2], 0xFF);

    // Counts the pixels that are not pure white. Rows have no padding, so steps of three bytes
    // stay on pixel boundaries across the whole picture.
    int drawn = 0;
    for (std::size_t p = pixels; p + 2 < d.size(); p += 3) {
        if (d[p] != 0xFF || d[p + 1] != 0xFF || d[p + 2] != 0xFF) {
            ++drawn;
        }
    }
    EXPECT_GE(drawn, 60) << "the picture is (almost) blank";
}

INSTANTIATE_TEST_SUITE_P(AllButtons, GlyphFile, ::testing::ValuesIn(AllGlyphs()),
                         [](const ::testing::TestParamInfo<GlyphCase>& param_info) {
                             // Names each case after its button instead of its index, which starts
                             // at 0 and would be one off the button number.
                             return "SpeedButton" + std::to_string(param_info.param.button);
                         });

TEST(GlyphFiles, EveryButtonHasItsOwnPicture) {
    // Whole files are compared, headers included. The check for empty data comes first, so that an
    // unread file is not reported as a repeated picture.
    std::set<std::vector<std::uint8_t>> seen;
    for (const GlyphCase& c : AllGlyphs()) {
        const std::vector<std::uint8_t> d = ReadFileBytes(GlyphPath(c.button));
        ASSERT_FALSE(d.empty()) << GlyphPath(c.button);
        EXPECT_TRUE(seen.insert(d).second) << "SpeedButton" << c.button << " repeats another picture";
    }
}

TEST(IconFile, HoldsThe32x32SixteenColourImageWithMaskFirstAndTheScaledSizes) {
    const std::vector<std::uint8_t> d = ReadFileBytes(ZYM_ICON_FILE);
    constexpr std::size_t kDir = 6, kEntry = 16, kPalette = 16 * 4;
    constexpr std::size_t kXor = 32 * 16, kAnd = 32 * 4;  // 4 bpp rows, 1 bpp rows padded to 4 bytes
    // The first image's size: 40 + 64 + 512 + 128 = 744 bytes.
    constexpr std::size_t kImage = kInfoHeader + kPalette + kXor + kAnd;
    const std::vector<std::uint8_t> sizes{32, 16, 20, 24, 48};
    ASSERT_GE(d.size(), kDir + sizes.size() * kEntry) << "missing: " << ZYM_ICON_FILE;

    EXPECT_EQ(U16(d, 0), 0u) << "reserved";
    EXPECT_EQ(U16(d, 2), 1u) << "type: icon";
    ASSERT_EQ(U16(d, 4), sizes.size()) << "image count";
    // Running end of the data seen so far, starting behind the directory at 6 + 5 * 16 = 86. Each
    // entry's offset (at + 12) must equal it before the entry's size (at + 8) is added, so gaps
    // and overlaps both fail.
    std::size_t end = kDir + sizes.size() * kEntry;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t e = kDir + i * kEntry;
        EXPECT_EQ(d[e], sizes[i]) << "entry width " << i;
        EXPECT_EQ(d[e + 1], sizes[i]) << "entry height " << i;
        EXPECT_EQ(d[e + 2], 16) << "entry colour count " << i;
        EXPECT_EQ(U32(d, e + 12), end) << "images follow one another " << i;
        end += U32(d, e + 8);
    }
    // No bytes may follow the last image.
    EXPECT_EQ(end, d.size());
    // Fields of the first directory entry, which starts at 6: bit count at + 6, size at + 8 and,
    // below, the image's offset at + 12.
    EXPECT_EQ(U16(d, 12), 4u) << "entry bit count";
    EXPECT_EQ(U32(d, 14), kImage) << "entry bytes in resource";

    const std::size_t bih = U32(d, 18);
    EXPECT_EQ(U32(d, bih), 40u) << "biSize";
    EXPECT_EQ(S32(d, bih + 4), 32) << "biWidth";
    EXPECT_EQ(S32(d, bih + 8), 64) << "biHeight counts the XOR and AND halves";
    EXPECT_EQ(U16(d, bih + 12), 1u) << "biPlanes";
    EXPECT_EQ(U16(d, bih + 14), 4u) << "biBitCount";
    EXPECT_EQ(U32(d, bih + 16), 0u) << "biCompression";

    // The mask: set bits are transparent.  The corners of a round face stay
    // see-through, and most of the square is drawn.
    const std::size_t mask = bih + kInfoHeader + kPalette + kXor;
    int opaque = 0;
    for (std::size_t row = 0; row < 32; ++row) {
        for (std::size_t x = 0; x < 32; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1, shifted
            // right by 5. Rows are 4 bytes apart.
            if (((d[mask + row * 4 + x / 8] >> (7 - x % 8)) & 1) == 0) {
                ++opaque;
            }
        }
    }
    EXPECT_GE(opaque, 300) << "the icon is (almost) empty";
    EXPECT_LT(opaque, 32 * 32) << "the icon has no transparent pixels";
    // Mask rows are stored bottom-up too, so the first byte's top bit belongs to the lower-left
    // pixel.
    EXPECT_EQ(d[mask] & 0x80, 0x80) << "lower-left corner should be transparent";
}

}  // namespace
