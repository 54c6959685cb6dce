#pragma once
// Pixel art at another size: the palette's glyphs and the author window's
// pictures at the screen's pixels per inch.
//
// Each screen pixel takes the average of the art pixels it covers, weighted by
// the area it covers of each (a box filter: the same as enlarging every art
// pixel into a block of the next whole factor and averaging the blocks down).
// At a whole factor every art pixel becomes exactly a k x k block of its own
// colour; at another factor every art pixel keeps its share of the width, and
// where two meet, one screen pixel at most takes a mixture of both.
//
// The art's transparent colour (its lower-left pixel's) is decided on the art,
// before any averaging: a screen pixel is transparent unless art that is not
// transparent covers more than half of it (or it holds the middle of an art
// pixel that no screen pixel would show otherwise: a thin diagonal line), and
// an opaque one averages that art alone. So the transparent colour never mixes
// into the picture's edge.

#include <cstdint>
#include <vector>

namespace zym {

// Colours as 0x00RRGGBB (blue in the lowest byte); rows from the top.
struct PixelArt {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// In a scaled picture: an opaque pixel is its colour with this bit set;
// a transparent one is 0.
inline constexpr std::uint32_t kOpaque = 0xFF000000u;

// A length of the art at dpi pixels per inch (drawn at 96): rounded to the
// nearest pixel, halves up, as the layouts' figures are.
int ScaledLength(int length, int dpi);

// The art at width x height, its lower-left pixel's colour transparent.
PixelArt ScalePixelArt(const PixelArt& art, int width, int height);

}  // namespace zym
