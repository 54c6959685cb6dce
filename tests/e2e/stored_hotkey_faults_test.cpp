// A stored hot key that is damaged, of another type, or written by someone
// else: what the program does at a later start, with the real registry.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "program.h"

namespace {

using namespace zym::test;

constexpr unsigned kCtrlQ = zym::kHotKeyCtrl | 'Q';

std::string Text(const std::string& text) { return text + '\0'; }

std::string Repeated(const std::string& piece, std::size_t count) {
    std::string all;
    all.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) all += piece;
    return all;
}

// What a later start does with the stored value.
enum class Outcome {
    ErrorBoxes,  // the read fails: its error box at the showing and at the activation
    NoHotKey,    // the text names no hot key: in the tray with none registered
    HotKey,      // the text names a hot key: in the tray with it registered
};

struct StoredCase {
    const char* situation;
    std::optional<RawValue> stored;  // nothing: the key without a "HotKey" value
    Outcome outcome;
    unsigned value = 0;  // Outcome::HotKey
};

// A case shows as its situation in the test's listing.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.situation; }

const StoredCase kCases[] = {
    {"a number", RawValue{REG_DWORD, std::string("\x45\x40\0\0", 4)}, Outcome::ErrorBoxes},
    {"bytes", RawValue{REG_BINARY, Text("Ctrl+E")}, Outcome::ErrorBoxes},
    {"a list of texts", RawValue{REG_MULTI_SZ, Text("Ctrl+E") + Text("")}, Outcome::ErrorBoxes},
    {"no value", std::nullopt, Outcome::NoHotKey},
    {"the Ctrl name alone with its plus", RawValue{REG_SZ, Text("Ctrl+")}, Outcome::NoHotKey},
    {"two plus signs", RawValue{REG_SZ, Text("++")}, Outcome::NoHotKey},
    {"300 plus signs", RawValue{REG_SZ, Text(std::string(300, '+'))}, Outcome::NoHotKey},
    {"another layout's modifier names", RawValue{REG_SZ, Text("Strg+Umschalt+E")}, Outcome::NoHotKey},
    {"a megabyte of one letter", RawValue{REG_SZ, Text(std::string(1 << 20, 'x'))}, Outcome::NoHotKey},
    // A repeated modifier changes nothing, however often it comes.
    {"a megabyte of Ctrl names before E", RawValue{REG_SZ, Text(Repeated("Ctrl+", (1 << 20) / 5) + "E")},
     Outcome::HotKey, kCtrlE},
    // The text ends at the first zero.
    {"an embedded zero", RawValue{REG_SZ, std::string("Ctrl+Q\0Alt+W", 13)}, Outcome::HotKey, kCtrlQ},
};

class StoredHotKeyFaults : public FreshSettingsTest<::testing::TestWithParam<StoredCase>> {
protected:
    StoredHotKeyFaults() : FreshSettingsTest({0u, kCtrlE, kCtrlQ}) {}
};

TEST_P(StoredHotKeyFaults, ALaterStartShowsTheRightOutcomeRunsOnAndRewritesNothing) {
    const StoredCase& c = GetParam();
    if (c.stored) {
        StoreRawHotKey(*c.stored);
    } else {
        StoreHotKeyText("");
        HKEY key = nullptr;
        ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_ALL_ACCESS, &key);
        ::RegDeleteValueA(key, "HotKey");
        ::RegCloseKey(key);
    }
    ASSERT_EQ(StoredRawHotKey(), c.stored);

    Program program;
    ASSERT_TRUE(program.Up());
    const DWORD pid = program.Process().Id();
    HWND settings = program.Settings();
    HWND hotKeyControl = program.Control(settings, HOTKEY_CLASSA);

    switch (c.outcome) {
        case Outcome::ErrorBoxes:
            for (int box = 1; box <= 2; ++box) {
                SCOPED_TRACE(box);
                ErrorBox seen;
                ASSERT_TRUE(CloseErrorBox(pid, seen));
                EXPECT_EQ(seen.caption, "Zimbrelym8");
                EXPECT_EQ(seen.text, "Invalid data type for 'HotKey'");
            }
            // The activation stopped before the registration, so the window stays up.
            EXPECT_TRUE(WaitFor([&] { return IsVisible(settings); }));
            EXPECT_TRUE(HotKeyFreeForOthers(kCtrlE));
            break;
        case Outcome::NoHotKey:
            // A text that names no key registers the value 0, which never fires.
            ASSERT_TRUE(WaitFor([&] { return HotKeyRegistered(0) && !IsVisible(settings); }));
            EXPECT_EQ(HotKeyControlValue(hotKeyControl), 0);
            EXPECT_TRUE(HotKeyFreeForOthers(kCtrlE));
            break;
        case Outcome::HotKey:
            ASSERT_TRUE(WaitFor([&] { return HotKeyRegistered(c.value) && !IsVisible(settings); }));
            EXPECT_EQ(HotKeyControlValue(hotKeyControl), HotKeyControlValueOf(c.value));
            EXPECT_FALSE(HotKeyFreeForOthers(c.value));
            break;
    }
    EXPECT_TRUE(NoErrorBoxShows(pid));
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(program.Exit());
    EXPECT_TRUE(StoredRawHotKey() == c.stored) << "the stored value was rewritten";
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredHotKeyFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoredCase>& param) {
                             std::string name;
                             for (const char* p = param.param.situation; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
