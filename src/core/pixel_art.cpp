#include "core/pixel_art.h"

#include <algorithm>

namespace zym {

namespace {

struct Mixture {
    std::uint64_t covered;  // in units of which a screen pixel holds art.width * art.height
    std::uint32_t colour;
};

// The opaque art under screen pixel (x, y) of the art drawn at width x height,
// weighted by the area covered: the screen pixel spans [x * art.width,
// (x + 1) * art.width) in units of which one art pixel holds `width`, and
// the same downwards.
Mixture MixtureAt(const PixelArt& art, std::uint32_t transparent, int x, int y, int width, int height) {
    const std::int64_t left = std::int64_t{x} * art.width, right = left + art.width;
    const std::int64_t top = std::int64_t{y} * art.height, bottom = top + art.height;
    std::uint64_t covered = 0, sum[3] = {0, 0, 0};
    for (std::int64_t ay = top / height; ay * height < bottom; ++ay) {
        const std::int64_t tall = std::min(bottom, (ay + 1) * height) - std::max(top, ay * height);
        for (std::int64_t ax = left / width; ax * width < right; ++ax) {
            const std::uint32_t colour = art.At(static_cast<int>(ax), static_cast<int>(ay));
            if (colour == transparent) continue;
            const auto weight =
                static_cast<std::uint64_t>(tall * (std::min(right, (ax + 1) * width) - std::max(left, ax * width)));
            covered += weight;
            for (int k = 0; k < 3; ++k) sum[k] += weight * (colour >> 8 * k & 0xFF);
        }
    }
    std::uint32_t mean = kOpaque;
    for (int k = 0; k < 3; ++k)
        if (covered) mean |= static_cast<std::uint32_t>((sum[k] + covered / 2) / covered) << 8 * k;
    return {covered, mean};
}

}  // namespace

int ScaledLength(int length, int dpi) { return (length * dpi + 48) / 96; }

PixelArt ScalePixelArt(const PixelArt& art, int width, int height) {
    PixelArt scaled{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    if (art.width <= 0 || art.height <= 0 || width <= 0 || height <= 0) return scaled;
    const std::uint32_t transparent = art.At(0, art.height - 1);
    const std::uint64_t area = std::uint64_t{static_cast<unsigned>(art.width)} * static_cast<unsigned>(art.height);
    std::uint32_t* out = scaled.pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++out) {
            const Mixture m = MixtureAt(art, transparent, x, y, width, height);
            if (2 * m.covered > area) *out = m.colour;
        }
    // A thin line's pixel that covers no screen pixel by half (a diagonal at
    // a factor below 1.5) keeps the screen pixel at its centre, so that no
    // art pixel goes missing. (Art pixel a spans screen pixels first(a) to
    // last(a), and first(a + 1/2) at its middle.)
    auto first = [](int a, int from, int to) { return static_cast<int>(std::int64_t{a} * to / from); };
    auto last = [](int a, int from, int to) { return static_cast<int>((std::int64_t{a + 1} * to - 1) / from); };
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            if (art.At(x, y) == transparent) continue;
            bool shown = false;
            for (int sy = first(y, art.height, height); sy <= last(y, art.height, height); ++sy)
                for (int sx = first(x, art.width, width); sx <= last(x, art.width, width); ++sx)
                    shown = shown || scaled.At(sx, sy) != 0;
            if (shown) continue;
            const int sx = first(2 * x + 1, 2 * art.width, width), sy = first(2 * y + 1, 2 * art.height, height);
            scaled.pixels[static_cast<std::size_t>(sy) * width + sx] =
                MixtureAt(art, transparent, sx, sy, width, height).colour;
        }
    return scaled;
}

}  // namespace zym
