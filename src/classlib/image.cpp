/*
 * Turns a bitmap resource into a colour picture and a one-bit mask at the screen's scale, and
 * paints that pair, or an icon, centred in its place. The first Paint runs Load, which for a
 * bitmap also supplies the design size its place is worked out from. After a failed load the paint
 * draws nothing.
 */
#include "classlib/image.h"

#include <cstdint>
#include <vector>

#include "core/pixel_art.h"
#include "win32/dpi.h"

namespace zym {

namespace {

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x; rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

void MaskedPicture::Load(int resourceId) {
    const ScopedGdiObject loaded(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP,
                                              0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (!loaded || !::GetObjectA(loaded.get(), sizeof(info), &info)) return;
    PixelArt art{info.bmWidth, info.bmHeight, std::vector<std::uint32_t>(std::size_t(info.bmWidth) * info.bmHeight)};
    BITMAPINFO format = TopDown32(art.width, art.height);
    const MemoryDc dc(nullptr);
    if (!::GetDIBits(dc.dc(), static_cast<HBITMAP>(loaded.get()), 0, art.height, art.pixels.data(), &format,
                     DIB_RGB_COLORS))
        return;
    const PixelArt scaled = ScalePixelArt(art, Scale(art.width), Scale(art.height));
    format = TopDown32(scaled.width, scaled.height);
    void* bits = nullptr;
    colour_.reset(::CreateDIBSection(dc.dc(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour_ || !bits) return;
    // The mask's rows are whole 16-bit words; a set bit is white.
    const std::size_t stride = (std::size_t(scaled.width) + 15) / 16 * 2;
    // All bits start at 0, black, which means opaque. A picture 17 pixels wide has rows of (17 +
    // 15) / 16 * 2 = 4 bytes.
    std::vector<BYTE> mask(stride * scaled.height);
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x) {
            const std::uint32_t pixel = scaled.At(x, y);
            *out++ = pixel & ~kOpaque;
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its
            // row.
            if (!(pixel & kOpaque)) mask[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> x % 8);
        }
    mask_.reset(::CreateBitmap(scaled.width, scaled.height, 1, 1, mask.data()));
    designSize_ = {art.width, art.height};
    size_ = {scaled.width, scaled.height};
}

// In a blit from a one-bit bitmap, 0 bits take the text colour and 1 bits the background colour,
// hence black and white here. SRCAND then blackens the opaque pixels and keeps the others;
// SRCPAINT adds the picture, whose black transparent pixels change nothing.
void MaskedPicture::Draw(HDC dc, int x, int y) const {
    if (!Loaded()) return;
    SavedDcState saved(dc);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    const MemoryDc memory(dc);
    SelectedObject mask(memory.dc(), mask_.get());
    ::BitBlt(dc, x, y, size_.cx, size_.cy, memory.dc(), 0, 0, SRCAND);
    ::SelectObject(memory.dc(), colour_.get());
    ::BitBlt(dc, x, y, size_.cx, size_.cy, memory.dc(), 0, 0, SRCPAINT);
}

void Image::Load() {
    // Set before the attempt, so that a picture that fails to load is not tried again at every
    // paint.
    loaded_ = true;
    if (iconName_) {
        icon_.reset(static_cast<HICON>(
            ::LoadImageA(::GetModuleHandleA(nullptr), iconName_, IMAGE_ICON, Scale(width_), Scale(height_), 0)));
        return;
    }
    bitmap_.Load(bitmapId_);
    width_ = bitmap_.DesignSize().cx;
    height_ = bitmap_.DesignSize().cy;
}

void Image::Paint(HDC dc) {
    if (!loaded_) Load();
    const SIZE size = icon_ ? SIZE{Scale(width_), Scale(height_)} : bitmap_.Size();
    const RECT place = ScaleRect({place_.x, place_.y, place_.x + width_, place_.y + height_});
    // Half the difference goes on each side: a picture 20 pixels wide in a place of 24 starts 2
    // pixels in.
    const int x = place.left + (place.right - place.left - size.cx) / 2;
    const int y = place.top + (place.bottom - place.top - size.cy) / 2;
    if (icon_)
        ::DrawIconEx(dc, x, y, icon_.get(), size.cx, size.cy, 0, nullptr, DI_NORMAL);
    else
        bitmap_.Draw(dc, x, y);
}

}  // namespace zym
