/*
 * Gives tests a high-contrast desktop in two independent halves, each undone by a destructor:
 * SystemColours swaps real system colours and keeps the old ones, and InjectedHighContrast
 * replaces the answer to whether a theme is on. Both change state that outlives the object, so a
 * test must keep the object for as long as it needs the effect.
 */
#include "high_contrast_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "win32/high_contrast.h"

namespace zym::test {

SystemColours::SystemColours(std::vector<int> indexes, const std::vector<COLORREF>& colours)
    : indexes_(std::move(indexes)) {
    // Read before Set changes them and in the order of indexes_, so that the destructor can hand
    // saved_ to the same call.
    for (int i : indexes_) saved_.push_back(::GetSysColor(i));
    Set(colours);
}

SystemColours::~SystemColours() { Set(saved_); }

void SystemColours::Set(const std::vector<COLORREF>& colours) const {
    ::SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), colours.data());
}

void SystemColours::Set(int index, COLORREF colour) const {
    EXPECT_NE(std::find(indexes_.begin(), indexes_.end(), index), indexes_.end())
        << "system colour " << index << " would not be put back";
    ::SetSysColors(1, &index, &colour);
}

SystemColours SchemeColours() {
    using namespace scheme;
    // The two lists pair by position. The object is built straight in the caller's place, since it
    // cannot be copied.
    return SystemColours({COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,
                          COLOR_BTNTEXT, COLOR_MENU},
                         {kWindow, kWindowText, kHighlight, kHighlightText, kButtonFace, kButtonText, kMenu});
}

namespace {
bool g_themeOn = false;
bool InjectedTheme() { return g_themeOn; }
}  // namespace

InjectedHighContrast::InjectedHighContrast(bool on) {
    g_themeOn = on;
    zym::SetHighContrastSource(&InjectedTheme);
    zym::RefreshHighContrast();
}

InjectedHighContrast::~InjectedHighContrast() {
    g_themeOn = false;
    zym::SetHighContrastSource();
    zym::RefreshHighContrast();
}

void InjectedHighContrast::Set(bool on) const { g_themeOn = on; }

}  // namespace zym::test
