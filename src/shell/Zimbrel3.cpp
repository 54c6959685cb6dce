#include "shell/Zimbrel3.h"

namespace zym {

TForm3* Form3 = nullptr;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm3", .clientWidth = 389, .clientHeight = 100, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm3::TForm3() : Form(kLayout) {}

}  // namespace zym
