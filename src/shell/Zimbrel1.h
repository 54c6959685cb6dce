#pragma once
// The main window: tray presence, tray menu, hot-key component, and the
// settings window.

#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "classlib/controls.h"
#include "classlib/hotkey_manager.h"
#include "classlib/menu.h"
#include "core/hotkey_text.h"

namespace zym {

class TForm1 final : public Form {
public:
    TForm1();

    // Finds the Messenger chat window and its controls (into ChatTarget).
    void Wind();
    // Presses the chat window's send control.
    void Send();

    // Settings
    Shape* Shape1 = nullptr;
    Label* Label1 = nullptr;
    Button* Button1 = nullptr;
    CheckBox* CheckBox1 = nullptr;
    HotKey* HotKey1 = nullptr;
    std::unique_ptr<HotKeyManager> HotKeyManager1;

    // Tray menu
    std::unique_ptr<PopupMenu> PopupMenu1;
    MenuItem* Optiuni = nullptr;
    MenuItem* N1 = nullptr;
    MenuItem* Autor = nullptr;
    MenuItem* Versiune = nullptr;
    MenuItem* N2 = nullptr;
    MenuItem* Iesire = nullptr;

private:
    // Tray role
    void FormCreate();
    void FormDestroy();
    void TrayIconNotify(LPARAM lParam);
    void TaskbarCreated();
    void OptiuniClick();
    void AutorClick();
    void VersiuneClick();
    void IesireClick();
    void OptiuniDrawItem(Canvas& canvas, RECT rect, bool selected);
    void AutorDrawItem(Canvas& canvas, RECT rect, bool selected);
    void VersiuneDrawItem(Canvas& canvas, RECT rect, bool selected);
    void IesireDrawItem(Canvas& canvas, RECT rect, bool selected);
    void IesireMeasureItem(Canvas& canvas, int& width, int& height);
    void DrawMenuBand(Canvas& canvas);

    // The icon in the notification area: filled once, used to add and remove it.
    NOTIFYICONDATAA TrayIconData{};

    // Settings role
    void FormShow();
    void FormActivate();
    void FormPaint();
    void Button1Click();
    void FormKeyDown(std::uint16_t& key, TShiftState shift);
    void CheckBox1KeyDown(std::uint16_t& key, TShiftState shift);
    void Button1KeyDown(std::uint16_t& key, TShiftState shift);
    // Says, over this window, that another program holds the hot key, and
    // leaves the focus on HotKey1 for another choice.
    void WarnHotKeyHeldElsewhere(HotKeyValue value);

    // Palette
    void HotKeyManager1HotKeyPressed(HotKeyValue hotKey, std::uint16_t index);
};

extern TForm1* Form1;

// The tray icon's mouse events reach the main window as this message.
inline constexpr UINT TrayCallbackMessage = WM_USER + 1;
// Posted by the settings window's activation when the stored hot key is held
// by another program (wParam: the hot key): the warning is shown once the
// activation is over, not inside it.
inline constexpr UINT WarnHotKeyHeldMessage = WM_USER + 2;

// While set, the main window hides itself at its next paint.
extern bool HideOnPaint;

}  // namespace zym
