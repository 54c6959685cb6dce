// The entry routine: one running instance, four windows, one message loop.

#include <windows.h>

#include <string>

#include "bridge/Zimbrel2.h"
#include "core/text_rules.h"
#include "platform/application.h"
#include "platform/key_names_win32.h"
#include "platform/process.h"
#include "platform/scoped.h"
#include "shell/Zimbrel1.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"

namespace {

constexpr const char* kInstanceMutexName = "AppInstanceMutex";
constexpr const char* kMenuCommandWindowClass = "TPUtilWindow";
constexpr WPARAM kOptiuniCommand = 1;
constexpr UINT kSignalTimeoutMs = 5000;

// Makes the running instance show its settings window, through its tray
// menu's command window. The program's other utility window ignores commands,
// so every such window of the running instance is told.
void SignalRunningInstance() {
    for (HWND window :
         zym::FindWindowsOfProgram(kMenuCommandWindowClass, std::string(zym::FileNameOf(zym::ModuleFileName()))))
        zym::SendMessageBounded(window, WM_COMMAND, kOptiuniCommand, 0, kSignalTimeoutMs);
}

void RunFirstInstance(zym::ScopedHandle& mutex) {
    zym::TApplication application;
    try {
        zym::ProgramHotKeyText();  // the layout's modifier names, taken once for the run
        application.Initialize();
        application.CreateForm(zym::Form1);
        application.CreateForm(zym::Form2);
        application.CreateForm(zym::Form3);
        application.CreateForm(zym::Form4);
        application.Run();
    } catch (...) {
        zym::ReportCurrentException();
    }
    mutex.reset();
    application.DestroyForms();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        zym::ScopedHandle mutex(::CreateMutexA(nullptr, TRUE, kInstanceMutexName));
        const DWORD error = ::GetLastError();
        if (!mutex || error == ERROR_ALREADY_EXISTS)
            SignalRunningInstance();
        else
            RunFirstInstance(mutex);
    } catch (...) {
        // Nothing is shown before the application exists; the exit code stays 0.
    }
    return 0;
}
