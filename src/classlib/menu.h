#pragma once
// Popup menus whose commands arrive at a hidden utility window of class
// "TPUtilWindow", and the process-wide menu command identifiers.

#include <windows.h>

#include <oleacc.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/canvas.h"
#include "classlib/window.h"
#include "win32/scoped.h"

namespace zym {

// The size of NONCLIENTMETRICSA that Windows before Vista knows: the record
// without iPaddedBorderWidth, which the headers add for Vista and later.
inline constexpr UINT kNonClientMetricsXpSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);

// Asks the system for its non-client metrics with the size in metrics.cbSize.
using NonClientMetricsQuery = BOOL (*)(NONCLIENTMETRICSA& metrics);
BOOL QueryNonClientMetrics(NONCLIENTMETRICSA& metrics);

// The system's non-client metrics (the menu font among them): asked with the
// full record and, when that is refused, as Windows XP refuses a size it does
// not know, with the size it knows. False when both are refused.
bool ReadNonClientMetrics(NONCLIENTMETRICSA& metrics, NonClientMetricsQuery query = &QueryNonClientMetrics);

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
    // The item's data when it is drawn by its owner: its caption for the
    // system's menu object (what screen readers read), which names an
    // owner-drawn item only from a record at the start of the item's data.
    ULONG_PTR OwnerDrawData() { return reinterpret_cast<ULONG_PTR>(&accessibleName_); }

    std::function<void()> OnClick;
    // Owner drawing: the item's rectangle on the menu's drawing surface and
    // whether it is selected; the canvas comes with the state's colours and
    // the system's menu font. Without a handler the item is drawn as usual.
    std::function<void(Canvas& canvas, RECT rect, bool selected)> OnDrawItem;
    // Adjusts the default size of the item.
    std::function<void(Canvas& canvas, int& width, int& height)> OnMeasureItem;

private:
    std::string caption_;
    WORD command_;
    std::wstring wideCaption_;
    MSAAMENUINFO accessibleName_;  // points into wideCaption_
};

class PopupMenu;

// The hidden window that owns a menu while it is open: it receives the menu's
// commands and its items' measuring and drawing.
class UtilWindow final : public Window {
public:
    explicit UtilWindow(PopupMenu& menu);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    PopupMenu& menu_;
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
    // WM_MEASUREITEM and WM_DRAWITEM for an item; false when no item has the
    // identifier.
    bool MeasureItem(MEASUREITEMSTRUCT& measure);
    bool DrawItem(const DRAWITEMSTRUCT& draw);

    // Every item but the separators is drawn by its owner.
    void SetOwnerDraw(bool ownerDraw) { ownerDraw_ = ownerDraw; }

    // Opens the menu at a screen point; returns when it has closed.
    void Popup(int x, int y);

    HWND CommandWindow() const { return window_ ? window_->Handle() : nullptr; }

private:
    HMENU BuildMenu() const;
    MenuItem* ItemOf(UINT command) const;

    bool ownerDraw_ = false;
    WORD rootCommand_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    std::unique_ptr<UtilWindow> window_;
};

}  // namespace zym
