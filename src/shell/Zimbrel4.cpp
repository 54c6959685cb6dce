#include "shell/Zimbrel4.h"

#include "shell/information_window.h"

namespace zym {

TForm4* Form4 = nullptr;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm4", .clientWidth = 389, .clientHeight = 100, .left = 0, .top = 0, .borderWidth = 0};
// The program's icon, its 32 x 32 image.
constexpr IconResource kProgramIcon{"MAINICON", 32};
}  // namespace

TForm4::TForm4() : Form(kLayout) {
    Shape1 = Add(std::make_unique<Shape>(Bounds{1, 1, 387, 98}, /*clearBrush=*/false));
    Image1 = Add(std::make_unique<Image>(POINT{32, 16}, kProgramIcon));
    Image2 = Add(std::make_unique<Image>(POINT{56, 8}, kProgramIcon));
    Image3 = Add(std::make_unique<Image>(POINT{32, 41}, kProgramIcon));
    Label3 = Add(std::make_unique<Label>(*this, Bounds{96, 10, 213, 16}, "Zimbrel YM8 versiunea 1.1", kInformationHeading));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{104, 34, 176, 39}, kPurposeText, LabelStyle{.wordWrap = true}));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{296, 76, 75, 17}, "Iesire"));
    SetTabOrder({Button1->ControlHandle()});

    OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { Button1KeyDown(key, shift); };
}

void TForm4::Button1Click() { Form4->Hide(); }

void TForm4::FormKeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm4::Button1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

}  // namespace zym
