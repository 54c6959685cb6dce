// The tray menu's font on every Windows: the non-client metrics are read with
// a record size that the running system accepts (Windows XP refuses the
// record that the headers declare for Vista and later).

#include <gtest/gtest.h>
#include <windows.h>

#include "classlib/menu.h"
#include "win32/scoped.h"

namespace {

BOOL AsWindowsXp(NONCLIENTMETRICSA& metrics) {
    if (metrics.cbSize != zym::kNonClientMetricsXpSize) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return zym::QueryNonClientMetrics(metrics);
}

BOOL RefusingEverySize(NONCLIENTMETRICSA&) { return FALSE; }

TEST(MenuFont, TheNonClientMetricsAreReadWithTheSizeTheSystemAccepts) {
    const struct {
        const char* system;
        zym::NonClientMetricsQuery query;
        bool read;
        UINT size;
    } cases[] = {
        {"this system (takes the full record)", &zym::QueryNonClientMetrics, true, sizeof(NONCLIENTMETRICSA)},
        {"Windows XP (takes only the shorter record)", &AsWindowsXp, true, zym::kNonClientMetricsXpSize},
        {"a system that refuses both", &RefusingEverySize, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        NONCLIENTMETRICSA metrics;
        ASSERT_EQ(zym::ReadNonClientMetrics(metrics, c.query), c.read);
        if (!c.read) continue;
        EXPECT_EQ(metrics.cbSize, c.size);
        EXPECT_NE(metrics.lfMenuFont.lfFaceName[0], '\0');
        EXPECT_NE(metrics.lfMenuFont.lfHeight, 0);
        zym::ScopedGdiObject font(::CreateFontIndirectA(&metrics.lfMenuFont));
        EXPECT_TRUE(font) << "no font from the menu font's description";
    }
}

}  // namespace
