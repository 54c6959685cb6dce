#pragma once
// A picture painted on the form at its place and sized to the picture: a
// bitmap resource, or an icon resource drawn with its transparency mask.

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
    Image(POINT place, BitmapResource picture);
    Image(POINT place, IconResource picture);
    void Paint(HDC dc) override;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    POINT place_;
    int width_ = 0;
    int height_ = 0;
    ScopedGdiObject bitmap_;
    ScopedIcon icon_;
};

}  // namespace zym
