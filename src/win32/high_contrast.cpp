/*
 * Chooses between a form's own colours and the system's by a cached answer: FormColour and
 * FormBrush ask HighContrast, which calls g_source only while g_state is -1.
 */
#include "win32/high_contrast.h"

namespace zym {

namespace {

HighContrastSource g_source = &SystemHighContrastOn;
int g_state = -1;  // -1: not asked yet

}  // namespace

bool SystemHighContrastOn() {
    HIGHCONTRASTA highContrast{};
    highContrast.cbSize = sizeof(highContrast);
    return ::SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(highContrast), &highContrast, 0) &&
           (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void SetHighContrastSource(HighContrastSource source) {
    g_source = source;
    // An answer from the former source must not outlive it.
    g_state = -1;
}

bool HighContrast() {
    if (g_state < 0) g_state = g_source() ? 1 : 0;
    return g_state == 1;
}

void RefreshHighContrast() { g_state = -1; }

COLORREF FormColour(COLORREF own, int systemColour) {
    if (HighContrast()) return ::GetSysColor(systemColour);
    // The top byte tells the two kinds apart: SystemColour(8) is 0xFF000008, so index 8 goes to
    // GetSysColor, while an RGB value has a zero top byte and is returned as it is.
    return (own & 0xFF000000u) == SystemColour(0) ? ::GetSysColor(static_cast<int>(own & 0xFFu)) : own;
}

HBRUSH FormBrush(int ownStockBrush, int systemColour) {
    return HighContrast() ? ::GetSysColorBrush(systemColour) : static_cast<HBRUSH>(::GetStockObject(ownStockBrush));
}

}  // namespace zym
