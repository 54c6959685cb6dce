#pragma once
// Windows' high-contrast themes. While one is on, the forms and the tray menu
// give up their own colours (the white box, the black and blue texts, the
// blue band) for the system's: the window and its text, the highlight and its
// text, the button face and its text. While none is on, they keep their own.

#include <windows.h>

namespace zym {

// Is a high-contrast theme on: the system's answer (SPI_GETHIGHCONTRAST).
bool SystemHighContrastOn();

// Where the colour choice learns whether a theme is on: the system, unless a
// test gives another source (Wine, for one, cannot switch a theme on).
using HighContrastSource = bool (*)();
void SetHighContrastSource(HighContrastSource source = &SystemHighContrastOn);

// The colour choice: asked at the first need and again at every change of
// the system's colours or settings (RefreshHighContrast), so that painting
// does not ask the system each time.
bool HighContrast();
void RefreshHighContrast();

// A system colour by its index (COLOR_WINDOWTEXT, ...) where a form's own
// colour is asked for: the colour the system has when it is painted.
constexpr COLORREF SystemColour(int index) { return 0xFF000000u | static_cast<COLORREF>(index); }

// A form's own colour, or under a high-contrast theme the system colour of
// that index (COLOR_WINDOW, COLOR_WINDOWTEXT, ...). An own colour that is a
// SystemColour is the system's colour now.
COLORREF FormColour(COLORREF own, int systemColour);
// The same for a brush; the system's brushes belong to the system.
HBRUSH FormBrush(int ownStockBrush, int systemColour);

}  // namespace zym
