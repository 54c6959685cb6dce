#pragma once
// The emoticon palette: 34 picture buttons that type into the chat window,
// a check box that sends each emoticon at once, and "Iesire".

#include <array>

#include "classlib/controls.h"
#include "core/emoticon_catalogue.h"

namespace zym {

class TForm2 final : public Form {
public:
    TForm2();

    Shape* Shape1 = nullptr;
    std::array<SpeedButton*, 34> SpeedButtons{};  // SpeedButton1..SpeedButton34, in catalogue order
    CheckBox* CheckBox1 = nullptr;
    Button* Button1 = nullptr;

private:
    void FormShow();
    void SpeedButtonClick(const EmoticonEntry& entry);
    void Button1Click();
    void FormKeyDown(std::uint16_t& key, TShiftState shift);
    void CheckBox1KeyDown(std::uint16_t& key, TShiftState shift);
    void Button1KeyDown(std::uint16_t& key, TShiftState shift);
};

extern TForm2* Form2;

}  // namespace zym
