#pragma once
// The two programs measured (the program and baseline_tray.cpp): how each is
// started until ready, where its palette is, how it is ended; the program's
// settings for the run, and the input the driver makes. The processes, the
// window searches and the chat stand-in are the test library's.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "win_test_support.h"

namespace zym::bench {

inline constexpr const char* kInstanceMutex = "AppInstanceMutex";
inline constexpr unsigned kProgramKey = 'E';
inline constexpr unsigned kBaselineKey = 'Q';  // the two run side by side in figures 3 to 6

// The one such window, or nullptr.
HWND WindowOf(const char* className, DWORD processId);
HWND ChildWithCaption(HWND parent, const char* captionStart);

// Wine's shell keeps the tooltip window of every tray icon it was ever given
// (hidden, after the icon has gone): one more top-level window on the desktop
// for each start of a subject. Closes them, for a start that is to meet the
// same desktop as the one before.
void CloseShellTooltipsLeftOver();
// How many there are now.
std::size_t ShellTooltipsLeftOver();

// The program's settings hold a stored hot key (a later start) for the run,
// and are put back as they were afterwards.
class StoredSettings {
public:
    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

private:
    bool keyExisted_ = false;
    std::optional<zym::test::RawValue> old_;
};

// One of the two programs measured: how to start it, when it is ready, where
// its palette is, and how to end it.
struct Subject {
    const char* name;
    std::string exe;
    bool isProgram;

    std::string Command(unsigned key) const;
    // Both name the hot key's atom as the program's hot-key manager does.
    std::string Atom(unsigned key) const;
    bool Ready(DWORD pid, unsigned key) const;
    HWND Palette(DWORD pid) const;
    HWND CheckBox(DWORD pid) const;
    // The middle of the "**==" button (the baseline's typing button).
    POINT ClickPoint(DWORD pid) const;
    // "Iesire" (the baseline's "Exit").
    HWND ExitButton(DWORD pid) const;
    // Hides the shown palette without the pointer: its "Iesire" (the
    // baseline's "Exit") clicked by a message (BM_CLICK).
    void HidePalette(DWORD pid) const;
    void End(DWORD pid) const;
};

// A started subject that has reached "ready"; ended cleanly when it goes.
class Running {
public:
    Running(const Subject& subject, unsigned key, double* startMs = nullptr);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    DWORD Id() const { return child_->Id(); }
    HANDLE Handle() const { return child_->Process(); }
    const Subject& Of() const { return subject_; }
    unsigned Key() const { return key_; }

private:
    const Subject& subject_;
    unsigned key_;
    std::unique_ptr<zym::test::ChildProcess> child_;
};

// ---- input ----------------------------------------------------------------

void MoveMouse(POINT screen);
// Ctrl down, then the letter down: returns the time the letter went down.
double PressHotKey(unsigned key);
void ReleaseHotKey(unsigned key);

// Clicks the subject's "**==" button; the time until the chat window has the
// four characters (and the press when ticked).
double ClickToCharacters(const Running& running, const zym::test::ChatStandIn& chat, bool ticked);

}  // namespace zym::bench
