/*
 * Fills the author window with two pictures and three texts, on top of the frame, button and key
 * handling that the base constructor has already set up.
 */
#include "shell/Zimbrel3.h"

#include "resource_ids.h"

namespace zym {

TForm3* Form3 = nullptr;

TForm3::TForm3() : InformationWindow("TForm3", 240) {
    Image1 = Add(std::make_unique<Image>(POINT{2, 2}, BitmapResource{kAuthorImage1Resource}));
    // Wraps between x 88 and 276 (88 + 188), short of Image2 at 296.
    Label2 = Add(std::make_unique<Label>(*this, Bounds{88, 34, 188, 39}, kContactText,
                                         LabelStyle{.transparent = false, .wordWrap = true}));
    Image2 = Add(std::make_unique<Image>(POINT{296, 8}, BitmapResource{kAuthorImage2Resource}));
    Label3 = Add(std::make_unique<Label>(*this, Bounds{88, 10, 93, 13}, "25 septembrie 2006"));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{308, 10, 54, 16}, "AUTOR", kInformationHeading));
}

}  // namespace zym
