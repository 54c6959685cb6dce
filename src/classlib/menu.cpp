/*
 * Builds popup menus and routes what the system sends about them back to their items. Each item
 * holds a command identifier from a process-wide table; the hidden window hands WM_COMMAND,
 * WM_MEASUREITEM and WM_DRAWITEM to its PopupMenu, which finds the item by that identifier. The
 * system's menu object is made anew for each opening, while the items and the window last as long
 * as the PopupMenu. The identifier table has no lock.
 */
#include "classlib/menu.h"

#include <algorithm>
#include <vector>

#include "classlib/accessibility_functions.h"
#include "classlib/form_events.h"

namespace zym {
namespace {

// Indexed by identifier. As a local static it is made at first use, so even a menu built during
// static initialisation finds it ready.
std::vector<bool>& CommandsInUse() {
    static std::vector<bool> inUse;
    return inUse;
}

}  // namespace

BOOL QueryNonClientMetrics(NONCLIENTMETRICSA& metrics) {
    return ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
}

bool ReadNonClientMetrics(NONCLIENTMETRICSA& metrics, NonClientMetricsQuery query) {
    for (const UINT size : {UINT{sizeof(NONCLIENTMETRICSA)}, kNonClientMetricsXpSize}) {
        // Cleared for each try, so nothing of a refused one remains; after the shorter query
        // iPaddedBorderWidth is 0.
        metrics = {};
        metrics.cbSize = size;
        if (query(metrics)) return true;
    }
    return false;
}

// With 0, 1 and 2 in use and 1 released, the next calls return 1, then 3. An identifier therefore
// names an item only while that item exists.
WORD AcquireCommandId() {
    auto& inUse = CommandsInUse();
    for (std::size_t id = 0; id < inUse.size(); ++id)
        if (!inUse[id]) {
            inUse[id] = true;
            return static_cast<WORD>(id);
        }
    inUse.push_back(true);
    return static_cast<WORD>(inUse.size() - 1);
}

void ReleaseCommandId(WORD id) {
    auto& inUse = CommandsInUse();
    // The table keeps its length; the entry is just free for the next search.
    if (id < inUse.size()) inUse[id] = false;
}

MenuItem::MenuItem(std::string caption)
    : caption_(std::move(caption)), command_(AcquireCommandId()), wideCaption_(msaa::Widened(caption_)) {
    // The record points at wideCaption_'s characters, so that string must not change and the item
    // must not move. The length leaves out the terminating zero.
    accessibleName_ = {MSAA_MENU_SIG, static_cast<DWORD>(wideCaption_.size()), wideCaption_.data()};
}

MenuItem::~MenuItem() { ReleaseCommandId(command_); }

UtilWindow::UtilWindow(PopupMenu& menu) : menu_(menu) { CreateUtilWindowHandle(); }

LRESULT UtilWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // While events are stopped, or when no item has the command, the message goes on to
            // the default handling.
            if (!FormEventsStopped() && menu_.DispatchCommand(LOWORD(wParam))) return 0;
            break;
        case WM_MEASUREITEM: {
            auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Controls send this message too, so the type is checked before the identifier is
            // looked up.
            if (measure.CtlType == ODT_MENU && menu_.MeasureItem(measure)) return TRUE;
            break;
        }
        case WM_DRAWITEM: {
            const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (draw.CtlType == ODT_MENU && menu_.DrawItem(draw)) return TRUE;
            break;
        }
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

PopupMenu::PopupMenu() : rootCommand_(AcquireCommandId()) { window_ = std::make_unique<UtilWindow>(*this); }

PopupMenu::~PopupMenu() {
    // The window goes first, so that no message can reach the items while they are being
    // destroyed.
    window_.reset();
    items_.clear();
    ReleaseCommandId(rootCommand_);
}

MenuItem* PopupMenu::Add(std::string caption) {
    items_.push_back(std::make_unique<MenuItem>(std::move(caption)));
    // The menu keeps ownership. The pointer stays good until the menu is destroyed: a growing
    // vector moves the unique_ptrs, not the items.
    return items_.back().get();
}

MenuItem* PopupMenu::ItemOf(UINT command) const {
    for (const auto& item : items_)
        if (item->Command() == command) return item.get();
    return nullptr;
}

bool PopupMenu::DispatchCommand(WORD command) {
    MenuItem* item = ItemOf(command);
    if (!item) return false;
    // An item without a handler still counts as found, and the command as handled.
    if (item->OnClick) item->OnClick();
    return true;
}

namespace {

// The system's menu font, as the menu draws its items.
void SelectMenuFont(TFont& font) {
    NONCLIENTMETRICSA metrics;
    // When both queries are refused, the font stays as the canvas made it.
    if (ReadNonClientMetrics(metrics)) font.AssignDescription(metrics.lfMenuFont);
}

// The default size of a text item in the menu font.
void DefaultItemSize(Canvas& canvas, const std::string& caption, int& width, int& height) {
    SIZE text{};
    HDC dc = canvas.Handle();
    ::GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    // One check-mark width on each side of the text: 100 pixels of text and a mark of 15 give 130.
    // The height is the text's plus 4, but at least a menu bar button's: 13 gives 17, raised to 19
    // where that is the minimum.
    width = text.cx + 2 * ::GetSystemMetrics(SM_CXMENUCHECK);
    height = std::max<int>(text.cy + 4, ::GetSystemMetrics(SM_CYMENUSIZE));
}

}  // namespace

bool PopupMenu::MeasureItem(MEASUREITEMSTRUCT& measure) {
    MenuItem* item = ItemOf(measure.itemID);
    if (!item) return false;
    // WM_MEASUREITEM brings no drawing surface, so the text is measured on the screen's.
    WindowDc screen(nullptr);
    Canvas canvas(screen.dc());
    SelectMenuFont(canvas.Font);
    int width = 0;
    int height = 0;
    DefaultItemSize(canvas, item->Caption(), width, height);
    if (item->OnMeasureItem) item->OnMeasureItem(canvas, width, height);
    // A handler may have made the size negative; converted to unsigned, -1 would become
    // 4294967295.
    measure.itemWidth = static_cast<UINT>(std::max(width, 0));
    measure.itemHeight = static_cast<UINT>(std::max(height, 0));
    return true;
}

bool PopupMenu::DrawItem(const DRAWITEMSTRUCT& draw) {
    MenuItem* item = ItemOf(draw.itemID);
    if (!item) return false;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    Canvas canvas(draw.hDC);
    SelectMenuFont(canvas.Font);
    // The colours are set before the handler is called, so that it can draw with them at once.
    canvas.SetBrushColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    canvas.Font.SetColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (item->OnDrawItem) {
        item->OnDrawItem(canvas, draw.rcItem, selected);
    } else {
        // The usual look: the caption after the check-mark column.
        canvas.FillRect(draw.rcItem);
        RECT text = draw.rcItem;
        text.left += ::GetSystemMetrics(SM_CXMENUCHECK);
        ::DrawTextA(canvas.Handle(), item->Caption().c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
    }
    return true;
}

// The caller owns the result. An owner-drawn item passes the address of its own record, so the
// items must outlive the menu object.
HMENU PopupMenu::BuildMenu() const {
    HMENU menu = ::CreatePopupMenu();
    for (const auto& item : items_) {
        if (item->IsSeparator())
            ::AppendMenuA(menu, MF_SEPARATOR, item->Command(), nullptr);
        else if (ownerDraw_)
            ::AppendMenuA(menu, MF_OWNERDRAW, item->Command(), reinterpret_cast<LPCSTR>(item->OwnerDrawData()));
        else
            ::AppendMenuA(menu, MF_STRING, item->Command(), item->Caption().c_str());
    }
    return menu;
}

void PopupMenu::Popup(int x, int y) {
    // Destroying the menu object on return is no loss to a chosen command: it arrives as
    // WM_COMMAND with the item's identifier, which DispatchCommand looks up in items_.
    ScopedMenu menu(BuildMenu());
    ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, CommandWindow(), nullptr);
}

}  // namespace zym
