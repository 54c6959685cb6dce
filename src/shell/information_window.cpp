/*
 * Builds the frame, button and key handlers common to both information windows, before the derived
 * constructor adds its own content.
 */
#include "shell/information_window.h"

namespace zym {

InformationWindow::InformationWindow(const char* className, int buttonLeft)
    : Form({.className = className, .clientWidth = 389, .clientHeight = 100, .left = 0, .top = 0, .borderWidth = 0,
            .headingFont = kHeadingFont}) {
    // Leaves one pixel free on every side: 1 + 387 = 388 of 389, 1 + 98 = 99 of 100.
    Shape1 = Add(std::make_unique<Shape>(Bounds{1, 1, 387, 98}, /*clearBrush=*/false));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{buttonLeft, 76, 75, 17}, "Iesire"));
    SetTabOrder({Button1->ControlHandle()});

    // Windows sends keys to the focused control, so form and button each need the Alt+F4 rule.
    OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { Button1KeyDown(key, shift); };
}

void InformationWindow::Button1Click() { Hide(); }

void InformationWindow::FormKeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void InformationWindow::Button1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

}  // namespace zym
