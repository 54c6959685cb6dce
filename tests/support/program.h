#pragma once
// The real program, started from outside, and its stored settings.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "hot_keys.h"
#include "screenshot.h"
#include "win_test_support.h"

namespace zym::test {

// The program's own settings key, below HKEY_LOCAL_MACHINE.
inline constexpr const char* kSettingsKeyPath = "Software\\ZimbrelYM8";

// Removes the program's settings: the next start is a first start.
void ForgetSettings();
// Removes every reference to a value's hot-key atom.
void ForgetHotKeyAtom(unsigned value);
// Settings as an earlier run leaves them: "Ctrl+E" stored, and no hot-key
// atom left behind by a program that was killed.
void StoreLaterStartSettings();
// Stores a "HotKey" text as the settings window would.
void StoreHotKeyText(const std::string& text);
// The stored "HotKey" text; "<missing>" when there is none.
std::string StoredHotKeyText();

// The "HotKey" value as the registry holds it, of any type.
struct RawValue {
    DWORD type = REG_NONE;
    std::string bytes;
    bool operator==(const RawValue&) const = default;
};
void StoreRawHotKey(const RawValue& value);
// Nothing when the key or the value is missing.
std::optional<RawValue> StoredRawHotKey();

// The message the tray icon sends the main window, the mouse message in lParam.
inline constexpr UINT kTrayCallbackMessage = WM_USER + 1;
// The open popup menu of a process, if any.
HWND OpenMenu(DWORD processId);

// A tray menu command, as Program::Command and Program::SendCommand give it,
// to the program's process of that id.
void PostMenuCommand(DWORD processId, WPARAM id);
// True when every menu command window of the process answered.
bool SendMenuCommand(DWORD processId, WPARAM id);

// The program's file in the build tree, as Windows names it.
std::string ProgramFile();
std::string ProgramCommand();

class Program {
public:
    // Starts the program from its file in the build tree, or from another copy.
    explicit Program(const std::string& programFile = ProgramFile());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The program's four windows exist.
    bool Up() const { return up_; }
    ChildProcess& Process() { return *process_; }
    HWND Window(const char* formClass) const;
    HWND Settings() const { return Window("TForm1"); }
    HWND Palette() const { return Window("TForm2"); }
    // A child control of a form, by its window class and caption ("" for any).
    HWND Control(HWND form, const char* windowClass, const char* caption = "") const;
    // A tray menu command (1 settings window, 3 author window, 4 version
    // window, 6 exit), posted where the menu sends it.
    void Command(WPARAM id) const;
    // The same, sent: it returns once the program has run the command.
    void SendCommand(WPARAM id) const;
    // Ends the program the way the tray menu's exit does.
    bool Exit();
    // Opens the tray menu as a right-button press on the icon does, with the
    // cursor at a point; the menu's window, nothing when none opened.
    HWND OpenTrayMenuAt(POINT cursor) const;

    // A first start: the settings window is up in front, the activation
    // settled (keys go to it), and Ctrl+E is registered.
    bool WaitForSettingsWindow() const;
    // A later start: the settings window has hidden itself and Ctrl+E is registered.
    bool WaitUntilInTray() const;
    // Ctrl+E pressed; true once the palette shows.
    bool SummonPalette() const;
    // "Optiuni": true once the settings window shows in front.
    bool OpenSettings() const;
    // The settings window is up, in front, and the activation has settled.
    bool SettingsInFront() const;
    // The keys typed into the settings window's hot-key control; true once it
    // holds the value.
    bool TypeHotKey(std::initializer_list<WORD> chord, WORD controlValue) const;
    // "OK" clicked; true once the settings window has hidden.
    bool ConfirmSettings() const;
    // Everything posted to the program's windows before the call has been
    // handled (a menu's command, a hot key, what a handler posted to itself):
    // a value posted after it to the settings window's hot-key field, in the
    // same thread, has reached the field; the field's own value is then put
    // back the same way. A thread takes what is posted to any of its windows
    // in the order it was posted. False when the field never took it.
    bool HandledWhatWasPosted() const;

private:
    // Whether the process still runs, and its top-level windows: what a
    // start that never came up had got to.
    std::string StartState() const;

