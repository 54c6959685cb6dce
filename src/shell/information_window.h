#pragma once
// What the two information windows (author, version) share.

#include "platform/controls.h"

namespace zym {

// The window's heading: its name in bold blue.
inline constexpr LabelStyle kInformationHeading{.color = clBlue, .fontHeight = -13, .bold = true};

}  // namespace zym
