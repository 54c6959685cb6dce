#pragma once
// Pictures painted on a form: bitmap resources drawn at the screen's pixels
// per inch with their lower-left colour transparent, and program icons.

#include <windows.h>

#include "classlib/control.h"
#include "win32/scoped.h"

namespace zym {

// A bitmap resource at the screen's pixels per inch, scaled as pixel art
// (core/pixel_art.h), its lower-left pixel's colour transparent. Made once,
// when loaded: each paint is two plain blits, the mask clearing the opaque
// pixels and the picture filling them.
class MaskedPicture {
public:
    void Load(int resourceId);
    bool Loaded() const { return colour_ && mask_; }
    // The size at 96 pixels per inch, and as drawn.
    SIZE DesignSize() const { return designSize_; }
    SIZE Size() const { return size_; }
    void Draw(HDC dc, int x, int y) const;

private:
    ScopedGdiObject colour_;  // its transparent pixels black
    ScopedGdiObject mask_;    // white where it is transparent
    SIZE designSize_{};
    SIZE size_{};
};

struct BitmapResource {
    int id;
};
struct IconResource {
    const char* name;
    int size;  // at 96 pixels per inch; the image of the scaled size is picked
};

// A picture painted on the form at its place (in pixels for 96 pixels per
// inch), at the screen's scale, centred in its scaled place. It is loaded at
// the first paint, so that a form that starts hidden starts quicker.
class Image final : public Control {
public:
    Image(POINT place, BitmapResource picture) : place_(place), bitmapId_(picture.id) {}
    Image(POINT place, IconResource picture)
        : place_(place), iconName_(picture.name), width_(picture.size), height_(picture.size) {}
    void Paint(HDC dc) override;

private:
    void Load();

    POINT place_;
    int bitmapId_ = 0;
    const char* iconName_ = nullptr;
    int width_ = 0;  // at 96 pixels per inch
    int height_ = 0;
    bool loaded_ = false;
    MaskedPicture bitmap_;
    ScopedIcon icon_;
};

}  // namespace zym
