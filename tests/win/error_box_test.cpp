// The default error handling: an exception that escapes a handler shows a
// message box and the message loop goes on.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/application.h"
#include "platform/form.h"
#include "win_test_support.h"

namespace {

using zym::test::TextOf;

class ThrowingForm final : public zym::Form {
public:
    ThrowingForm()
        : Form({.className = "ThrowingTestForm",
                .clientWidth = 200,
                .clientHeight = 80,
                .left = 0,
                .top = 0,
                .borderWidth = 0}) {
        OnPaint = [this] {
            ++paints;
            if (paints == 1) throw std::runtime_error(message);
        };
    }
    std::string message;
    int paints = 0;
};

struct BoxSeen {
    std::string caption;
    std::string text;
    UINT style = 0;
};

// Closes the first error box it finds; runs beside the UI thread.
DWORD WINAPI CloseErrorBox(void* context) {
    auto* seen = static_cast<BoxSeen*>(context);
    for (int i = 0; i < 500; ++i) {
        if (HWND box = ::FindWindowA("#32770", nullptr)) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(box, &pid);
            if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(box)) {
                seen->caption = TextOf(box);
                seen->text = TextOf(::GetDlgItem(box, 0xFFFF));
                seen->style = static_cast<UINT>(::GetWindowLongPtrA(box, GWL_STYLE));
                const bool hasOk = ::GetDlgItem(box, IDOK) != nullptr;
                const bool hasCancel =
                    ::GetDlgItem(box, IDCANCEL) != nullptr && ::IsWindowVisible(::GetDlgItem(box, IDCANCEL));
                if (!hasOk || hasCancel) seen->text += " [unexpected controls]";
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                return 0;
            }
        }
        ::Sleep(20);
    }
    return 1;
}

// Once the box has gone: one more paint, then the close that ends the run.
void CALLBACK RepaintThenClose(HWND window, UINT, UINT_PTR id, DWORD) {
    auto* form = static_cast<ThrowingForm*>(::GetPropA(window, "test.form"));
    if (form && form->paints >= 1 && !::FindWindowA("#32770", nullptr)) {
        ::KillTimer(window, id);
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

TEST(DefaultErrorHandling, AHandlerErrorShowsTheBoxAndTheLoopGoesOn) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Failed to create key Software\\ZimbrelYM8", "Failed to create key Software\\ZimbrelYM8."},
        {"Invalid data type for 'HotKey'", "Invalid data type for 'HotKey'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        zym::TApplication application;
        application.Initialize();
        ThrowingForm* form = nullptr;
        application.CreateForm(form);
        form->message = c.message;

        BoxSeen seen;
        HANDLE watcher = ::CreateThread(nullptr, 0, &CloseErrorBox, &seen, 0, nullptr);
        ASSERT_NE(watcher, nullptr);
        ::SetTimer(form->Handle(), 1, 50, &RepaintThenClose);
        ::SetPropA(form->Handle(), "test.form", form);
        application.Run();
        ::WaitForSingleObject(watcher, 15000);
        ::CloseHandle(watcher);
        ::RemovePropA(form->Handle(), "test.form");

        EXPECT_EQ(seen.caption, "win_tests");  // this program is win_tests.exe
        EXPECT_EQ(seen.text, c.shown);
        EXPECT_GE(form->paints, 2) << "the loop did not go on after the box";
        application.DestroyForms();
    }
}

// A palette-like form: topmost once shown, and failing at its first paint.
class TopmostThrowingForm final : public zym::Form {
public:
    TopmostThrowingForm()
        : Form({.className = "TopmostThrowingTestForm",
                .clientWidth = 300,
                .clientHeight = 200,
                .left = 0,
                .top = 0,
                .borderWidth = 0}) {
        OnShow = [this] {
            ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        };
        OnPaint = [this] {
            if (++paints == 1) throw std::runtime_error("Failed to create key Software\\ZimbrelYM8");
        };
    }
    int paints = 0;
};

struct BoxPlace {
    HWND box = nullptr;
    HWND owner = nullptr;
    bool topmost = false;
    bool aboveForm = false;
};

// Reads where the box opened relative to the topmost form, then closes it.
DWORD WINAPI InspectErrorBox(void* context) {
    auto* seen = static_cast<std::pair<BoxPlace, HWND>*>(context);
    for (int i = 0; i < 500; ++i) {
        HWND box = ::FindWindowA("#32770", nullptr);
        if (box && ::IsWindowVisible(box)) {
            BoxPlace& place = seen->first;
            place.box = box;
            place.owner = ::GetWindow(box, GW_OWNER);
            place.topmost = (::GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            for (HWND below = ::GetWindow(box, GW_HWNDNEXT); below; below = ::GetWindow(below, GW_HWNDNEXT))
                if (below == seen->second) place.aboveForm = true;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        ::Sleep(20);
    }
    return 1;
}

TopmostThrowingForm* g_topmostForm = nullptr;

void CALLBACK CloseOnceTheBoxHasGone(HWND window, UINT, UINT_PTR id, DWORD) {
    if (g_topmostForm && g_topmostForm->paints >= 1 && !::FindWindowA("#32770", nullptr)) {
        ::KillTimer(window, id);
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

// An error while a topmost form is up: the box belongs to that form and lies
// above it, where the user sees it, rather than beneath the form it disables.
TEST(DefaultErrorHandling, TheBoxOpensAboveATopmostActiveFormAndBelongsToIt) {
    zym::TApplication application;
    application.Initialize();
    TopmostThrowingForm* form = nullptr;
    application.CreateForm(form);
    g_topmostForm = form;

    std::pair<BoxPlace, HWND> seen{{}, form->Handle()};
    HANDLE watcher = ::CreateThread(nullptr, 0, &InspectErrorBox, &seen, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    ::SetTimer(form->Handle(), 1, 200, &CloseOnceTheBoxHasGone);
    application.Run();
    ::WaitForSingleObject(watcher, 15000);
    ::CloseHandle(watcher);

    ASSERT_NE(seen.first.box, nullptr) << "no error box";
    EXPECT_EQ(seen.first.owner, form->Handle());
    EXPECT_TRUE(seen.first.topmost);
    EXPECT_TRUE(seen.first.aboveForm) << "the box lies beneath the topmost form";
    g_topmostForm = nullptr;
    application.DestroyForms();
}

}  // namespace
