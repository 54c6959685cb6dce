// An owner-drawn menu's items named for screen readers: the system's menu
// object (Windows' menu proxy, which screen readers and UI Automation's bridge
// read menus through) names an owner-drawn item only from the record at the
// start of its item data. Wine's oleacc has no menu proxy, so the menu is read
// here as the proxy reads it: each item's data while the menu is open, from a
// hook on the menu's first message.

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "classlib/menu.h"

namespace {

struct ItemSeen {
    UINT type = 0;
    UINT id = 0;
    bool named = false;  // its data begins with the record
    std::wstring name;
};

std::vector<ItemSeen> g_seen;
bool g_opened = false;

// Reads the items of the menu that is opening, then closes it.
LRESULT CALLBACK ReadItemsAsTheProxyDoes(int code, WPARAM wParam, LPARAM lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_INITMENUPOPUP && !g_opened) {
        g_opened = true;
        const auto menu = reinterpret_cast<HMENU>(sent.wParam);
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
            if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
            ItemSeen item{info.fType, info.wID, false, {}};
            const auto* record = reinterpret_cast<const MSAAMENUINFO*>(info.dwItemData);
            if (record && record->dwMSAASignature == static_cast<DWORD>(MSAA_MENU_SIG)) {
                item.named = true;
                item.name.assign(record->pszWText, record->cchWText);
            }
            g_seen.push_back(item);
        }
        ::EndMenu();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(MenuNames, EveryOwnerDrawnItemCarriesItsTextForTheSystemsMenuObjectWhileTheMenuIsOpen) {
    zym::PopupMenu menu;
    const char* const captions[] = {"Optiuni", "-", "Autor", "Zimbrel YM8", "-", "Iesire"};
    std::vector<zym::MenuItem*> items;
    for (const char* caption : captions) items.push_back(menu.Add(caption));
    menu.SetOwnerDraw(true);

    g_seen.clear();
    g_opened = false;
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &ReadItemsAsTheProxyDoes, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);
    menu.Popup(100, 100);
    ::UnhookWindowsHookEx(hook);

    ASSERT_TRUE(g_opened) << "the menu never opened";
    ASSERT_EQ(g_seen.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(captions[i]);
        const ItemSeen& seen = g_seen[i];
        EXPECT_EQ(seen.id, items[i]->Command());
        if (items[i]->IsSeparator()) {
            // The system names separators itself.
            EXPECT_TRUE(seen.type & MFT_SEPARATOR);
            EXPECT_FALSE(seen.named);
            continue;
        }
        EXPECT_TRUE(seen.type & MFT_OWNERDRAW);
        EXPECT_TRUE(seen.named) << "no name record at the start of the item's data";
        const std::string caption = captions[i];
        EXPECT_EQ(seen.name, std::wstring(caption.begin(), caption.end()));
    }
}

}  // namespace