    std::optional<ChildProcess> process_;
    bool up_ = false;
};

// Each test starts without the program's settings (a first start, unless it
// stores some) and without the atoms of the given hot keys that a program
// killed earlier may have left, which would look like registrations; the
// settings go after it. Base: ::testing::Test or a TestWithParam.
template <typename Base = ::testing::Test>
class FreshSettingsTest : public Base {
protected:
    explicit FreshSettingsTest(std::initializer_list<unsigned> hotKeys) : hotKeys_(hotKeys) {}
    void SetUp() override {
        ForgetSettings();
        for (unsigned value : hotKeys_) ForgetHotKeyAtom(value);
    }
    void TearDown() override { ForgetSettings(); }

private:
    std::vector<unsigned> hotKeys_;
};

// A later start: settings as an earlier run leaves them (Ctrl+E stored) and
// the program started, in the tray with its windows hidden. After the test
// the program ends and its settings go.
class ProgramInTrayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::optional<Program> program_;
};

// Something done after keys that must do nothing, with an effect of its own
// once the program's thread has handled it. A key: keys reach a thread in
// the order pressed. Or, after a hot key, a posted message: the system posts
// WM_HOTKEY as it takes the key, before the key state shows it down, so
// before anything posted later. Its effect shows that the keys before it
// arrived and were handled.
struct Marker {
    std::function<bool()> send;     // false when the system broke a key's press
    std::function<bool()> handled;  // its effect shows
};
// Tab in a form of the program: the focus moves on to `next`.
Marker TabTo(HWND form, HWND next);
// Tab (or Shift+Tab) round a form's stops until the focus is on `stop`, at
// most once round its three: the system may break a chord (Shift let go
// early) or send a Tab right after a show to the first stop as from no
// focus. For a test whose point is not the order itself.
::testing::AssertionResult TabRoundTo(HWND form, HWND stop, bool back = false);

// The chords pressed (each again while the system broke it), then the
// marker: true once the marker's effect came; a test failure otherwise.
bool PressedBeforeMarker(const std::vector<std::vector<WORD>>& chords, const Marker& marker);
// The same at a window of the program that must stay up through them (Alt+F4
// and the like): true when it was still up, the program running, once the
// marker's effect came; a test failure saying what went wrong otherwise.
bool StaysUpThrough(Program& program, HWND window, const std::vector<std::vector<WORD>>& chords,
                    const Marker& marker);

// The window painted again by the program, and still up once that paint's
// handling is over (a window that hides at its paint does not pass): the
// whole window is made invalid, the program has painted it when the system
// holds nothing of it to paint, and a message answered after that is
// answered after the paint's handler returned.
bool StaysUpThroughItsPaint(HWND window);

bool IsVisible(HWND window);
RECT WindowRect(HWND window);
// A check box of the program is ticked.
bool Checked(HWND checkBox);
// A click on one of the program's push buttons or check boxes that lands
// (see ClickButton); a test failure naming what was in the way otherwise.
bool ClickOn(HWND button);
// The value a hot-key control of the program holds.
WORD HotKeyControlValue(HWND control);
// The hot-key registration of a value is held (its global atom exists).
bool HotKeyRegistered(unsigned value);
// Another program may register the combination now (tried, and given back).
bool HotKeyFreeForOthers(unsigned value);
// The screen centre of a palette button, by its component name, at the
// screen's pixels per inch.
POINT PaletteButtonCentre(HWND palette, const char* name);
// The palette as it settles with the mouse off it: its frame drawn, every
// button flat (no border) with its picture, and the same pixels in two
// screenshots in a row; a test failure when it does not settle. (A button
// repaints by filling its place white and then drawing its picture, and a
// slow machine shows the moment in between.)
Screenshot SettledPalette(HWND palette);
// Where the program's icon shows in the shell's notification area: the
// picture at the right end of the taskbar, the only icon there.
std::optional<POINT> TrayIconOnScreen();

}  // namespace zym::test
