// Pixel art at the screen's scale: the 34 glyphs and the author window's two
// pictures as the build embeds them, and small made-up pictures whose every
// pixel can be reasoned about, at the factors Windows offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "core/pixel_art.h"

#ifndef ZYM_GLYPH_DIR
#error "ZYM_GLYPH_DIR must name the folder with SpeedButtonN.bmp"
#endif
#ifndef ZYM_PICTURE_DIR
#error "ZYM_PICTURE_DIR must name the folder with the author window's pictures"
#endif

namespace {

using zym::kOpaque;
using zym::PixelArt;
using zym::ScaledLength;
using zym::ScalePixelArt;

using zym::test::ReadBitmapFile;

struct Picture {
    std::string name;
    PixelArt art;
};

std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    for (int n = 1; n <= 34; ++n) {
        const std::string name = "SpeedButton" + std::to_string(n);
        all.push_back({name, ReadBitmapFile(std::string(ZYM_GLYPH_DIR) + "/" + name + ".bmp")});
    }
    for (const char* name : {"AuthorImage1", "AuthorImage2"})
        all.push_back({name, ReadBitmapFile(std::string(ZYM_PICTURE_DIR) + "/" + name + ".bmp")});
    return all;
}

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> all = AllPictures();
    return all;
}

PixelArt AtDpi(const PixelArt& art, int dpi) {
    return ScalePixelArt(art, ScaledLength(art.width, dpi), ScaledLength(art.height, dpi));
}

int Channel(std::uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }

// The pixels Windows offers from 125 % to 300 %.
const int kScaledDpis[] = {120, 144, 168, 192, 216, 240, 264, 288};

