#pragma once
// What the two information windows (author, version) share: the one-pixel
// frame, "Iesire", which hides the window, and the keyboard rule that Alt+F4
// closes nothing. Each window adds its pictures and texts.

#include <cstdint>

#include "classlib/controls.h"

namespace zym {

// The window's heading: its name in bold blue.
inline constexpr FontStyle kHeadingFont{-13, true};
inline constexpr LabelStyle kInformationHeading{
    .color = clBlue, .fontHeight = kHeadingFont.height, .bold = kHeadingFont.bold};

class InformationWindow : public Form {
public:
    Shape* Shape1 = nullptr;
    Button* Button1 = nullptr;

protected:
    // A 389 x 100 window of that class, its "Iesire" at that left edge.
    InformationWindow(const char* className, int buttonLeft);

private:
    void Button1Click();
    void FormKeyDown(std::uint16_t& key, TShiftState shift);
    void Button1KeyDown(std::uint16_t& key, TShiftState shift);
};

}  // namespace zym
