#include "core/pixel_art.h"

#include <algorithm>

namespace zym {

namespace {

// The art pixels a screen pixel covers along one axis, with their shares:
// screen pixel i spans [i * from, (i + 1) * from) in units of which one art
// pixel holds `to`.
struct Share {
    int index;
    std::uint64_t weight;
};

std::vector<std::vector<Share>> Shares(int from, int to) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t begin = std::int64_t{i} * from;
        const std::int64_t end = begin + from;
        for (auto a = static_cast<int>(begin / to); a < from && std::int64_t{a} * to < end; ++a) {
            const std::int64_t overlap = std::min(end, std::int64_t{a + 1} * to) - std::max(begin, std::int64_t{a} * to);
            shares[static_cast<std::size_t>(i)].push_back({a, static_cast<std::uint64_t>(overlap)});
        }
    }
    return shares;
}

}  // namespace

int ScaledLength(int length, int dpi) { return (length * dpi + 48) / 96; }

PixelArt ScalePixelArt(const PixelArt& art, int width, int height) {
    PixelArt scaled{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    if (art.width <= 0 || art.height <= 0 || width <= 0 || height <= 0) return scaled;
    const std::uint32_t transparent = art.At(0, art.height - 1);
    const auto columns = Shares(art.width, width);
    const auto rows = Shares(art.height, height);
    const std::uint64_t area = std::uint64_t{static_cast<unsigned>(art.width)} * static_cast<unsigned>(art.height);
    // Every screen pixel's mixture of the opaque art it covers; the opaque
    // ones take it.
    std::vector<std::uint32_t> mixture(scaled.pixels.size(), 0);
    std::size_t i = 0;
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            std::uint64_t covered = 0, red = 0, green = 0, blue = 0;
            for (const Share& r : row)
                for (const Share& c : column) {
                    const std::uint32_t colour = art.At(c.index, r.index);
                    if (colour == transparent) continue;
                    const std::uint64_t w = r.weight * c.weight;
                    covered += w;
                    red += w * (colour >> 16 & 0xFF);
                    green += w * (colour >> 8 & 0xFF);
                    blue += w * (colour & 0xFF);
                }
            if (covered) {
                const auto mean = [&](std::uint64_t sum) {
                    return static_cast<std::uint32_t>((sum + covered / 2) / covered);
                };
                mixture[i] = kOpaque | mean(red) << 16 | mean(green) << 8 | mean(blue);
                if (2 * covered > area) scaled.pixels[i] = mixture[i];
            }
            ++i;
        }
    }
    // A thin line's pixel that covers no screen pixel by half (a diagonal at
    // a factor below 1.5) keeps the screen pixel at its centre, so that no
    // art pixel goes missing.
    // (Art pixel a spans screen pixels first(a) to first(a + 1) - 1, and
    // first(a + 1/2) at its middle.)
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
            const auto centre = static_cast<std::size_t>(first(2 * y + 1, 2 * art.height, height)) * width +
                                static_cast<std::size_t>(first(2 * x + 1, 2 * art.width, width));
            scaled.pixels[centre] = mixture[centre];
        }
    return scaled;
}

}  // namespace zym
