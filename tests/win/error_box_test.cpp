// The default error handling: an exception that escapes a handler shows a
// message box over the active form, and the message loop goes on.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "classlib/application.h"
#include "classlib/form.h"
#include "win_test_support.h"

namespace {

using zym::test::SettlesAbove;
using zym::test::WaitFor;

// A message whose box text differs from it: the box adds the full stop, so
// that it shows whether the rule was applied.
constexpr const char* kMessage = "Failed to create key Software\\ZimbrelYM8";

// A form that fails at its first paint; topmost once shown when asked, as the
// palette is.
class ThrowingForm final : public zym::Form {
public:
    ThrowingForm()
        : Form({.className = "ThrowingTestForm",
                .clientWidth = 300,
                .clientHeight = 200,
                .left = 0,
                .top = 0,
                .borderWidth = 0}) {
        OnShow = [this] {
            if (topmost) ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        };
        OnPaint = [this] {
            if (++paints == 1) throw std::runtime_error(kMessage);
        };
    }
    bool topmost = false;
    int paints = 0;
};

// The error box as the watcher found it, before it closed it.
struct BoxSeen {
    bool found = false;
    std::string caption;
    std::string text;
    bool onlyOk = false;
    HWND owner = nullptr;
    bool topmost = false;
    bool aboveForm = false;
};

// Waits beside the UI thread for this process's error box, reads it and
// closes it with its OK button.
void WatchForErrorBox(HWND form, BoxSeen& seen) {
    zym::test::ErrorBox read;
    seen.found = WaitFor([&] {
        const auto boxes = zym::test::ShowingBoxes(::GetCurrentProcessId());
        if (boxes.empty()) return false;
        read = boxes.front();
        return true;
    });
    if (!seen.found) return;
    const HWND box = read.box;
    seen.caption = read.caption;
    seen.text = read.text;
    HWND cancel = ::GetDlgItem(box, IDCANCEL);
    seen.onlyOk = ::GetDlgItem(box, IDOK) != nullptr && !(cancel && ::IsWindowVisible(cancel));
    seen.owner = read.owner;
    seen.topmost = (::GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.aboveForm = SettlesAbove(box, form);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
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

struct FormCase {
    const char* form;
    bool topmost;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.form; }

class DefaultErrorHandling : public ::testing::TestWithParam<FormCase> {};

// The box belongs to the active form and lies above it, where the user sees
// it, also when that form is topmost (rather than beneath the form it
// disables).
TEST_P(DefaultErrorHandling, AHandlerErrorShowsTheBoxAboveTheActiveFormAndTheLoopGoesOn) {
    zym::TApplication application;
    application.Initialize();
    ThrowingForm* form = nullptr;
    application.CreateForm(form);
    form->topmost = GetParam().topmost;

    BoxSeen seen;
    {
        zym::test::Thread watcher([&, handle = form->Handle()] { WatchForErrorBox(handle, seen); });
        ::SetPropA(form->Handle(), "test.form", form);
        ::SetTimer(form->Handle(), 1, 50, &RepaintThenClose);
        application.Run();
    }
    ::RemovePropA(form->Handle(), "test.form");

    ASSERT_TRUE(seen.found) << "no error box";
    EXPECT_EQ(seen.caption, "win_tests");  // this program is win_tests.exe
    EXPECT_EQ(seen.text, "Failed to create key Software\\ZimbrelYM8.");
    EXPECT_TRUE(seen.onlyOk) << "the box has other buttons than OK";
    EXPECT_EQ(seen.owner, form->Handle());
    // Asked to be topmost, which Wine 8 makes a box only below a topmost owner.
    if (GetParam().topmost) {
        EXPECT_TRUE(seen.topmost);
    }
    EXPECT_TRUE(seen.aboveForm) << "the box lies beneath the form";
    EXPECT_GE(form->paints, 2) << "the loop did not go on after the box";
    application.DestroyForms();
}

INSTANTIATE_TEST_SUITE_P(Forms, DefaultErrorHandling,
                         ::testing::Values(FormCase{"a form", false}, FormCase{"a topmost form", true}));

}  // namespace
