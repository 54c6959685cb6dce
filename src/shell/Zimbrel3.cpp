#include "shell/Zimbrel3.h"

#include "resource_ids.h"
#include "shell/information_window.h"

namespace zym {

TForm3* Form3 = nullptr;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm3", .clientWidth = 389, .clientHeight = 100, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm3::TForm3() : Form(kLayout) {
    Shape1 = Add(std::make_unique<Shape>(Bounds{1, 1, 387, 98}, /*clearBrush=*/false));
    Image1 = Add(std::make_unique<Image>(POINT{2, 2}, BitmapResource{kAuthorImage1Resource}));
    Label2 = Add(std::make_unique<Label>(*this, Bounds{88, 34, 188, 39}, kContactText,
                                         LabelStyle{.transparent = false, .wordWrap = true}));
    Image2 = Add(std::make_unique<Image>(POINT{296, 8}, BitmapResource{kAuthorImage2Resource}));
    Label3 = Add(std::make_unique<Label>(*this, Bounds{88, 10, 93, 13}, "25 septembrie 2006"));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{308, 10, 54, 16}, "AUTOR", kInformationHeading));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{240, 76, 75, 17}, "Iesire"));
    SetTabOrder({Button1->ControlHandle()});

    OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { Button1KeyDown(key, shift); };
}

void TForm3::Button1Click() { Form3->Hide(); }

void TForm3::FormKeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm3::Button1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

}  // namespace zym
