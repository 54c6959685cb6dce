/*
 * Builds popup menus and brings a chosen command back to its item's OnClick. Each item and each
 * menu holds a 16-bit identifier from one process-wide table for as long as it lives. Popup shows
 * a menu made afresh from the items; the choice arrives at the UtilWindow as WM_COMMAND, whose
 * callback finds the item through DispatchCommand.
 */
#include "platform/menu.h"

#include <vector>

namespace zym {
namespace {

std::vector<bool>& CommandsInUse() {
    static std::vector<bool> inUse;
    return inUse;
}

}  // namespace

WORD AcquireCommandId() {
    auto& inUse = CommandsInUse();
    // Lowest free slot first: with 0 and 2 in use and 1 released, the next identifier is 1; the
    // table grows only when all its slots are taken.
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
    if (id < inUse.size()) inUse[id] = false;
}

MenuItem::MenuItem(std::string caption) : caption_(std::move(caption)), command_(AcquireCommandId()) {}

MenuItem::~MenuItem() { ReleaseCommandId(command_); }

UtilWindow::UtilWindow(std::function<bool(WORD)> onCommand) : onCommand_(std::move(onCommand)) {
    CreateUtilWindowHandle();
}

LRESULT UtilWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && onCommand_ && onCommand_(LOWORD(wParam))) return 0;
    return DefaultHandler(message, wParam, lParam);
}

PopupMenu::PopupMenu() : rootCommand_(AcquireCommandId()) {
    window_ = std::make_unique<UtilWindow>([this](WORD command) { return DispatchCommand(command); });
}

PopupMenu::~PopupMenu() {
    // The window goes first, as its callback captures this menu and walks items_.
    window_.reset();
    items_.clear();
    ReleaseCommandId(rootCommand_);
}

MenuItem* PopupMenu::Add(std::string caption) {
    items_.push_back(std::make_unique<MenuItem>(std::move(caption)));
    return items_.back().get();
}

bool PopupMenu::DispatchCommand(WORD command) {
    for (const auto& item : items_)
        if (item->Command() == command) {
            if (item->OnClick) item->OnClick();
            return true;
        }
    return false;
}

HMENU PopupMenu::BuildMenu() const {
    HMENU menu = ::CreatePopupMenu();
    for (const auto& item : items_) {
        if (item->IsSeparator())
            ::AppendMenuA(menu, MF_SEPARATOR, item->Command(), nullptr);
        else
            ::AppendMenuA(menu, MF_STRING, item->Command(), item->Caption().c_str());
    }
    return menu;
}

void PopupMenu::Popup(int x, int y) {
    // The choice comes as a posted message carrying only the identifier, so this handle may be
    // destroyed once the menu has closed.
    ScopedMenu menu(BuildMenu());
    ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, CommandWindow(), nullptr);
}

}  // namespace zym
