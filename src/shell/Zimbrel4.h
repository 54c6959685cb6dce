#pragma once
// The version window.

#include "classlib/image.h"
#include "shell/information_window.h"

namespace zym {

// Label1's three lines in the window font within 176 pixels.
inline constexpr const char* kPurposeText =
    "Acest program are ca scop inserarea emoticonurilor ascunse in Yahoo! Messenger 8";

class TForm4 final : public InformationWindow {
public:
    TForm4();

    Image* Image1 = nullptr;
    Image* Image2 = nullptr;
    Image* Image3 = nullptr;
    Label* Label3 = nullptr;
    Label* Label1 = nullptr;
};

extern TForm4* Form4;

}  // namespace zym
