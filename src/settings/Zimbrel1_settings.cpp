// The main window as the settings window: the stored hot key, its
// system-wide registration, and when the window shows and hides.

#include <string>

#include "classlib/application.h"
#include "core/text_rules.h"
#include "settings/registry_layout.h"
#include "settings/settings_store.h"
#include "shell/Zimbrel1.h"
#include "win32/key_names_win32.h"
#include "win32/registry.h"
#include "win32/trace.h"

namespace zym {

namespace {

using namespace layout;

HotKeyValue ParseHotKeyText(const std::string& text) { return zym::ParseHotKeyText(ProgramHotKeyText(), text); }

std::string FormatHotKeyText(HotKeyValue value) { return zym::FormatHotKeyText(ProgramHotKeyText(), value); }

// Registers the hot key with the component; true when another program holds
// the combination, so that it will not work. A combination the component
// holds already is no conflict, and 0 names no hot key at all.
bool AddHotKeyHeldElsewhere(HotKeyManager& manager, HotKeyValue value) {
    return manager.AddHotKey(value) == 0 && value != 0 && !manager.Holds(value);
}

}  // namespace

void TForm1::FormShow() { HotKey1->SetValue(ParseHotKeyText(ReadStoredHotKey())); }

void TForm1::FormActivate() {
    {
        Registry registry;
        registry.OpenKey(kRunKey, false);
        if (registry.ValueExists(kRunValue)) CheckBox1->SetChecked(true);
        registry.CloseKey();
    }
    const bool stored = !IsFirstStart();
    std::string text;
    if (stored) {
        text = ReadStoredHotKey();
    } else {
        Registry registry;
        registry.OpenKey(kSoftwareKey, true);
        registry.CreateKey(kProgramSubkey);
        registry.CloseKey();
        text = kDefaultHotKeyText;
        WriteStoredHotKey(text);
    }
    const HotKeyValue value = ParseHotKeyText(text);
    HotKey1->SetValue(value);
    const bool heldElsewhere = AddHotKeyHeldElsewhere(*HotKeyManager1, value);
    // A hot key that cannot work keeps the window up, so that the user sees why.
    if (stored && !heldElsewhere) HideOnPaint = true;
    ::ShowWindow(Application->Handle(), SW_HIDE);
    ZYM_TRACE_MARK("settings: activated, hot key registered");
    // A message box started here would run its loop inside Windows'
    // activation of this window, whose rest would then run after the box
    // closed (the focus landing on the form, not on HotKey1); it is shown
    // once the activation is over.
    if (heldElsewhere) ::PostMessageA(Handle(), WarnHotKeyHeldMessage, value, 0);
}

void TForm1::FormPaint() {
    if (HideOnPaint) {
        Hide();
        ZYM_TRACE_MARK("settings: hidden at its paint");
    }
}

void TForm1::Button1Click() {
    ApplyStartWithWindows(CheckBox1->Checked(), Application->ExeName());
    const std::string text = FormatHotKeyText(HotKey1->Value());
    WriteStoredHotKey(text);
    const HotKeyValue value = ParseHotKeyText(text);
    if (AddHotKeyHeldElsewhere(*HotKeyManager1, value))
        WarnHotKeyHeldElsewhere(value);
    else
        Hide();
}

void TForm1::WarnHotKeyHeldElsewhere(HotKeyValue value) {
    Application->ShowMessage(Handle(), HotKeyTakenText(FormatHotKeyText(value)), MB_ICONWARNING);
    HotKey1->SetFocus();
}

void TForm1::FormKeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm1::CheckBox1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm1::Button1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

}  // namespace zym
