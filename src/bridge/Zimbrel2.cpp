#include "bridge/Zimbrel2.h"

namespace zym {

TForm2* Form2 = nullptr;

namespace {
constexpr FormLayout kLayout{.className = "TForm2", .clientWidth = 217, .clientHeight = 177, .left = 673, .top = 245, .borderWidth = 1};
}  // namespace

TForm2::TForm2() : Form(kLayout) {}

}  // namespace zym
