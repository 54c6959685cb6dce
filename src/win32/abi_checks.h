#pragma once
// Where the 32-bit (i686) and 64-bit builds differ, checked when compiling:
// both builds are made, and the 32-bit one is what users run.

#include <windows.h>

#include <shellapi.h>

#include <cstddef>

namespace zym::abi {

// An object pointer kept in a window long (GWLP_USERDATA) or carried in a
// message parameter survives the round trip through LONG_PTR, WPARAM, LPARAM.
// On i686 the ...LongPtr accessors are the plain 32-bit ones.
static_assert(sizeof(LONG_PTR) == sizeof(void*));
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
static_assert(sizeof(LRESULT) == sizeof(void*));

// The first-version tray record that the shell takes from every Windows version.
#if defined(_WIN64)
static_assert(sizeof(void*) == 8);
static_assert(NOTIFYICONDATAA_V1_SIZE == 104);
#else
static_assert(sizeof(void*) == 4);
static_assert(NOTIFYICONDATAA_V1_SIZE == 88);
#endif
// It is the head of the full record, up to and including the 64-character tip.
static_assert(NOTIFYICONDATAA_V1_SIZE == offsetof(NOTIFYICONDATAA, szTip) + 64);

// The non-client metrics record: the same on both builds; Windows XP takes it
// without the last field (iPaddedBorderWidth), 4 bytes shorter.
static_assert(sizeof(NONCLIENTMETRICSA) == 344);
static_assert(offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth) == 340);

}  // namespace zym::abi
