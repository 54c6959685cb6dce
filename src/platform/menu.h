#pragma once
// Popup menus whose commands arrive at a hidden utility window of class
// "TPUtilWindow", and the process-wide menu command identifiers.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scoped.h"
#include "platform/window.h"

namespace zym {

// Hands out 16-bit command identifiers: the lowest not in use, from 0.
WORD AcquireCommandId();
void ReleaseCommandId(WORD id);

class MenuItem {
public:
    explicit MenuItem(std::string caption);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Caption() const { return caption_; }
    WORD Command() const { return command_; }
    bool IsSeparator() const { return caption_ == "-"; }

    std::function<void()> OnClick;

private:
    std::string caption_;
    WORD command_;
};

// The hidden window that receives a menu's commands.
class UtilWindow final : public Window {
public:
    explicit UtilWindow(std::function<bool(WORD)> onCommand);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<bool(WORD)> onCommand_;
};

class PopupMenu {
public:
    PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    ~PopupMenu();

    MenuItem* Add(std::string caption);

    // Runs the OnClick of the item with this command; false when no item has it.
    bool DispatchCommand(WORD command);

    // Opens the menu at a screen point; returns when it has closed.
    void Popup(int x, int y);

    HWND CommandWindow() const { return window_ ? window_->Handle() : nullptr; }

private:
    HMENU BuildMenu() const;

    WORD rootCommand_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    std::unique_ptr<UtilWindow> window_;
};

}  // namespace zym
