#pragma once
// The author window.

#include "platform/form.h"

namespace zym {

class TForm3 final : public Form {
public:
    TForm3();
};

extern TForm3* Form3;

}  // namespace zym
