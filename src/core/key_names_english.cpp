/*
 * Answers key-name queries from a fixed table instead of a keyboard layout. The sparse list of
 * codes and names is spread at compile time into an array indexed by key code, so a query is a
 * single array access; digits and letters are made from the code itself.
 */
#include "core/key_names_english.h"

#include <array>

namespace zym {
namespace {

struct NamedKey {
    std::uint8_t code;
    std::string_view name;
};

// Digits and letters are named by their own character and are left out here.
// The media keys (166..183) stay unnamed, as they usually are on Windows, so
// that MediaKeyNames supplies their names.
constexpr NamedKey kNamedKeys[] = {
    {8, "Backspace"},
    {9, "Tab"},
    {13, "Enter"},
    {16, "Shift"},
    {17, "Ctrl"},
    {18, "Alt"},
    {19, "Pause"},
    {20, "Caps Lock"},
    {27, "Esc"},
    {32, "Space"},
    {33, "Page Up"},
    {34, "Page Down"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {44, "Sys Req"},
    {45, "Insert"},
    {46, "Delete"},
    {91, "Left Windows"},
    {92, "Right Windows"},
    {93, "Application"},
    {96, "Num 0"},
    {97, "Num 1"},
    {98, "Num 2"},
    {99, "Num 3"},
    {100, "Num 4"},
    {101, "Num 5"},
    {102, "Num 6"},
    {103, "Num 7"},
    {104, "Num 8"},
    {105, "Num 9"},
    {106, "Num *"},
    {107, "Num +"},
    {109, "Num -"},
    {110, "Num Del"},
    {111, "Num /"},
    {112, "F1"},
    {113, "F2"},
    {114, "F3"},
    {115, "F4"},
    {116, "F5"},
    {117, "F6"},
    {118, "F7"},
    {119, "F8"},
    {120, "F9"},
    {121, "F10"},
    {122, "F11"},
    {123, "F12"},
    {124, "F13"},
    {125, "F14"},
    {126, "F15"},
    {127, "F16"},
    {128, "F17"},
    {129, "F18"},
    {130, "F19"},
    {131, "F20"},
    {132, "F21"},
    {133, "F22"},
    {134, "F23"},
    {135, "F24"},
    {144, "Num Lock"},
    {145, "Scroll Lock"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
};

// The array starts out with empty views, so a code missing from the list has an empty name. If a
// code were listed twice, the later entry would win.
constexpr std::array<std::string_view, 256> BuildTable() {
    std::array<std::string_view, 256> table{};
    for (const NamedKey& key : kNamedKeys) {
        table[key.code] = key.name;
    }
    return table;
}

constexpr std::array<std::string_view, 256> kTable = BuildTable();

}  // namespace

std::string EnglishKeyNames::KeyName(std::uint8_t keyCode) const {
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z')) {
        return std::string(1, static_cast<char>(keyCode));
    }
    // Any 8-bit code is a valid index into the 256 entries. Code 173 has no name here and gives an
    // empty string, which HotKeyTextForm::KeyName then replaces with "Volume Mute".
    return std::string(kTable[keyCode]);
}

}  // namespace zym
