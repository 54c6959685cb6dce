#include "shell/Zimbrel4.h"

namespace zym {

TForm4* Form4 = nullptr;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm4", .clientWidth = 389, .clientHeight = 100, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm4::TForm4() : Form(kLayout) {}

}  // namespace zym
