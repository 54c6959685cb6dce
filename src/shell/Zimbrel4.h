#pragma once
// The version window.

#include "platform/controls.h"
#include "platform/image.h"

namespace zym {

// Label1's three lines in the window font within 176 pixels.
inline constexpr const char* kPurposeText =
    "Acest program are ca scop inserarea emoticonurilor ascunse in Yahoo! Messenger 8";

class TForm4 final : public Form {
public:
    TForm4();

    Shape* Shape1 = nullptr;
    Image* Image1 = nullptr;
    Image* Image2 = nullptr;
    Image* Image3 = nullptr;
    Label* Label3 = nullptr;
    Label* Label1 = nullptr;
    Button* Button1 = nullptr;

private:
    void Button1Click();
    void FormKeyDown(std::uint16_t& key, TShiftState shift);
    void Button1KeyDown(std::uint16_t& key, TShiftState shift);
};

extern TForm4* Form4;

}  // namespace zym
