#pragma once
// The version window.

#include "platform/form.h"

namespace zym {

class TForm4 final : public Form {
public:
    TForm4();
};

extern TForm4* Form4;

}  // namespace zym
