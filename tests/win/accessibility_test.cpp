// A form's object for screen readers, asked in this process from another
// thread: the form's thread in the multithreaded apartment, as a DLL of
// another program's can leave it, so that calls come on the caller's thread
// (or COM's), never the form's; and the forms of a child id that scripting
// clients pass.

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <memory>
#include <mutex>  // std::lock_guard
#include <string>
#include <vector>

#include "accessible.h"
#include "classlib/form.h"
#include "win_test_support.h"

namespace {

using zym::test::ChildId;
using zym::test::ClientObject;
using zym::test::ComPtr;
using zym::test::ComScope;
using zym::test::Narrow;
using zym::test::WaitFor;

// In client pixels, 34 wide and 20 high; left and top differ, so swapped coordinates would show.
constexpr RECT kGraphicButtonPlace{10, 20, 44, 40};

// A graphic control that tells screen readers about itself, and notes every
// thread that reads it.
class GraphicButton final : public zym::Control {
public:
    RECT Place() const override {
        Note();
        return kGraphicButtonPlace;
    }
    bool Focusable() const override { return true; }
    zym::AccessibleDescription Accessible() const override {
        Note();
        return {zym::AccessibleRole::PushButton, "Pig", "Press"};
    }
    // A copy made under the lock, so the test can walk it while another thread may still be adding
    // to the list.
    std::vector<DWORD> Readers() const {
        std::lock_guard lock(mutex_);
        return readers_;
    }

private:
    // Keeps each thread id once, in the order of first reading, however often that thread asks.
    void Note() const {
        std::lock_guard lock(mutex_);
        const DWORD thread = ::GetCurrentThreadId();
        for (DWORD t : readers_)
            if (t == thread) return;
        readers_.push_back(thread);
    }
    // Mutable, with the list below, because the const Place and Accessible write to them through
    // Note.
    mutable zym::test::Mutex mutex_;
    mutable std::vector<DWORD> readers_;
};

// The button is the only control added, which is why the tests expect one child and reach it as
// child id 1.
class GraphicButtonForm final : public zym::Form {
public:
    GraphicButtonForm()
        : Form({.className = "ZymAccessibilityTest", .clientWidth = 120, .clientHeight = 60, .left = 5, .top = 5,
                .borderWidth = 0}) {
        button = Add(std::make_unique<GraphicButton>());
    }
    // Not owned: the form holds the control, so this is good only as long as the form.
    GraphicButton* button;
};

// A form on a thread of its own that entered the apartment given before the
// form's first WM_GETOBJECT, its messages served until the object goes.
class FormThread {
public:
    // The constructor returns once the window is published or WaitFor gives up; in the second case
    // Window() is still null, which AskedForm checks. Inside the thread, com is declared before
    // the form, so the form is destroyed before the apartment is left.
    explicit FormThread(DWORD apartment)
        : thread_([this, apartment] {
              const ComScope com(apartment);
              GraphicButtonForm form;
              button_ = form.button;
              threadId_ = ::GetCurrentThreadId();
              // Stored last: whoever sees a window here also sees button_ and threadId_ already
              // set.
              window_ = form.Handle();
              MSG msg;
              while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
          }) {
        WaitFor([this] { return window_.load() != nullptr; });
    }
    // WM_QUIT makes GetMessageA return 0, which ends the loop; the form then goes on its own
    // thread. The join must come before the members go, since the thread's function uses them
    // through this.
    ~FormThread() {
        ::PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.Join();
    }
    FormThread(const FormThread&) = delete;
    FormThread& operator=(const FormThread&) = delete;

    HWND Window() const { return window_; }
    DWORD ThreadId() const { return threadId_; }
    // Valid only after Window() has turned non-null and while the thread still runs its message
    // loop, as the button lives in the form on that thread's stack.
    const GraphicButton& TheButton() const { return *button_; }

private:
    std::atomic<HWND> window_{nullptr};
    std::atomic<DWORD> threadId_{0};
    // A plain pointer, handed between the threads by the atomic store to window_ that follows its
    // own.
    GraphicButton* button_ = nullptr;
    // Declared last, so that the members above are initialized before the thread starts writing to
    // them.
    zym::test::Thread thread_;
};

// A form on its thread, and its object asked for from this thread, both
// threads in the given apartment.
struct AskedForm {
    explicit AskedForm(DWORD apartment)
        : form(apartment), com(apartment), client(form.Window() ? ClientObject(form.Window()) : ComPtr<IAccessible>()) {}

