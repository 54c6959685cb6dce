#pragma once
// The author window.

#include "classlib/image.h"
#include "shell/information_window.h"

namespace zym {

// Label2's three lines in the window font within 188 pixels.
inline constexpr const char* kContactText =
    "Pentru intrebari si sugestii despre program folositi pagina proiectului Zimbrel YM8";

class TForm3 final : public InformationWindow {
public:
    TForm3();

    Image* Image1 = nullptr;
    Label* Label2 = nullptr;
    Image* Image2 = nullptr;
    Label* Label3 = nullptr;
    Label* Label1 = nullptr;
};

extern TForm3* Form3;

}  // namespace zym
