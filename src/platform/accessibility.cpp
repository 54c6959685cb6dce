/*
 * Answers WM_GETOBJECT requests for a window's client area with COM objects that wrap the system's
 * own accessibility object. StandardClient passes calls on to the system's object. NamedClient
 * replaces the name, and FormClient adds painted controls and child windows as numbered children.
 * A request runs from the answering function through StandardObject, which loads the system
 * functions on first use, to HandOver, which gives the new object away. FormClient turns an
 * incoming id into a child with Resolve and does its work on the form's thread through Answered.
 * The handed-out form objects share one pointer cell with FormAccessibility, whose destructor
 * clears it so that objects still held elsewhere can tell that the controls are gone.
 */
#include "platform/accessibility.h"

#include <oleacc.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/control_host.h"
#include "platform/system_library.h"
#include "platform/window_thread_call.h"

namespace zym {

namespace {

// The system's accessibility functions and the string allocator its clients
// free with, looked up once at the first need.
struct SystemFunctions {
    LRESULT(WINAPI* resultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* createStandardObject)(HWND, LONG, REFIID, void**) = nullptr;
    HRESULT(WINAPI* objectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
    BSTR(WINAPI* allocString)(const OLECHAR*) = nullptr;
    // All four or nothing: StandardObject tests this before an object is made, so the code that
    // runs inside the objects calls the pointers without checking them again.
    bool Found() const { return resultFromObject && createStandardObject && objectFromWindow && allocString; }
};

// The static's initializer runs once, even when several threads arrive together. A failure is kept
// too: an early return leaves the pointers null, Found() stays false, and the lookup is not tried
// again during the run.
const SystemFunctions& Functions() {
    static const SystemFunctions functions = [] {
        SystemFunctions f;
        // Kept for the run: objects of theirs may be held by other processes.
        HMODULE oleacc = LoadSystemLibrary("oleacc.dll");
        HMODULE oleaut = LoadSystemLibrary("oleaut32.dll");
        HMODULE ole = LoadSystemLibrary("ole32.dll");
        if (!oleacc || !oleaut || !ole) return f;
        // The objects handed to other processes live in this thread's
        // apartment, whose calls its message loop serves. A thread that is in
        // the multithreaded apartment already (a DLL of another program's
        // did that) stays there: calls then come on COM's threads, and the
        // form's object carries them over to the form's thread itself.
        HRESULT(WINAPI * initialize)(LPVOID, DWORD) = nullptr;
        FindFunction(initialize, ole, "CoInitializeEx");
        if (!initialize) return f;
        const HRESULT initialized = initialize(nullptr, COINIT_APARTMENTTHREADED);
        // A thread whose apartment was set up earlier in the same mode gets S_FALSE, which is a
        // success code. RPC_E_CHANGED_MODE is a failure code and has to be let through by name.
        if (FAILED(initialized) && initialized != RPC_E_CHANGED_MODE) return f;
        FindFunction(f.resultFromObject, oleacc, "LresultFromObject");
        FindFunction(f.createStandardObject, oleacc, "CreateStdAccessibleObject");
        FindFunction(f.objectFromWindow, oleacc, "AccessibleObjectFromWindow");
        FindFunction(f.allocString, oleaut, "SysAllocString");
        return f;
    }();
    return functions;
}

// The interface ids of our own: the one in mingw-w64's static oleacc library
// is not the id.
constexpr IID kIAccessible{0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr IID kIDispatch{0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIUnknown{0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIOleWindow{0x00000114, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Converts text in the ANSI code page to a BSTR that the receiver frees. Empty text gives a null
// string and S_FALSE, which is how a property without a value is reported.
HRESULT ToBstr(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    // The length -1 makes the count include the terminating null: "OK" gives 3. The buffer then
    // holds the terminator too, and allocString copies up to it.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return E_FAIL;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    *out = Functions().allocString(wide.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Overwrites the VARIANT without clearing it first. The callers pass output arguments, whose old
// content may be uninitialized and must not be freed as if it were a value.
void SetLong(VARIANT* v, LONG value) {
    v->vt = VT_I4;
    v->lVal = value;
}

void SetEmpty(VARIANT* v) { v->vt = VT_EMPTY; }

// A child id as the system's own objects take it: a number (VT_I4); the
// object itself where the argument is missing (VT_EMPTY, or VT_ERROR with
// DISP_E_PARAMNOTFOUND, as the IDispatch glue of scripting languages passes
// one); a reference to a VARIANT followed. Nothing for anything else.
std::optional<LONG> ChildIdOf(const VARIANT& id) {
    const VARIANT* v = &id;
    // A few references deep at most: a loop of them ends here too.
    for (int depth = 0; v->vt == (VT_BYREF | VT_VARIANT); ++depth) {
        // Four references are followed and a fifth is refused. A null reference is refused as
        // well, before it is read.
        if (depth == 4 || !v->pvarVal) return std::nullopt;
        v = v->pvarVal;
    }
    switch (v->vt) {
        case VT_I4:
            return v->lVal;
        case VT_EMPTY:
            return CHILDID_SELF;
        case VT_ERROR:
            if (v->scode == DISP_E_PARAMNOTFOUND) return CHILDID_SELF;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The plain VT_I4 form of "the object itself", used whenever a call is passed on to another object
// in place of the id the client sent.
VARIANT SelfId() {
    VARIANT v{};
    SetLong(&v, CHILDID_SELF);
    return v;
}

// No exception leaves a COM method.
template <typename F>
HRESULT Guarded(F&& body) noexcept {
    // Strings and vectors allocate inside the answers, so std::bad_alloc can arise there. The COM
    // caller gets E_FAIL instead of an exception crossing the interface.
    try {
        return body();
    } catch (...) {
        return E_FAIL;
    }
}

// A window's object (OBJID_WINDOW) or its client area's (OBJID_CLIENT), its
// own or the system's; nullptr when there is none.
IAccessible* WindowObject(HWND window, LONG objectId = OBJID_WINDOW) {
    // The object comes back with a reference that the caller must release or pass on. The function
    // pointer is used unchecked, which holds because the callers are methods of objects that exist
    // only after Found() was true.
    void* object = nullptr;
    if (FAILED(Functions().objectFromWindow(window, static_cast<DWORD>(objectId), kIAccessible, &object)))
        return nullptr;
    return static_cast<IAccessible*>(object);
}

// Hands an object to the caller of WM_GETOBJECT and lets go of ours.
LRESULT HandOver(IAccessible* object, WPARAM wParam) {
    // LresultFromObject takes the references it needs itself, so the creation reference is dropped
    // whether or not it succeeded. After a failure that Release destroys the object. A negative
    // result is an error code and becomes 0, meaning no answer.
    const LRESULT result = Functions().resultFromObject(kIAccessible, wParam, object);
    object->Release();
    return result < 0 ? 0 : result;
}

// The system's object for a window's client area, with everything passed
// on to it; a subclass answers some of it itself.
class StandardClient : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to the standard object without an AddRef; the destructor
    // gives it back. If no object gets constructed, the reference still belongs to the caller.
    StandardClient(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}
    virtual ~StandardClient() { standard_->Release(); }
    StandardClient(const StandardClient&) = delete;
    StandardClient& operator=(const StandardClient&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // IUnknown and IDispatch are both reached through the IAccessible base, so a client gets
        // the same pointer each time. COM compares IUnknown pointers to tell whether two objects
        // are one. IOleWindow is a second base with its own address, hence the separate cast.
        if (iid == kIUnknown || iid == kIDispatch || iid == kIAccessible) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == kIOleWindow) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        // The count is returned from the local copy, because the members no longer exist after the
        // delete.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: no type information; clients call the methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow: the window, for WindowFromAccessibleObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        // Answered on the calling thread: the handle is set in the constructor and does not change
        // afterwards.
        if (!window) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // The forwarding methods pass id and output pointers on unchanged, on whichever thread the
    // call arrived. NamedClient replaces only get_accName; FormClient replaces all but the parent
    // and the two setters.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
        return standard_->get_accChild(id, child);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override { return standard_->get_accName(id, name); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
        return standard_->get_accValue(id, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override {
        return standard_->get_accDescription(id, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        return standard_->get_accRole(id, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
        return standard_->get_accState(id, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override { return standard_->get_accHelp(id, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
        return standard_->get_accHelpTopic(file, id, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(id, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
        return standard_->get_accDefaultAction(id, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override { return standard_->accSelect(flags, id); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
        return standard_->accLocation(left, top, width, height, id);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* id) override {
        return standard_->accHitTest(x, y, id);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override { return standard_->accDoDefaultAction(id); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT id, BSTR name) override { return standard_->put_accName(id, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR value) override {
        return standard_->put_accValue(id, value);
    }

protected:
    HWND Window() const { return window_; }
    IAccessible& Standard() const { return *standard_; }

private:
    // Starts at 1 for the creator, whose reference HandOver releases after the system has taken
    // its own.
    LONG references_ = 1;
    HWND window_;
    IAccessible* standard_;
};

// The system's client object for a window; nullptr when there is none.
IAccessible* StandardObject(HWND window) {
    // The gate for both kinds of object: without the full set of functions no wrapper is made, and
    // WM_GETOBJECT is answered with 0.
    if (!Functions().Found()) return nullptr;
    void* object = nullptr;
    if (FAILED(Functions().createStandardObject(window, OBJID_CLIENT, kIAccessible, &object))) return nullptr;
    return static_cast<IAccessible*>(object);
}

// A control's client object named by the label beside it.
class NamedClient final : public StandardClient {
public:
    NamedClient(HWND window, IAccessible* standard, std::string name)
        : StandardClient(window, standard), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
        const std::optional<LONG> child = ChildIdOf(id);
        // An empty optional compares unequal to CHILDID_SELF, so an id that ChildIdOf refuses goes
        // to the system's object, as do the ids of the control's own children.
        if (child == CHILDID_SELF) return Guarded([&] { return ToBstr(name_, name); });
        return StandardClient::get_accName(id, name);
    }

private:
    std::string name_;
};

// A form's client object: see FormAccessibility.
class FormClient final : public StandardClient {
public:
    FormClient(HWND window, IAccessible* standard, std::shared_ptr<ControlHost*> controls)
        : StandardClient(window, standard), controls_(std::move(controls)) {}

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        // The count has to come from the same Listed() that Resolve uses, since clients walk the
        // ids from 1 up to it.
        return Answered([&] {
            *count = static_cast<LONG>(Listed().size());
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        return Answered([&] {
            const Child c = Resolve(id);
            // S_FALSE with a null child tells the client to ask this object again with the same
            // id. With 3 parts and 2 child windows, ids 1 to 3 end here, 4 and 5 give an object of
            // their own, and 0 or 6 is E_INVALIDARG.
            if (c.kind == Kind::Part) return S_FALSE;  // a simple child
            if (c.kind != Kind::Window) return E_INVALIDARG;
            *child = WindowObject(c.window);
            return *child ? S_OK : E_FAIL;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
        return Text(id, name, &IAccessible::get_accName, [](const AccessibleDescription& d) { return d.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
        return Text(id, action, &IAccessible::get_accDefaultAction,
                    [](const AccessibleDescription& d) { return d.defaultAction; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
        // Parts carry no value, so the empty string becomes S_FALSE in ToBstr. The form itself and
        // child windows are still asked for theirs; description, help and shortcut work the same
        // way.
        return Text(id, value, &IAccessible::get_accValue, [](const AccessibleDescription&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override {
        return Text(id, text, &IAccessible::get_accDescription,
                    [](const AccessibleDescription&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
        return Text(id, help, &IAccessible::get_accHelp, [](const AccessibleDescription&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
        return Text(id, shortcut, &IAccessible::get_accKeyboardShortcut,
                    [](const AccessibleDescription&) { return std::string(); });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        if (!role) return E_POINTER;
        SetEmpty(role);
        return Answered([&] {
            const Child c = Resolve(id);
            // The id is replaced by SelfId() because the client's may be VT_EMPTY or a reference,
            // which Resolve has already reduced to "self".
            if (c.kind == Kind::Self) return Standard().get_accRole(SelfId(), role);
            if (c.kind == Kind::Window) return OnWindow(c.window, [&](IAccessible& o) { return o.get_accRole(SelfId(), role); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            // A part with a role other than PushButton is reported as static text; a new
            // AccessibleRole needs its own case here.
            SetLong(role, c.part->Accessible().role == AccessibleRole::PushButton ? ROLE_SYSTEM_PUSHBUTTON
                                                                                   : ROLE_SYSTEM_STATICTEXT);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
        if (!state) return E_POINTER;
        SetEmpty(state);
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().get_accState(SelfId(), state);
            if (c.kind == Kind::Window) return OnWindow(c.window, [&](IAccessible& o) { return o.get_accState(SelfId(), state); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            LONG bits = 0;
            // The visibility tested is that of the form's window, which covers its parents too:
            // IsWindowVisible is false as soon as one of them is hidden.
            if (!::IsWindowVisible(Window())) bits |= STATE_SYSTEM_INVISIBLE;
            if (c.part->Focusable()) {
                bits |= STATE_SYSTEM_FOCUSABLE;
                // Being the current control is not enough. The host must also report Focused(), or
                // a part would claim the focus while it is elsewhere.
                if (c.part == (*controls_)->Current() && (*controls_)->Focused()) bits |= STATE_SYSTEM_FOCUSED;
            } else {
                bits |= STATE_SYSTEM_READONLY;
            }
            SetLong(state, bits);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
        if (file) *file = nullptr;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().get_accHelpTopic(file, SelfId(), topic);
            // A part or child window that exists has no help topic here, which is a different
            // answer from an id that names no child.
            return c.kind == Kind::Invalid ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        SetEmpty(focus);
        return Answered([&] {
            // This method does not go through Resolve, so it must check for itself before it
            // dereferences the controls.
            if (!Alive()) return CO_E_OBJNOTCONNECTED;
            // GetFocus knows only the focus of the thread that calls it, so the result is right
            // only because Answered has moved to the form's thread.
            HWND focused = ::GetFocus();
            if (focused == Window()) {
                const ControlHost& controls = **controls_;
                SetLong(focus, controls.Focused() ? IdOf(controls.Current()) : CHILDID_SELF);
                return S_OK;
            }
            // Focus outside the form leaves the VARIANT empty. Focus deeper inside it, such as the
            // edit field within a combo box, is followed up to the form's direct child, because
            // only direct children have ids.
            if (!focused || !::IsChild(Window(), focused)) return S_FALSE;
            while (::GetParent(focused) != Window()) focused = ::GetParent(focused);
            return SetChild(focus, IdOf(focused));
        });
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        // No selection is offered, whatever the form's state, so nothing of the form is read and
        // no change of thread is needed.
        SetEmpty(selection);
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().accSelect(flags, SelfId());
            if (c.kind == Kind::Window) return OnWindow(c.window, [&](IAccessible& o) { return o.accSelect(flags, SelfId()); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            // The flags must be exactly SELFLAG_TAKEFOCUS. A combination with a selection flag is
            // refused, as is a part that cannot take the focus.
            if (flags != SELFLAG_TAKEFOCUS || !c.part->Focusable()) return DISP_E_MEMBERNOTFOUND;
            (*controls_)->Focus(c.part);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().accLocation(left, top, width, height, SelfId());
            if (c.kind == Kind::Window)
                return OnWindow(c.window,
                                [&](IAccessible& o) { return o.accLocation(left, top, width, height, SelfId()); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            // Place() is in the form's client coordinates and the client wants screen ones, with a
            // size. With the client corner at (300, 200), a part at 10, 20, 110, 45 maps to 310,
            // 220, 410, 245 and is reported as left 310, top 220, width 100, height 25.
            RECT r = c.part->Place();
            ::MapWindowPoints(Window(), nullptr, reinterpret_cast<POINT*>(&r), 2);
            *left = r.left;
            *top = r.top;
            *width = r.right - r.left;
            *height = r.bottom - r.top;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        SetEmpty(end);
        return Answered([&] {
            const Child c = Resolve(start);
            const LONG count = static_cast<LONG>(Listed().size());
            if (c.kind == Kind::Self) {
                if (direction == NAVDIR_FIRSTCHILD) return count ? SetChild(end, 1) : S_FALSE;
                if (direction == NAVDIR_LASTCHILD) return count ? SetChild(end, count) : S_FALSE;
                // From the form itself the remaining directions lead to its siblings, which only
                // the system's object knows.
                return Standard().accNavigate(direction, SelfId(), end);
            }
            if (c.kind == Kind::Invalid) return E_INVALIDARG;
            // Ids run from 1 to count across both groups, so NEXT crosses from the last part to
            // the first window. With 3 parts and 2 windows, NEXT from 3 gives window 4, and NEXT
            // from 5 gives S_FALSE.
            const LONG at = c.id;
            switch (direction) {
                case NAVDIR_NEXT:
                    return at < count ? SetChild(end, at + 1) : S_FALSE;
                case NAVDIR_PREVIOUS:
                    return at > 1 ? SetChild(end, at - 1) : S_FALSE;
                case NAVDIR_UP:
                case NAVDIR_DOWN:
                case NAVDIR_LEFT:
                case NAVDIR_RIGHT:
                    return c.kind == Kind::Part ? Beside(c.part, direction, end) : S_FALSE;
                default:
                    return S_FALSE;
            }
        });
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* id) override {
        if (!id) return E_POINTER;
        SetEmpty(id);
        return Answered([&] {
            if (!Alive()) return CO_E_OBJNOTCONNECTED;
            POINT at{x, y};
            ::ScreenToClient(Window(), &at);
            RECT client{};
            ::GetClientRect(Window(), &client);
            if (!::PtInRect(&client, at)) return S_FALSE;
            // Child windows are tried before parts, since they cover what the form paints. The
            // call looks at direct children only, which are the ones with ids, and returns the
            // form's own handle when the point hits none of them.
            HWND child = ::ChildWindowFromPointEx(Window(), at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
            if (child && child != Window()) return SetChild(id, IdOf(child));
            const std::vector<Control*> parts = (*controls_)->Accessible();
            // Of parts that overlap, the later in screen order lies on top.
            for (std::size_t i = parts.size(); i-- > 0;) {
                const RECT r = parts[i]->Place();
                if (::PtInRect(&r, at)) {
                    // Positions count from 0 and ids from 1; Resolve takes the 1 off again.
                    SetLong(id, static_cast<LONG>(i + 1));
                    return S_OK;
                }
            }
            SetLong(id, CHILDID_SELF);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().accDoDefaultAction(SelfId());
            if (c.kind == Kind::Window) return OnWindow(c.window, [&](IAccessible& o) { return o.accDoDefaultAction(SelfId()); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            if (c.part->Accessible().defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
            // Done from the message loop: the caller waits for the answer.
            (*controls_)->PressLater(c.part);
            // Success means that the press was handed to PressLater, not that its effect is
            // already visible to the client.
            return S_OK;
        });
    }

private:
    enum class Kind { Self, Part, Window, Invalid };
    // The defaults describe an invalid child, so `return {}` in Resolve is the refusal. `part` is
    // set for Kind::Part only and `window` for Kind::Window only.
    struct Child {
        Kind kind = Kind::Invalid;
        LONG id = CHILDID_SELF;
        Control* part = nullptr;
        HWND window = nullptr;
    };

    // The shared cell outlives the form; its content turns null in ~FormAccessibility.
    bool Alive() const { return *controls_ != nullptr; }

    // Every answer is made on the form's thread, whichever thread asks: the
    // form's data is that thread's alone.
    template <typename F>
    HRESULT Answered(F&& body) const {
        // The inner guard keeps an exception from unwinding through the call between threads. The
        // outer one catches what CallOnWindowThread itself may throw on the asking thread.
        return Guarded([&] { return CallOnWindowThread(Window(), [&] { return Guarded(body); }); });
    }

    // The children in order: the form's parts, then its child windows.
    struct Listing {
        std::vector<Control*> parts;
        std::vector<HWND> windows;
        std::size_t size() const { return parts.size() + windows.size(); }
    };
    // Built afresh for each use. Ids are positions in this list, so they shift when a control or
    // window comes or goes and must not be kept from one call to the next. Windows come in z-order
    // from the top, hidden ones included.
    Listing Listed() const {
        Listing listing;
        if (Alive()) listing.parts = (*controls_)->Accessible();
        for (HWND w = ::GetWindow(Window(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) listing.windows.push_back(w);
        return listing;
    }

    // The one place where a client's id is checked. Negative ids, ids past the end and numbered
    // children of a form whose controls are gone all come back as Invalid.
    Child Resolve(const VARIANT& v) const {
        const std::optional<LONG> id = ChildIdOf(v);
        if (!id) return {};
        if (*id == CHILDID_SELF) return {Kind::Self, *id};
        if (*id < 0 || !Alive()) return {};
        const Listing listing = Listed();
        // With 3 parts and 2 windows, id 4 gives index 3: past the parts but below 5, so it is
        // windows[3 - 3], the first window.
        const auto index = static_cast<std::size_t>(*id - 1);
        if (index < listing.parts.size()) return {Kind::Part, *id, listing.parts[index]};
        if (index < listing.size())
            return {Kind::Window, *id, nullptr, listing.windows[index - listing.parts.size()]};
        return {};
    }

    LONG IdOf(const Control* part) const {
        // A 0 for a part without an id becomes CHILDID_SELF, so the focus is then reported on the
        // form itself.
        const long id = (*controls_)->AccessibleId(part);
        return id ? id : CHILDID_SELF;
    }

    LONG IdOf(HWND child) const {
        // The reverse of Resolve: behind 3 parts the second window (i = 1) has id 3 + 1 + 1 = 5. A
        // handle that is not a direct child falls back to the form itself.
        const Listing listing = Listed();
        for (std::size_t i = 0; i < listing.windows.size(); ++i)
            if (listing.windows[i] == child) return static_cast<LONG>(listing.parts.size() + i + 1);
        return CHILDID_SELF;
    }

    // A child as a screen reader expects it: a part by its id, a child
    // window as its own object.
    HRESULT SetChild(VARIANT* v, LONG id) const {
        const Child c = Resolve([&] {
            VARIANT i{};
            SetLong(&i, id);
            return i;
        }());
        if (c.kind != Kind::Window) {
            SetLong(v, id);
            return S_OK;
        }
        IAccessible* object = WindowObject(c.window);
        // The VARIANT is left as the caller set it, which is empty, so the client finds no
        // half-written value.
        if (!object) return E_FAIL;
        v->vt = VT_DISPATCH;
        // The reference from WindowObject goes to the client along with the VARIANT, so it is not
        // released here.
        v->pdispVal = object;
        return S_OK;
    }

    // Finds the neighbour by asking the host where the matching arrow key would lead from this
    // part, so screen readers and the keyboard follow the same order. The caller passes only the
    // four arrow directions, which lets the last case stand for right.
    HRESULT Beside(Control* part, LONG direction, VARIANT* end) const {
        if (!part->Focusable()) return S_FALSE;
        const std::uint16_t key = direction == NAVDIR_UP     ? VK_UP
                                  : direction == NAVDIR_DOWN ? VK_DOWN
                                  : direction == NAVDIR_LEFT ? VK_LEFT
                                                             : VK_RIGHT;
        Control* next = (*controls_)->After(part, key);
        // Getting the same part back means that there is no neighbour in that direction.
        if (next == part) return S_FALSE;
        SetLong(end, IdOf(next));
        return S_OK;
    }

    // A child window's properties asked of this object: its client area's
    // answers (the control's own: a button's name and role, say).
    template <typename F>
    static HRESULT OnWindow(HWND window, F&& call) {
        IAccessible* object = WindowObject(window, OBJID_CLIENT);
        if (!object) return E_FAIL;
        // The object is borrowed for this one call and released right after it, so `call` must not
        // keep the reference.
        const HRESULT result = call(*object);
        object->Release();
        return result;
    }

    // Shared by the text properties: `passOn` is the IAccessible method to call on the form's
    // standard object or the child window's object, and `of` picks the text from a part's
    // description. The output is null from the start, so a failure leaves no stray pointer for the
    // client to free.
    template <typename Of>
    HRESULT Text(VARIANT id, BSTR* out, HRESULT (STDMETHODCALLTYPE IAccessible::*passOn)(VARIANT, BSTR*), Of of) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return (Standard().*passOn)(SelfId(), out);
            if (c.kind == Kind::Window) return OnWindow(c.window, [&](IAccessible& o) { return (o.*passOn)(SelfId(), out); });
            if (c.kind != Kind::Part) return E_INVALIDARG;
            return ToBstr(of(c.part->Accessible()), out);
        });
    }

    std::shared_ptr<ControlHost*> controls_;
};

}  // namespace

// The id is cut to 32 bits before comparing. OBJID_CLIENT is negative, and on 64-bit Windows it
// may arrive sign-extended or as 0x00000000FFFFFFFC; both then match.
bool AsksForClient(LPARAM objectId) { return static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT; }

FormAccessibility::FormAccessibility(ControlHost& controls)
    : controls_(std::make_shared<ControlHost*>(&controls)) {}

// Clears the cell rather than freeing it, as objects held by clients still share it. The write
// takes no lock, so it belongs on the form's thread, where Answered reads the pointer.
FormAccessibility::~FormAccessibility() { *controls_ = nullptr; }

LRESULT FormAccessibility::Answer(WPARAM wParam) {
    HWND window = (*controls_)->FormHandle();
    IAccessible* standard = StandardObject(window);
    if (!standard) return 0;
    // Each request gets an object of its own. With nothrow, a failed allocation gives nullptr and
    // runs no constructor, so the standard object is still ours to release.
    auto* object = new (std::nothrow) FormClient(window, standard, controls_);
    if (!object) {
        standard->Release();
        return 0;
    }
    return HandOver(object, wParam);
}

LRESULT AnswerNamedClient(HWND control, WPARAM wParam, const std::string& name) {
    IAccessible* standard = StandardObject(control);
    if (!standard) return 0;
    NamedClient* object = nullptr;
    try {
        // The name is copied for the parameter before the constructor body or its base runs. If
        // that copy or the allocation throws, no NamedClient has taken the standard object, and
        // the handler's Release is the only one.
        object = new NamedClient(control, standard, name);
    } catch (...) {
        standard->Release();
        return 0;
    }
    return HandOver(object, wParam);
}

// The child id must follow the numbering of Resolve, since a client that receives the event asks
// the form's object about that same id.
void NotifyFocus(HWND form, long childId) { ::NotifyWinEvent(EVENT_OBJECT_FOCUS, form, OBJID_CLIENT, childId); }

}  // namespace zym
