#pragma once
// The author window.

#include "platform/controls.h"
#include "platform/image.h"

namespace zym {

// Label2's three lines in the window font within 188 pixels.
inline constexpr const char* kContactText =
    "Pentru intrebari si sugestii despre program folositi pagina proiectului Zimbrel YM8";

class TForm3 final : public Form {
public:
    TForm3();

    Shape* Shape1 = nullptr;
    Image* Image1 = nullptr;
    Label* Label2 = nullptr;
    Image* Image2 = nullptr;
    Label* Label3 = nullptr;
    Label* Label1 = nullptr;
    Button* Button1 = nullptr;

private:
    void Button1Click();
    void FormKeyDown(std::uint16_t& key, TShiftState shift);
    void Button1KeyDown(std::uint16_t& key, TShiftState shift);
};

extern TForm3* Form3;

}  // namespace zym