TEST(ScaledLength, RoundsHalvesUpAsTheLayoutsDo) {
    const struct {
        int length, dpi, scaled;
    } cases[] = {{32, 96, 32}, {18, 120, 23}, {32, 120, 40}, {18, 144, 27}, {19, 144, 29}, {18, 168, 32},
                 {32, 168, 56}, {18, 192, 36}, {69, 120, 86}, {75, 144, 113}, {18, 288, 54}, {96, 288, 288}};
    for (const auto& c : cases) EXPECT_EQ(ScaledLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
}

TEST(PixelArtScaling, At96EveryPixelStaysAsItIsAndOnlyTheLowerLeftColourIsTransparent) {
    for (const Picture& p : Pictures()) {
        SCOPED_TRACE(p.name);
        const PixelArt same = AtDpi(p.art, 96);
        ASSERT_EQ(same.width, p.art.width);
        ASSERT_EQ(same.height, p.art.height);
        const std::uint32_t transparent = p.art.At(0, p.art.height - 1);
        for (std::size_t i = 0; i < same.pixels.size(); ++i)
            ASSERT_EQ(same.pixels[i], p.art.pixels[i] == transparent ? 0 : kOpaque | p.art.pixels[i]) << i;
    }
}

TEST(PixelArtScaling, AtWholeFactorsEveryArtPixelIsABlockOfItsOwnColour) {
    for (const int factor : {2, 3}) {
        for (const Picture& p : Pictures()) {
            SCOPED_TRACE(p.name + " at " + std::to_string(factor) + "x");
            const PixelArt scaled = AtDpi(p.art, 96 * factor);
            ASSERT_EQ(scaled.width, p.art.width * factor);
            ASSERT_EQ(scaled.height, p.art.height * factor);
            const std::uint32_t transparent = p.art.At(0, p.art.height - 1);
            for (int y = 0; y < scaled.height; ++y)
                for (int x = 0; x < scaled.width; ++x) {
                    const std::uint32_t art = p.art.At(x / factor, y / factor);
                    ASSERT_EQ(scaled.At(x, y), art == transparent ? 0 : kOpaque | art) << x << "," << y;
                }
        }
    }
}

// What each screen pixel covers of the art, by its edges (a screen pixel
// spans art.width / width art pixels).
struct Footprint {
    int left, top, right, bottom;  // inclusive
};
Footprint FootprintOf(const PixelArt& art, const PixelArt& scaled, int x, int y) {
    return {x * art.width / scaled.width, y * art.height / scaled.height,
            ((x + 1) * art.width - 1) / scaled.width, ((y + 1) * art.height - 1) / scaled.height};
}

// At every factor: a screen pixel whose art is all transparent is transparent;
// an opaque one lies within the colours of the opaque art it covers (so the
// transparent colour never tints it: no fringe); the picture spans the art's
// extent times the factor; and no opaque art pixel goes missing.
TEST(PixelArtScaling, TransparencyIsDecidedOnTheArtSoNoEdgeTakesTheTransparentColour) {
    for (const int dpi : kScaledDpis) {
        for (const Picture& p : Pictures()) {
            SCOPED_TRACE(p.name + " at " + std::to_string(dpi));
            const PixelArt& art = p.art;
            const PixelArt scaled = AtDpi(art, dpi);
            const std::uint32_t transparent = art.At(0, art.height - 1);
            std::vector<bool> shown(art.pixels.size(), false);
            int left = scaled.width, right = -1, top = scaled.height, bottom = -1;
            for (int y = 0; y < scaled.height; ++y)
                for (int x = 0; x < scaled.width; ++x) {
                    const Footprint f = FootprintOf(art, scaled, x, y);
                    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
                    bool anyOpaque = false;
                    for (int ay = f.top; ay <= f.bottom; ++ay)
                        for (int ax = f.left; ax <= f.right; ++ax) {
                            const std::uint32_t c = art.At(ax, ay);
                            if (c == transparent) continue;
                            anyOpaque = true;
                            for (int k = 0; k < 3; ++k) {
                                low[k] = std::min(low[k], Channel(c, 8 * k));
                                high[k] = std::max(high[k], Channel(c, 8 * k));
                            }
                        }
                    const std::uint32_t s = scaled.At(x, y);
                    if (!anyOpaque) {
                        ASSERT_EQ(s, 0u) << x << "," << y;
                        continue;
                    }
                    if (s == 0) continue;
                    ASSERT_EQ(s & kOpaque, kOpaque) << x << "," << y;
                    for (int k = 0; k < 3; ++k) {
                        ASSERT_GE(Channel(s, 8 * k), low[k]) << x << "," << y;
                        ASSERT_LE(Channel(s, 8 * k), high[k]) << x << "," << y;
                    }
                    for (int ay = f.top; ay <= f.bottom; ++ay)
                        for (int ax = f.left; ax <= f.right; ++ax) shown[static_cast<std::size_t>(ay) * art.width + ax] = true;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            int artLeft = art.width, artRight = -1, artTop = art.height, artBottom = -1;
            for (int y = 0; y < art.height; ++y)
                for (int x = 0; x < art.width; ++x) {
                    if (art.At(x, y) == transparent) continue;
                    EXPECT_TRUE(shown[static_cast<std::size_t>(y) * art.width + x]) << "art pixel " << x << "," << y << " lost";
                    artLeft = std::min(artLeft, x);
                    artRight = std::max(artRight, x);
                    artTop = std::min(artTop, y);
                    artBottom = std::max(artBottom, y);
                }
            EXPECT_NEAR(left, artLeft * dpi / 96.0, 1.0);
            EXPECT_NEAR(right + 1, (artRight + 1) * dpi / 96.0, 1.0);
            EXPECT_NEAR(top, artTop * dpi / 96.0, 1.0);
            EXPECT_NEAR(bottom + 1, (artBottom + 1) * dpi / 96.0, 1.0);
        }
    }
}

// A row of white art with one black pixel at a place, over a transparent row
// (the lower-left pixel's colour, grey, used nowhere else).
PixelArt Row(int length, int black, int blackEnd) {
    PixelArt art{length, 2, std::vector<std::uint32_t>(static_cast<std::size_t>(length) * 2, 0x808080)};
    for (int x = 0; x < length; ++x) art.pixels[static_cast<std::size_t>(x)] = x >= black && x < blackEnd ? 0 : 0xFFFFFF;
    return art;
}

// The fractional factors: how much of each screen pixel of the top row's
// first screen row (wholly inside the art's first row) is black.
std::vector<double> Ink(const PixelArt& art, int dpi) {
    const PixelArt scaled = ScalePixelArt(art, ScaledLength(art.width, dpi), ScaledLength(art.height, dpi));
    std::vector<double> ink;
    for (int x = 0; x < scaled.width; ++x) ink.push_back(1.0 - Channel(scaled.At(x, 0), 8) / 255.0);
    return ink;
}

const int kFractionalDpis[] = {120, 144, 168, 216, 240, 264};

// Each art pixel is drawn with its share of the width wherever it lies: a
// black pixel's ink adds up to the factor (nearest-neighbour stretching draws
// it one or two screen pixels wide by its place: twice as wide as its
// neighbour).
TEST(PixelArtScaling, AtFractionalFactorsEveryArtPixelIsDrawnEquallyWide) {
    for (const int dpi : kFractionalDpis) {
        const double factor = dpi / 96.0;
        for (int place = 0; place < 8; ++place) {
            SCOPED_TRACE("black pixel " + std::to_string(place) + " at " + std::to_string(dpi));
            double total = 0;
            for (const double v : Ink(Row(8, place, place + 1), dpi)) total += v;
            EXPECT_NEAR(total, factor, 0.02);
        }
    }
}

// An edge between two art colours is mixed over one screen pixel at most,
// wherever it lies; a whole factor leaves it sharp.
TEST(PixelArtScaling, AnEdgeIsBlurredOverOneScreenPixelAtMost) {
    for (const int dpi : kScaledDpis) {
        for (int place = 1; place < 8; ++place) {
            SCOPED_TRACE("edge before pixel " + std::to_string(place) + " at " + std::to_string(dpi));
            int mixed = 0;
            for (const double v : Ink(Row(8, place, 8), dpi)) mixed += v > 0 && v < 1 ? 1 : 0;
            EXPECT_LE(mixed, 1);
            if (dpi % 96 == 0) {
                EXPECT_EQ(mixed, 0);
            }
        }
    }
}

}  // namespace
