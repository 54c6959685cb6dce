/*
 * Turns a virtual-key code into the layout's name for it, by way of the scan code.
 */
#include "win32/key_names_win32.h"

#include <windows.h>

namespace zym {
namespace {

constexpr LONG kExtendedKeyFlag = 1L << 24;

}  // namespace

std::string Win32KeyNames::KeyName(std::uint8_t keyCode) const {
    const UINT scanCode = ::MapVirtualKeyA(keyCode, MAPVK_VK_TO_VSC);
    // GetKeyNameTextA expects the scan code in bits 16 to 23: 0x1E becomes 0x1E0000.
    LONG request = static_cast<LONG>((scanCode & 0xFF) << 16);
    if (IsDedicatedNavigationKey(keyCode)) {
        request |= kExtendedKeyFlag;
    }
    // Neither a scan code nor the flag: there is nothing to ask for.
    if (request == 0) {
        return {};
    }
    char buffer[256];
    const int length = ::GetKeyNameTextA(request, buffer, static_cast<int>(sizeof buffer));
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

const HotKeyTextForm& ProgramHotKeyText() {
    static const Win32KeyNames names;
    static const HotKeyTextForm form(names);
    return form;
}

}  // namespace zym
