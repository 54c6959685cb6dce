/*
 * Drives the real program from another process: it prepares the registry and atoms, starts the
 * program, finds its windows by class, feeds it posted commands, keys and clicks, and reads the
 * outcome from window state, global atoms and pixels. Settings must be stored before a Program is
 * constructed, since the constructor starts the process. Nearly every step then polls for a
 * visible effect, because the program runs at its own pace. Results come back as a bool or a null
 * window, and some helpers add a test failure that says what was in the way.
 */
#include "program.h"

#include "core/emoticon_catalogue.h"
#include "screenshot.h"
#include "win_input.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

namespace zym::test {

void ForgetSettings() { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSettingsKeyPath); }

void StoreLaterStartSettings() {
    ForgetSettings();
    ForgetHotKeyAtom(kCtrlE);
    StoreHotKeyText("Ctrl+E");
}

void StoreHotKeyText(const std::string& text) {
    // The size passed counts the terminating zero, as REG_SZ data should: "Ctrl+E" is stored as 7
    // bytes.
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExA(key, "HotKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    ::RegCloseKey(key);
}

std::string StoredHotKeyText() {
    char text[256] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    // The flag refuses data of another type, and a text too long for the buffer fails as well, so
    // "<missing>" covers those cases besides an absent value. StoredRawHotKey tells them apart.
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "HotKey", RRF_RT_REG_SZ, &type, text, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return text;
}

// The bytes go in exactly as given, with no zero added, so a test can store a text without its
// terminator or a value of the wrong type.
void StoreRawHotKey(const RawValue& value) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExA(key, "HotKey", 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                     static_cast<DWORD>(value.bytes.size()));
    ::RegCloseKey(key);
}

std::optional<RawValue> StoredRawHotKey() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    RawValue value;
    DWORD size = 0;
    // Asked twice: without a buffer for the size, then for the data. The second resize trims the
    // string to what was really read.
    LONG result = ::RegQueryValueExA(key, "HotKey", nullptr, &value.type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        value.bytes.resize(size);
        result = ::RegQueryValueExA(key, "HotKey", nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()),
                                    &size);
        value.bytes.resize(size);
    }
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::string ProgramFile() { return WindowsPath(ZYM_PROGRAM_EXE); }

std::string ProgramCommand() { return "\"" + ProgramFile() + "\""; }

Program::Program(const std::string& programFile) {
    // Under Wine 8 a start has now and then shown nothing in 60 s: three
    // times in the full runs of some days, each in another test, and never
    // in about a thousand starts of tests run again and again. Not explained.
    // The program, still running, is ended and started once more; each such
    // start is said in the output with what it had made, and script/test
    // counts them in its summary.
    const std::string command = "\"" + programFile + "\"";
    process_.emplace(command);
    for (int start = 1;; ++start) {
        // Window gives null unless exactly one window has the class, so this needs one of each of
        // the four forms and at least one TPUtilWindow, the target of menu commands.
        const auto madeAll = [this] {
            return Settings() && Palette() && Window("TForm3") && Window("TForm4") &&
                   !TopLevelWindows("TPUtilWindow", process_->Id()).empty();
        };
        WaitFor([&] { return madeAll() || !process_->Running(); }, kStartTimeoutMs);
        // Asked afresh because the wait also ends when the process dies, which is no success.
        up_ = madeAll();
        if (up_) return;
        // Only a first start that hangs is repeated. A program that ended by itself is left as it
        // is, so that its exit code is reported and a crash is not hidden by a second try.
        const bool again = start == 1 && process_->Running();
        std::cout << "The program did not come up: " << StartState() << (again ? "; started once more" : "")
                  << std::endl;
        if (!again) return;
        process_.emplace(command);
    }
}

std::string Program::StartState() const {
    DWORD exitCode = 0;
    // A wait of 0 ms only asks whether the process has ended, and fetches the exit code if so.
    std::string state = process_->WaitForExit(0, exitCode)
                            ? "it ended with exit code " + std::to_string(exitCode)
                            : "process " + std::to_string(process_->Id()) + " still runs after " +
                                  std::to_string(kStartTimeoutMs / 1000) + " s";
    state += "; its top-level windows:";
    const char* separator = " ";
    for (HWND window : TopLevelWindows(nullptr, process_->Id())) {
        state += separator + Describe(window) + (IsVisible(window) ? " (shown)" : "");
        separator = ", ";
    }
    return state;
}

Program::~Program() {
    if (process_->Running()) Exit();
}

