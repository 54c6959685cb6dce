#pragma once
// A picture painted on the form at its place and sized to the picture: a
// bitmap resource, or an icon resource drawn with its transparency mask. It
// is loaded at the first paint, so that a form that starts hidden starts
// quicker.

#include <windows.h>

#include "platform/form.h"
#include "platform/scoped.h"

namespace zym {

struct BitmapResource {
    int id;
};
struct IconResource {
    const char* name;
    int size;  // the image of this size is picked
};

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
    int width_ = 0;
    int height_ = 0;
    bool loaded_ = false;
    ScopedGdiObject bitmap_;
    ScopedIcon icon_;
};

}  // namespace zym