    // The order of these three matters. The form's window must exist before it is asked for its
    // object, and this thread must be in its apartment by then. Going in reverse, the client is
    // released while COM is still entered and the form's thread still serves messages.
    FormThread form;
    ComScope com;
    ComPtr<IAccessible> client;
};

TEST(ScreenReaderCalls, FromAnotherThreadAreAnsweredOnTheFormsThreadWhenItIsInTheMultithreadedApartment) {
    AskedForm asked(COINIT_MULTITHREADED);
    ASSERT_TRUE(asked.client);
    IAccessible* client = asked.client.get();

    LONG count = 0;
    EXPECT_EQ(client->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    BSTR name = nullptr;
    EXPECT_EQ(client->get_accName(ChildId(1), &name), S_OK);
    EXPECT_EQ(Narrow(name), "Pig");
    VARIANT role{};
    EXPECT_EQ(client->get_accRole(ChildId(1), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(client->accLocation(&left, &top, &width, &height, ChildId(1)), S_OK);
    // accLocation answers in screen coordinates, so the button's client corner (10, 20) is
    // converted before comparing.
    POINT corner{kGraphicButtonPlace.left, kGraphicButtonPlace.top};
    ::ClientToScreen(asked.form.Window(), &corner);
    EXPECT_EQ(left, corner.x);
    EXPECT_EQ(top, corner.y);
    EXPECT_EQ(width, kGraphicButtonPlace.right - kGraphicButtonPlace.left);
    // Two pixels inside the corner, client point (12, 22), is on the button; the answer is its
    // child id as a number.
    VARIANT hit{};
    EXPECT_EQ(client->accHitTest(corner.x + 2, corner.y + 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 1);

    // The form's data was read on its own thread alone.
    const std::vector<DWORD> readers = asked.form.TheButton().Readers();
    // Without this an empty list would pass the loop below, having checked nothing.
    ASSERT_FALSE(readers.empty());
    for (DWORD reader : readers) EXPECT_EQ(reader, asked.form.ThreadId()) << "read on thread " << reader;
}

TEST(ScreenReaderCalls, AChildIdIsTakenInEveryFormTheSystemsObjectsTake) {
    AskedForm asked(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(asked.client);
    IAccessible* client = asked.client.get();
    // The form's own name, fetched first as the expected answer of the rows whose name is nullptr.
    BSTR selfName = nullptr;
    ASSERT_TRUE(SUCCEEDED(client->get_accName(ChildId(CHILDID_SELF), &selfName)));
    const std::string self = Narrow(selfName);

    VARIANT one = ChildId(1);
    VARIANT empty{};
    // One past the last child, as the form has a single control.
    VARIANT two = ChildId(2);
    // A reference to the number; byRef(&nested) below adds a second level, so two steps lead to
    // child 1.
    VARIANT nested{};
    nested.vt = VT_BYREF | VT_VARIANT;
    nested.pvarVal = &one;
    const auto error = [](SCODE code) {
        VARIANT v{};
        v.vt = VT_ERROR;
        v.scode = code;
        return v;
    };
    // Stores only the address, so the variants it points to must outlive the loop over the cases.
    const auto byRef = [](VARIANT* to) {
        VARIANT v{};
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = to;
        return v;
    };
    // Holds 1, the id of a child that exists, and is still refused: the type VT_I2 decides, not
    // the value.
    VARIANT shortOne{};
    shortOne.vt = VT_I2;
    shortOne.iVal = 1;

    const struct {
        const char* form;
        VARIANT id;
        HRESULT result;
        const char* name;  // nullptr: the form's own
        LONG role;         // 0: none
    } cases[] = {
        {"a number", one, S_OK, "Pig", ROLE_SYSTEM_PUSHBUTTON},
        {"the object itself", ChildId(CHILDID_SELF), S_OK, nullptr, ROLE_SYSTEM_CLIENT},
        {"nothing (VT_EMPTY)", empty, S_OK, nullptr, ROLE_SYSTEM_CLIENT},
        {"a missing argument", error(DISP_E_PARAMNOTFOUND), S_OK, nullptr, ROLE_SYSTEM_CLIENT},
        {"a reference to a number", byRef(&one), S_OK, "Pig", ROLE_SYSTEM_PUSHBUTTON},
        {"a reference to a reference", byRef(&nested), S_OK, "Pig", ROLE_SYSTEM_PUSHBUTTON},
        {"a reference to nothing", byRef(&empty), S_OK, nullptr, ROLE_SYSTEM_CLIENT},
        {"another error", error(E_FAIL), E_INVALIDARG, "<none>", 0},
        {"a short number", shortOne, E_INVALIDARG, "<none>", 0},
        {"a child that is not there", two, E_INVALIDARG, "<none>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        BSTR name = nullptr;
        EXPECT_EQ(client->get_accName(c.id, &name), c.result);
        EXPECT_EQ(Narrow(name), c.name ? c.name : self);
        VARIANT role{};
        EXPECT_EQ(client->get_accRole(c.id, &role), c.result);
        // A refused call is expected to leave no VT_I4 role, which counts as 0 here.
        EXPECT_EQ(role.vt == VT_I4 ? role.lVal : 0, c.role);
        LONG left = 0, top = 0, width = 0, height = 0;
        EXPECT_EQ(client->accLocation(&left, &top, &width, &height, c.id), c.result);
        // Only the rows that reach the button; the form's own rows have a null name and the
        // refused ones fail.
        if (c.name && c.result == S_OK) {
            EXPECT_EQ(width, kGraphicButtonPlace.right - kGraphicButtonPlace.left);
        }
    }
}

}  // namespace
