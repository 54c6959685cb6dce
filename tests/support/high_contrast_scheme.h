#pragma once
// A high-contrast theme as the tests give it: Wine cannot switch one on
// (SPI_SETHIGHCONTRAST fails), so the colour choice is told that one is on,
// and the scheme's colours are the system's own, set with SetSysColors.

#include <windows.h>

#include <vector>

namespace zym::test {

// A scheme none of whose colours is one of the program's own (white, black,
// blue), nor another of the scheme's.
namespace scheme {
inline constexpr COLORREF kWindow = RGB(16, 16, 48);
inline constexpr COLORREF kWindowText = RGB(255, 255, 0);
inline constexpr COLORREF kHighlight = RGB(0, 255, 0);
inline constexpr COLORREF kHighlightText = RGB(96, 0, 0);
inline constexpr COLORREF kButtonFace = RGB(0, 0, 128);
inline constexpr COLORREF kButtonText = RGB(0, 255, 255);
inline constexpr COLORREF kMenu = RGB(64, 0, 64);
}  // namespace scheme

// System colours set while the object lives; the earlier ones come back when
// it goes (the other tests share the desktop).
class SystemColours {
public:
    SystemColours(std::vector<int> indexes, const std::vector<COLORREF>& colours);
    ~SystemColours();
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    // Other colours for the same indexes, in their order.
    void Set(const std::vector<COLORREF>& colours) const;
    // Another colour for one of them.
    void Set(int index, COLORREF colour) const;

private:
    std::vector<int> indexes_;
    std::vector<COLORREF> saved_;
};

// The scheme's colours set (window, window text, highlight and its text,
// button face and its text, menu), until the object goes.
SystemColours SchemeColours();

// The colour choice told by the test whether a theme is on, while the object
// lives; then the system's answer again.
class InjectedHighContrast {
public:
    explicit InjectedHighContrast(bool on);
    ~InjectedHighContrast();
    InjectedHighContrast(const InjectedHighContrast&) = delete;
    InjectedHighContrast& operator=(const InjectedHighContrast&) = delete;

    // What the colour choice is told from now on; the forms learn it as from
    // the system, at the next change of its settings or colours.
    void Set(bool on) const;
};

}  // namespace zym::test