HWND Program::Window(const char* formClass) const {
    const auto windows = TopLevelWindows(formClass, process_->Id());
    // Two windows of one class count as a failure like none at all, so a test never works on an
    // arbitrary one of them.
    return windows.size() == 1 ? windows.front() : nullptr;
}

namespace {
struct ChildSearch {
    const char* windowClass;
    const char* caption;
    HWND found;
};
// The caption the window holds, read without a message: a program too busy
// to answer in time is still looked in.
std::string CaptionOf(HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

BOOL CALLBACK FindChild(HWND child, LPARAM context) {
    auto& s = *reinterpret_cast<ChildSearch*>(context);
    if (ClassOf(child) == s.windowClass && (!*s.caption || CaptionOf(child) == s.caption)) {
        s.found = child;
        // Stops the enumeration, so the first match is the one returned.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND Program::Control(HWND form, const char* windowClass, const char* caption) const {
    // Looked for until found: a form's controls are made as it is.
    ChildSearch search{windowClass, caption, nullptr};
    // The search record lives across the polls; after a timeout its window is still null, and that
    // is what the caller gets.
    WaitFor([&] {
        ::EnumChildWindows(form, &FindChild, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

void PostMenuCommand(DWORD processId, WPARAM id) {
    for (HWND w : TopLevelWindows("TPUtilWindow", processId)) ::PostMessageA(w, WM_COMMAND, id, 0);
}

bool SendMenuCommand(DWORD processId, WPARAM id) {
    bool answered = true;
    for (HWND w : TopLevelWindows("TPUtilWindow", processId)) {
        DWORD_PTR result = 0;
        // The send stands before "&& answered" so that a window which failed to answer does not
        // keep the later ones from getting the command. With no such window the result stays true.
        answered = ::SendMessageTimeoutA(w, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, kStartTimeoutMs, &result) && answered;
    }
    return answered;
}

void Program::Command(WPARAM id) const { PostMenuCommand(process_->Id(), id); }

void Program::SendCommand(WPARAM id) const { SendMenuCommand(process_->Id(), id); }

HWND OpenMenu(DWORD processId) {
    // "#32768" is the system's own window class for popup menus.
    for (HWND w : TopLevelWindows("#32768", processId))
        if (::IsWindowVisible(w)) return w;
    return nullptr;
}

HWND Program::OpenTrayMenuAt(POINT cursor) const {
    // The posted message carries no position, so the cursor has to be in place before it goes out.
    MoveMouseTo(cursor);
    ::PostMessageA(Settings(), kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    WaitFor([&] { return (menu = OpenMenu(process_->Id())) != nullptr; });
    return menu;
}

bool Program::Exit() {
    Command(6);
    // Starts as a failure; true needs both an end within 10 s and exit code 0.
    DWORD code = 1;
    return process_->WaitForExit(10000, code) && code == 0;
}

bool Program::WaitForSettingsWindow() const {
    return up_ && WaitFor([this] { return SettingsInFront() && HotKeyRegistered(kCtrlE); });
}

bool Program::WaitUntilInTray() const {
    // A hidden window alone would prove little, since IsVisible is also false for a missing one;
    // the hot key's atom shows that the start got as far as registering it.
    return up_ && WaitFor([this] { return HotKeyRegistered(kCtrlE) && !IsVisible(Settings()); });
}

bool Program::SummonPalette() const {
    return PressChordUntil({VK_CONTROL, 'E'}, [this] { return IsVisible(Palette()); });
}

bool Program::OpenSettings() const {
    WaitForSettledActivation();
    Command(1);
    return WaitFor([this] { return SettingsInFront(); });
}

bool Program::SettingsInFront() const {
    return IsVisible(Settings()) && ::GetForegroundWindow() == Settings() && ActivationSettled();
}

// Each step waits for the one before: the control can take a click, the click lands, the focus
// arrives, and only then are keys pressed, which would otherwise go to whatever had the focus. The
// expected value has the control's form, so Alt+Q is 0x0451.
bool Program::TypeHotKey(std::initializer_list<WORD> chord, WORD controlValue) const {
    HWND control = Control(Settings(), HOTKEY_CLASSA);
    const POINT centre = CentreOf(control);
    if (!WaitFor([&] { return ReadyForClick(control, centre); })) return false;
    ClickAt(centre);
    if (!WaitFor([&] { return FocusOf(control) == control; })) return false;
    return PressChordUntil(chord, [&] { return HotKeyControlValue(control) == controlValue; });
}

bool Program::ConfirmSettings() const {
    return ClickOn(Control(Settings(), "Button", "OK")) && WaitFor([this] { return !IsVisible(Settings()); });
}

bool Program::HandledWhatWasPosted() const {
    HWND field = Control(Settings(), HOTKEY_CLASSA);
    if (!field) return false;
    const WORD held = HotKeyControlValue(field);
    // The marker must differ from what the field holds, or its arrival could not be seen. With
    // Ctrl+E held (0x0245) it is Alt+Q (0x0451); with Alt+Q held it is Alt+W (0x0457). The loop
    // posts the marker, waits until it shows, then does the same with the held value.
    const WORD marker = held == MAKEWORD('Q', HOTKEYF_ALT) ? MAKEWORD('W', HOTKEYF_ALT) : MAKEWORD('Q', HOTKEYF_ALT);
    for (const WORD value : {marker, held})
        if (!::PostMessageA(field, HKM_SETHOTKEY, value, 0) ||
            !WaitFor([&] { return HotKeyControlValue(field) == value; }))
            return false;
    return true;
}

void ProgramInTrayTest::SetUp() {
    StoreLaterStartSettings();
    program_.emplace();
    // When this fails the test body is skipped, but TearDown still runs and clears up.
    ASSERT_TRUE(program_->WaitUntilInTray());
}

void ProgramInTrayTest::TearDown() {
    // The program ends before the settings are removed, so anything it writes while closing goes
    // too.
    program_.reset();
    ForgetSettings();
}

Marker TabTo(HWND form, HWND next) {
    // The handles are captured by value, as the marker is used after this call has returned.
    return {[] { return PressChord({VK_TAB}); }, [form, next] { return FocusOf(form) == next; }};
}

::testing::AssertionResult TabRoundTo(HWND form, HWND stop, bool back) {
    std::string passed;
    // Already on the stop, no key is pressed and the result is success.
    for (int tab = 0; tab < 3 && FocusOf(form) != stop; ++tab) {
        const HWND before = FocusOf(form);
        PressChord(back ? std::vector<WORD>{VK_SHIFT, VK_TAB} : std::vector<WORD>{VK_TAB});
        // Without this wait the next pass could read the old focus and press one Tab too many.
        WaitFor([&] { return FocusOf(form) != before; });
        passed += Describe(FocusOf(form)) + "; ";
    }
    if (FocusOf(form) == stop) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus went " << passed;
}

bool PressedBeforeMarker(const std::vector<std::vector<WORD>>& chords, const Marker& marker) {
    for (const auto& chord : chords) {
        bool whole = false;
        // Up to three presses, ending with the first that went through whole.
        for (int attempt = 0; attempt < 3 && !whole; ++attempt) whole = PressChord(chord);
        EXPECT_TRUE(whole) << "a chord of " << chord.size() << " keys was never pressed whole";
    }
    // Sent even when a chord failed above. The return value tells only of the marker, so it can be
    // true although a failure was recorded.
    const bool sent = marker.send();
    const bool handled = WaitFor(marker.handled);
    EXPECT_TRUE(handled) << "what came after the keys was never handled (sent whole: " << sent << ")";
    return handled;
}

bool StaysUpThrough(Program& program, HWND window, const std::vector<std::vector<WORD>>& chords,
                    const Marker& marker) {
    // Visibility is read only after the marker was handled; read earlier, a window about to close
    // would still pass.
    if (!PressedBeforeMarker(chords, marker)) return false;
    const bool up = IsVisible(window) && program.Process().Running();
    EXPECT_TRUE(up) << (program.Process().Running() ? "the window went" : "the program ended");
    return up;
}

bool StaysUpThroughItsPaint(HWND window) {
    if (!IsVisible(window)) return false;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    // Also ends when the window hides; the IsVisible in the last line then makes the result false.
    if (!WaitFor([&] { return !IsVisible(window) || !::GetUpdateRect(window, nullptr, FALSE); }, kAnswerTimeoutMs))
        return false;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result) && IsVisible(window);
}

bool ClickOn(HWND button) {
    std::string why;
    if (ClickButton(button, &why)) return true;
    ADD_FAILURE() << "\"" << (button ? CaptionOf(button) : "(none)") << "\": " << why;
    return false;
}

bool IsVisible(HWND window) { return window && ::IsWindowVisible(window); }

RECT WindowRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

bool Checked(HWND checkBox) {
    DWORD_PTR state = 0;
    ::SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &state);
    // With no answer in time the state stays 0, so the box reads as not ticked.
    return state == BST_CHECKED;
}

WORD HotKeyControlValue(HWND control) {
    DWORD_PTR value = 0;
    ::SendMessageTimeoutA(control, HKM_GETHOTKEY, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &value);
    // No answer in time gives 0, the same as an empty control.
    return static_cast<WORD>(value);
}

namespace {
// The name ends in the value written in decimal, so each combination has its own atom.
std::string HotKeyAtom(unsigned value) { return "HotKeyManagerHotKey" + std::to_string(value); }
}  // namespace

bool HotKeyRegistered(unsigned value) { return ::GlobalFindAtomA(HotKeyAtom(value).c_str()) != 0; }

bool HotKeyFreeForOthers(unsigned value) {
    constexpr int kProbeId = 0xBFFE;
    // The system refuses a combination that is already registered, so success shows it was free.
    // It is given back at once, or the probe itself would block others.
    if (!::RegisterHotKey(nullptr, kProbeId, HotKeyModifierFlags(value), value & 0xFF)) return false;
    ::UnregisterHotKey(nullptr, kProbeId);
    return true;
}

POINT PaletteButtonCentre(HWND palette, const char* name) {
    const zym::EmoticonEntry* entry = zym::FindEmoticon(name);
    // A button is 34 by 20 before scaling, so 17 and 10 lead from its corner to its middle: one at
    // (40, 60) has its centre at (57, 70), which is then scaled.
    return ScreenPoint(palette, {Scale(entry->Left + 17), Scale(entry->Top + 10)});
}

Screenshot SettledPalette(HWND palette) {
    // First over the palette's own edge, then off it. The palette may appear
    // under the mouse and take that place's mouse move late, once the mouse
    // has gone; Wine then starts no leave tracking and sends no WM_MOUSELEAVE
    // (Windows sends one at once), and the edge takes the button's hover off.
    MoveMouseTo(ScreenPoint(palette, {2, 2}));
    MoveMouseTo({5, 5});
    ::RedrawWindow(palette, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Screenshot shot;
    EXPECT_TRUE(Screenshot::Settled(palette, shot, [&](const Screenshot& s) {
        // The frame's black pixel comes first; until it is there the buttons are not examined.
        if (s.At(1, 1) != RGB(0, 0, 0)) return false;
        for (const auto& entry : zym::EmoticonCatalogue()) {
            const RECT r = InWindow(palette, Scaled(entry.Left, entry.Top, 34, 20));
            // Two opposite corners must be white, which rules out a border. The right and bottom
            // edges are exclusive, hence the - 1.
            if (!IsWhite(s.At(r.left, r.top)) || !IsWhite(s.At(r.right - 1, r.bottom - 1))) return false;
            int drawn = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) drawn += IsWhite(s.At(x, y)) ? 0 : 1;
            // Tells a drawn picture from a place only filled white: at normal scale 60 of the
            // button's 680 pixels must be other than white.
            if (drawn < 60) return false;
        }
        return true;
    })) << "the palette did not settle with every button flat and its picture drawn";
    return shot;
}

// Where the program's icon shows in the shell's notification area: the
// picture at the right end of the taskbar, the only icon there.
std::optional<POINT> TrayIconOnScreen() {
    HWND taskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (!taskbar || !::IsWindowVisible(taskbar)) return std::nullopt;
    const RECT r = WindowRect(taskbar);
    const Screenshot shot = Screenshot::OfRect(r);
    // Sampled 80 pixels from the right end, outside the 60-pixel strip searched below, so the icon
    // cannot be taken for the background.
    const COLORREF background = shot.At(shot.width - 80, shot.height / 2);
    // The box starts inside out, so the first differing pixel sets all four sides; a right side
    // still at -1 means none was found.
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 2; y < shot.height - 2; ++y)
        for (int x = shot.width - 60; x < shot.width - 2; ++x)
            if (shot.At(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    // The middle of the box, moved from the shot to the screen: columns 1000 to 1015 in a taskbar
    // that starts at 0 give x = 1007.
    return POINT{r.left + (left + right) / 2, r.top + (top + bottom) / 2};
}

// Global atoms count their references and each delete takes away one, so it repeats until the name
// is no longer found.
void ForgetHotKeyAtom(unsigned value) {
    while (const ATOM atom = ::GlobalFindAtomA(HotKeyAtom(value).c_str())) ::GlobalDeleteAtom(atom);
}

}  // namespace zym::test
