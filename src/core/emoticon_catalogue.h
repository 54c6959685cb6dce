#pragma once
// The fixed catalogue of the palette's 34 emoticons.

#include <span>
#include <string_view>

namespace zym {

struct EmoticonEntry {
    std::string_view Name;  // palette button, "SpeedButton1".."SpeedButton34"
    int Left;               // place on the palette's client area
    int Top;
    std::string_view Hint;  // English name, one blank, the code
    std::string_view Code;  // the characters typed, in order
    int Glyph;              // bitmap resource of the button's picture
};

// All 34 rows in grid order: by rows from the top, within a row from the left.
std::span<const EmoticonEntry> EmoticonCatalogue();

// The row of a palette button, or nullptr.
const EmoticonEntry* FindEmoticon(std::string_view buttonName);

}  // namespace zym
