#pragma once
// The resources' files read as bytes (the pictures and the icon the build
// embeds): little-endian fields, and a 24-bit bottom-up bitmap file as pixel
// art. Portable: the host tests use it too.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/pixel_art.h"

namespace zym::test {

// A file's bytes; none when it cannot be read.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t U16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d.at(at) | d.at(at + 1) << 8);
}
inline std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }
inline std::int32_t S32(const std::vector<std::uint8_t>& d, std::size_t at) { return static_cast<std::int32_t>(U32(d, at)); }

// A 24-bit bottom-up Windows bitmap file, as script/make-pictures writes
// them, as pixel art (0xRRGGBB, rows from the top).
inline PixelArt ReadBitmapFile(const std::string& path) {
    const std::vector<std::uint8_t> d = ReadFileBytes(path);
    PixelArt art{S32(d, 18), S32(d, 22), {}};
    const std::size_t stride = (static_cast<std::size_t>(art.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const std::size_t p = U32(d, 10) + static_cast<std::size_t>(art.height - 1 - y) * stride +
                                  static_cast<std::size_t>(x) * 3;
            art.pixels.push_back(static_cast<std::uint32_t>(d.at(p + 2) << 16 | d.at(p + 1) << 8 | d.at(p)));
        }
    return art;
}

}  // namespace zym::test
