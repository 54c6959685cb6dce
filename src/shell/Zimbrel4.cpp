/*
 * Fills the version window with one icon drawn at three places and two texts, after the base
 * constructor has made the frame and button.
 */
#include "shell/Zimbrel4.h"

namespace zym {

TForm4* Form4 = nullptr;

namespace {
// The program's icon, its 32 x 32 image.
constexpr IconResource kProgramIcon{"MAINICON", 32};
}  // namespace

TForm4::TForm4() : InformationWindow("TForm4", 296) {
    Image1 = Add(std::make_unique<Image>(POINT{32, 16}, kProgramIcon));
    // Covers x 56 to 88, so it overlaps Image1, which ends at 64 (32 + 32).
    Image2 = Add(std::make_unique<Image>(POINT{56, 8}, kProgramIcon));
    Image3 = Add(std::make_unique<Image>(POINT{32, 41}, kProgramIcon));
    Label3 = Add(std::make_unique<Label>(*this, Bounds{96, 10, 213, 16}, "Zimbrel YM8 versiunea 1.1", kInformationHeading));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{104, 34, 176, 39}, kPurposeText, LabelStyle{.wordWrap = true}));
}

}  // namespace zym
