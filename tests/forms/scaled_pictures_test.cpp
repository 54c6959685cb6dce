// The program's icon at the screen's scale: the version window's three
// icons drawn at their scaled size and place, and the tray icon handed to
// the shell at the notification area's size. Made in this process from the
// program's form units and resources; the scaling stages run it at a DPI
// above 96, where a picture left at its 96-DPI size shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "classlib/application.h"
#include "screenshot.h"
#include "shell/Zimbrel4.h"
#include "win32/scoped.h"
#include "win_input.h"
#include "win_test_support.h"

namespace {

using zym::test::Scale;
using zym::test::Screenshot;

// An icon drawn as the system draws it at a size, on white, as BGRX rows.
std::vector<DWORD> IconOnWhite(HICON icon, int size) {
    const auto draw = [&](HDC dc) {
        const RECT all{0, 0, size, size};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    };
    std::vector<DWORD> pixels = Screenshot::Drawn(size, size, draw).pixels;
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST(ScaledPictures, TheVersionWindowsIconsAndTheTrayIconAreAtTheScreensScale) {
    zym::test::MoveMouseTo({1000, 700});
    zym::TApplication application;
    application.Initialize();
    application.CreateForm(zym::Form4);

    // The tray icon: the notification area's size, whatever the screen's.
    ICONINFO parts{};
    ASSERT_TRUE(::GetIconInfo(application.SmallIcon(), &parts));
    const zym::ScopedGdiObject colour(parts.hbmColor);
    const zym::ScopedGdiObject mask(parts.hbmMask);
    BITMAP bitmap{};
    ::GetObjectA(parts.hbmColor ? parts.hbmColor : parts.hbmMask, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(SM_CXSMICON));

    // The last-drawn icon of the cluster, at (32, 41): every pixel its art
    // covers is the icon's own at the scaled size (where the art is
    // transparent the icon beneath shows).
    zym::Form4->Show();
    HWND window = zym::Form4->Handle();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const int size = Scale(32);
    const zym::ScopedIcon icon(static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size, 0)));
    ASSERT_TRUE(icon);
    const std::vector<DWORD> expected = IconOnWhite(icon.get(), size);
    const POINT corner = zym::test::ScreenPoint(window, {Scale(32), Scale(41)});
    int covered = 0;
    int differing = 0;
    const bool same = zym::test::WaitFor(
        [&] {
            const Screenshot shot = Screenshot::OfRect({corner.x, corner.y, corner.x + size, corner.y + size});
            covered = differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const DWORD want = expected[static_cast<std::size_t>(y) * size + x];
                    if (want == 0xFFFFFF) continue;
                    ++covered;
                    if ((shot.pixels[static_cast<std::size_t>(y) * size + x] & 0xFFFFFF) != want) ++differing;
                }
            return differing == 0;
        },
        5000);
    Screenshot::Of(window).SavePng(zym::test::BesideThisProgram(
        ("scaled-" + std::to_string(zym::test::Dpi()) + "-version-icons.png").c_str()));
    EXPECT_TRUE(same) << differing << " of the " << covered << " pixels the icon covers differ";
    EXPECT_GT(covered, size * size / 4);
    application.DestroyForms();
}

}  // namespace
