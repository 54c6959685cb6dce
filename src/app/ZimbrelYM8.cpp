// The entry routine: one running instance, four windows, one message loop.

#include <windows.h>

#include "bridge/Zimbrel2.h"
#include "classlib/application.h"
#include "shell/Zimbrel1.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/key_names_win32.h"
#include "win32/process.h"
#include "win32/scoped.h"
#include "win32/system_library.h"
#include "win32/trace.h"

namespace {

constexpr const char* kInstanceMutexName = "AppInstanceMutex";
constexpr const char* kMenuCommandWindowClass = "TPUtilWindow";
constexpr WPARAM kOptiuniCommand = 1;
constexpr UINT kSignalTimeoutMs = 5000;

// The running instance is the process that owns the main window; its program
// file may have another name than this one.
constexpr zym::InstanceMark kRunningInstance{.formClass = "TForm1", .formText = "Zimbrel YM8"};

// Makes the running instance show its settings window, through its tray
// menu's command window. The program's other utility window ignores commands,
// so every such window of the running instance is told. This process was
// started by the user and may set the foreground window; it hands that right
// over first, or Windows keeps the settings window behind the others.
void SignalRunningInstance() {
    for (HWND window : zym::FindInstanceWindows(kMenuCommandWindowClass, kRunningInstance)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        ::AllowSetForegroundWindow(processId);
        zym::SendMessageBounded(window, WM_COMMAND, kOptiuniCommand, 0, kSignalTimeoutMs);
    }
}

// The exit code of a start that failed: the error box told the user, and a
// launcher or a script is told too.
constexpr int kStartFailedExitCode = 1;

// The program's run; kStartFailedExitCode when it could not start.
int RunFirstInstance(zym::ScopedHandle& mutex) {
    zym::TApplication application;
    int exitCode = 0;
    ZYM_TRACE_MARK("start: application object made");
    try {
        zym::ProgramHotKeyText();  // the layout's modifier names, taken once for the run
        ZYM_TRACE_MARK("start: key names taken");
        application.Initialize();
        ZYM_TRACE_MARK("start: application initialized");
        application.CreateForm(zym::Form1);
        ZYM_TRACE_MARK("start: TForm1 created");
        application.CreateForm(zym::Form2);
        ZYM_TRACE_MARK("start: TForm2 created");
        application.CreateForm(zym::Form3);
        ZYM_TRACE_MARK("start: TForm3 created");
        application.CreateForm(zym::Form4);
        ZYM_TRACE_MARK("start: TForm4 created");
        application.Run();
        ZYM_TRACE_WRITE();
    } catch (...) {
        // The forms go before the error box, as at the end of the program: no
        // form event runs under it (the tray menu's "Autor" would show a window
        // that was never made).
        application.DestroyForms();
        zym::ReportCurrentException();
        exitCode = kStartFailedExitCode;
    }
    mutex.reset();
    application.DestroyForms();
    return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before anything loads a DLL: none from the program's folder.
    zym::NarrowDllSearch();
    ZYM_TRACE_MARK("start: WinMain");
    int exitCode = 0;
    try {
        zym::ScopedHandle mutex(::CreateMutexA(nullptr, TRUE, kInstanceMutexName));
        const DWORD error = ::GetLastError();
        if (!mutex || error == ERROR_ALREADY_EXISTS)
            SignalRunningInstance();
        else
            exitCode = RunFirstInstance(mutex);
    } catch (...) {
        // Nothing is shown before the application exists; the exit code tells.
        exitCode = kStartFailedExitCode;
    }
    return exitCode;
}
