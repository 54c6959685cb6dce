/*
 * Loads a bitmap or icon resource once, at the first Paint, and draws it unstretched in the middle
 * of its scaled place.
 */
#include "platform/image.h"

#include "platform/dpi.h"

namespace zym {

void Image::Load() {
    // Set before the load is tried, so a resource that fails to load is not tried again at each
    // paint; Paint then draws nothing.
    loaded_ = true;
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (iconName_) {
        icon_.reset(static_cast<HICON>(::LoadImageA(instance, iconName_, IMAGE_ICON, width_, height_, 0)));
        return;
    }
    bitmap_.reset(::LoadImageA(instance, MAKEINTRESOURCEA(bitmapId_), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (bitmap_ && ::GetObjectA(bitmap_.get(), sizeof(info), &info)) {
        width_ = info.bmWidth;
        height_ = info.bmHeight;
    }
}

void Image::Paint(HDC dc) {
    if (!loaded_) Load();
    // The picture keeps its own size, centred in its place at the screen's
    // pixels per inch: never stretched.
    const RECT place = ScaleRect({place_.x, place_.y, place_.x + width_, place_.y + height_});
    // Where ScaleRect doubles, a 32-pixel picture has a 64-pixel place and starts (64 - 32) / 2 =
    // 16 pixels in.
    const int x = place.left + (place.right - place.left - width_) / 2;
    const int y = place.top + (place.bottom - place.top - height_) / 2;
    if (icon_) {
        ::DrawIconEx(dc, x, y, icon_.get(), width_, height_, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!bitmap_) return;
    MemoryDc memory(dc);
    SelectedObject selected(memory.dc(), bitmap_.get());
    ::BitBlt(dc, x, y, width_, height_, memory.dc(), 0, 0, SRCCOPY);
}

}  // namespace zym
