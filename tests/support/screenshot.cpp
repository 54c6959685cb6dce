/*
 * Copies screen pixels into memory and writes them out as a PNG without a compression library.
 * Captures of a window or rectangle go through Drawn, which owns the GDI bitmap work and hands
 * back plain pixels. Settled repeats such captures until the picture stops changing. SavePng turns
 * the pixels into RGB rows, wraps them in a zlib stream and builds the chunks, each with its own
 * checksum.
 */
#include "screenshot.h"

#include "win_test_support.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace zym::test {

bool Screenshot::Settled(HWND window, Screenshot& shot, const std::function<bool(const Screenshot&)>& drawn,
                         DWORD timeoutMs) {
    // Emptied first, so that a picture left by the caller cannot match the first capture: success
    // takes at least two captures.
    shot = {};
    return WaitFor(
        [&] {
            Screenshot last = std::exchange(shot, Of(window));
            return shot.width > 0 && shot.pixels == last.pixels && drawn(shot);
        },
        timeoutMs);
}

Screenshot Screenshot::Drawn(int width, int height, const std::function<void(HDC)>& draw) {
    Screenshot shot;
    // A rectangle with no area gives an empty shot with width 0, which Settled keeps waiting on.
    if (width <= 0 || height <= 0) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<std::size_t>(width) * height);
    HDC memory = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height puts row 0 at the top, and 32-bit rows need no padding, so the bits can
    // be copied straight into the order At reads.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};  // rows from the top
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // GDI does not delete a bitmap still selected into a DC, so the old one is kept to be put back
    // first.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    draw(memory);
    ::GdiFlush();
    // GDI may batch drawing calls; the flush finishes them before the bits are read directly.
    std::copy_n(static_cast<const DWORD*>(bits), shot.pixels.size(), shot.pixels.begin());
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return shot;
}

Screenshot Screenshot::OfRect(const RECT& r) {
    HDC screen = ::GetDC(nullptr);
    Screenshot shot = Drawn(r.right - r.left, r.bottom - r.top, [&](HDC dc) {
        ::BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    });
    ::ReleaseDC(nullptr, screen);
    return shot;
}

Screenshot Screenshot::Of(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return OfRect(r);
}

namespace {

std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The complement here undoes the one on return, so an earlier result passed as crc carries the
    // checksum on over more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian(out, Crc32(body.data(), body.size()));
}

}  // namespace

bool Screenshot::SavePng(const std::string& path) const {
    // The image rows, each behind filter byte 0, in stored deflate blocks.
    std::vector<unsigned char> raw;
    // Three bytes a pixel and one filter byte a row: a 2 by 2 picture takes 14.
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = At(x, y);
            raw.push_back(GetRValue(c));
            raw.push_back(GetGValue(c));
            raw.push_back(GetBValue(c));
        }
    }
    std::vector<unsigned char> zlib{0x78, 0x01};
    // The Adler-32 checksum that ends a zlib stream, taken over the raw bytes and not the blocks.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, the
    // second marked last. Testing for 0 gives even empty data its one final block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(n & 0xFF));
        zlib.push_back(static_cast<unsigned char>(n >> 8));
        zlib.push_back(static_cast<unsigned char>(~n & 0xFF));
        zlib.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (last) break;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes what is still buffered and can fail itself; it comes first so that the file
    // is closed after a short write too.
    return std::fclose(f) == 0 && written;
}

std::string BesideThisProgram(const char* name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

}  // namespace zym::test
