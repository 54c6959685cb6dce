#pragma once
// The emoticon palette.

#include "platform/form.h"

namespace zym {

class TForm2 final : public Form {
public:
    TForm2();
};

extern TForm2* Form2;

}  // namespace zym
