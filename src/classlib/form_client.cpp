#include "classlib/form_client.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/control_host.h"
#include "classlib/standard_client.h"
#include "win32/window_thread_call.h"

namespace zym {

namespace {

using namespace msaa;

// The form's child windows (its check box, buttons, hot-key field) are its
// children n+1.., after the graphic controls, as the system's own client
// object lists them; each has two objects, and each is used where it fits:
// - A question about a child window's properties, asked of the form's object
//   with the child's id (its name, role, state, place, default action), is
//   passed to the child's client object (OBJID_CLIENT). That object is the
//   control itself: a push button or a check box, with its caption and
//   states. The child's window object would only say "a window".
// - Where a child is handed out as an object (get_accChild, accNavigate,
//   get_accFocus, accHitTest), it is its window object (OBJID_WINDOW), as the
//   system's client object hands it out. That is the node of the tree
//   between the form's object and the control's client object: its parent
//   is the form's object and its children are the control's frame and client
//   area, so a screen reader that walks the tree from it finds both.
class FormClient final : public StandardClient {
public:
    FormClient(HWND window, IAccessible* standard, std::shared_ptr<ControlHost*> controls)
        : StandardClient(window, standard), controls_(std::move(controls)) {}

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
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
            if (c.kind == Kind::Graphic) return S_FALSE;  // a simple child
            if (c.kind != Kind::Window) return E_INVALIDARG;
            *child = WindowObject(c.window);
            return *child ? S_OK : E_FAIL;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override { return Text(id, name, Property::Name); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
        return Text(id, action, Property::DefaultAction);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
        return Text(id, value, Property::Value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override {
        return Text(id, text, Property::Description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override { return Text(id, help, Property::Help); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
        return Text(id, shortcut, Property::KeyboardShortcut);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        if (!role) return E_POINTER;
        SetEmpty(role);
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind != Kind::Graphic) {
                const Answerer object = AnswererFor(c);
                return object ? object->get_accRole(SelfId(), role) : object.Failure();
            }
            SetLong(role, c.control->Accessible().role == AccessibleRole::PushButton ? ROLE_SYSTEM_PUSHBUTTON
                                                                                      : ROLE_SYSTEM_STATICTEXT);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
        if (!state) return E_POINTER;
        SetEmpty(state);
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind != Kind::Graphic) {
                const Answerer object = AnswererFor(c);
                return object ? object->get_accState(SelfId(), state) : object.Failure();
            }
            SetLong(state, GraphicState(*c.control));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
        if (file) *file = nullptr;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Self) return Standard().get_accHelpTopic(file, SelfId(), topic);
            return c.kind == Kind::Invalid ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        SetEmpty(focus);
        return Answered([&] {
            if (!Alive()) return CO_E_OBJNOTCONNECTED;
            HWND focused = ::GetFocus();
            if (focused == Window()) {
                const ControlHost& controls = **controls_;
                SetLong(focus, controls.Focused() ? IdOf(controls.Current()) : CHILDID_SELF);
                return S_OK;
            }
            if (!focused || !::IsChild(Window(), focused)) return S_FALSE;
            while (::GetParent(focused) != Window()) focused = ::GetParent(focused);
            return PutChild(focus, IdOf(focused));
        });
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        SetEmpty(selection);
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind != Kind::Graphic) {
                const Answerer object = AnswererFor(c);
                return object ? object->accSelect(flags, SelfId()) : object.Failure();
            }
            if (flags != SELFLAG_TAKEFOCUS || !c.control->Focusable()) return DISP_E_MEMBERNOTFOUND;
            (*controls_)->Focus(c.control);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind != Kind::Graphic) {
                const Answerer object = AnswererFor(c);
                return object ? object->accLocation(left, top, width, height, SelfId()) : object.Failure();
            }
            RECT r = c.control->Place();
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
                if (direction == NAVDIR_FIRSTCHILD) return count ? PutChild(end, 1) : S_FALSE;
                if (direction == NAVDIR_LASTCHILD) return count ? PutChild(end, count) : S_FALSE;
                return Standard().accNavigate(direction, SelfId(), end);
            }
            if (c.kind == Kind::Invalid) return E_INVALIDARG;
            const LONG at = c.id;
            switch (direction) {
                case NAVDIR_NEXT:
                    return at < count ? PutChild(end, at + 1) : S_FALSE;
                case NAVDIR_PREVIOUS:
                    return at > 1 ? PutChild(end, at - 1) : S_FALSE;
                case NAVDIR_UP:
                case NAVDIR_DOWN:
                case NAVDIR_LEFT:
                case NAVDIR_RIGHT:
                    return c.kind == Kind::Graphic ? Beside(c.control, direction, end) : S_FALSE;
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
            HWND child = ::ChildWindowFromPointEx(Window(), at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
            if (child && child != Window()) return PutChild(id, IdOf(child));
            const std::vector<Control*> graphic = (*controls_)->Accessible();
            // Of graphic controls that overlap, the later in screen order lies on top.
            for (std::size_t i = graphic.size(); i-- > 0;) {
                const RECT r = graphic[i]->Place();
                if (::PtInRect(&r, at)) {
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
            if (c.kind != Kind::Graphic) {
                const Answerer object = AnswererFor(c);
                return object ? object->accDoDefaultAction(SelfId()) : object.Failure();
            }
            if (c.control->Accessible().defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
            // Done from the message loop: the caller waits for the answer.
            (*controls_)->PressLater(c.control);
            return S_OK;
        });
    }

private:
    enum class Kind { Self, Graphic, Window, Invalid };
    struct Child {
        Kind kind = Kind::Invalid;
        LONG id = CHILDID_SELF;
        Control* control = nullptr;  // Graphic
        HWND window = nullptr;       // Window
    };

    // The object that answers a question about the form itself (the system's
    // object) or about one of its child windows (its client object, see
    // above), asked of itself; none for anything else.
    class Answerer {
    public:
        Answerer(IAccessible* object, bool owned, HRESULT failure)
            : object_(object), owned_(owned), failure_(failure) {}
        ~Answerer() {
            if (owned_ && object_) object_->Release();
        }
        Answerer(const Answerer&) = delete;
        Answerer& operator=(const Answerer&) = delete;
        explicit operator bool() const { return object_ != nullptr; }
        IAccessible* operator->() const { return object_; }
        IAccessible& operator*() const { return *object_; }
        // The answer when there is no object.
        HRESULT Failure() const { return failure_; }

    private:
        IAccessible* object_;
        bool owned_;
        HRESULT failure_;
    };
    Answerer AnswererFor(const Child& c) const {
        if (c.kind == Kind::Self) return {&Standard(), false, E_FAIL};
        if (c.kind == Kind::Window) return {WindowObject(c.window, OBJID_CLIENT), true, E_FAIL};
        return {nullptr, false, E_INVALIDARG};
    }

    enum class Property { Name, DefaultAction, Value, Description, Help, KeyboardShortcut };
    static HRESULT AskText(IAccessible& object, Property property, BSTR* out) {
        switch (property) {
            case Property::Name:
                return object.get_accName(SelfId(), out);
            case Property::DefaultAction:
                return object.get_accDefaultAction(SelfId(), out);
            case Property::Value:
                return object.get_accValue(SelfId(), out);
            case Property::Description:
                return object.get_accDescription(SelfId(), out);
            case Property::Help:
                return object.get_accHelp(SelfId(), out);
            case Property::KeyboardShortcut:
                return object.get_accKeyboardShortcut(SelfId(), out);
        }
        return E_INVALIDARG;
    }
    // A graphic control has a name and may have a default action; no other text.
    static std::string GraphicText(const Control& control, Property property) {
        if (property == Property::Name) return control.Accessible().name;
        if (property == Property::DefaultAction) return control.Accessible().defaultAction;
        return {};
    }
    HRESULT Text(VARIANT id, BSTR* out, Property property) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answered([&] {
            const Child c = Resolve(id);
            if (c.kind == Kind::Graphic) return ToBstr(GraphicText(*c.control, property), out);
            const Answerer object = AnswererFor(c);
            return object ? AskText(*object, property, out) : object.Failure();
        });
    }

    LONG GraphicState(const Control& control) const {
        LONG bits = 0;
        if (!::IsWindowVisible(Window())) bits |= STATE_SYSTEM_INVISIBLE;
        if (!control.Focusable()) return bits | STATE_SYSTEM_READONLY;
        bits |= STATE_SYSTEM_FOCUSABLE;
        const ControlHost& controls = **controls_;
        if (&control == controls.Current() && controls.Focused()) bits |= STATE_SYSTEM_FOCUSED;
        return bits;
    }

    bool Alive() const { return *controls_ != nullptr; }

    // Every answer is made on the form's thread, whichever thread asks: the
    // form's data is that thread's alone.
    template <typename F>
    HRESULT Answered(F&& body) const {
        return Guarded([&] { return CallOnWindowThread(Window(), [&] { return Guarded(body); }); });
    }

    // The children in order: the graphic controls, then the child windows.
    struct Listing {
        std::vector<Control*> graphic;
        std::vector<HWND> windows;
        std::size_t size() const { return graphic.size() + windows.size(); }
    };
    Listing Listed() const {
        Listing listing;
        if (Alive()) listing.graphic = (*controls_)->Accessible();
        for (HWND w = ::GetWindow(Window(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) listing.windows.push_back(w);
        return listing;
    }

    Child ChildAt(LONG id) const {
        if (id == CHILDID_SELF) return {Kind::Self, id};
        if (id < 0 || !Alive()) return {};
        const Listing listing = Listed();
        const auto index = static_cast<std::size_t>(id - 1);
        if (index < listing.graphic.size()) return {Kind::Graphic, id, listing.graphic[index]};
        if (index < listing.size()) return {Kind::Window, id, nullptr, listing.windows[index - listing.graphic.size()]};
        return {};
    }
    Child Resolve(const VARIANT& v) const {
        const std::optional<LONG> id = ChildIdOf(v);
        return id ? ChildAt(*id) : Child{};
    }

    LONG IdOf(const Control* control) const {
        const long id = (*controls_)->AccessibleId(control);
        return id ? id : CHILDID_SELF;
    }
    LONG IdOf(HWND child) const {
        const Listing listing = Listed();
        for (std::size_t i = 0; i < listing.windows.size(); ++i)
            if (listing.windows[i] == child) return static_cast<LONG>(listing.graphic.size() + i + 1);
        return CHILDID_SELF;
    }

    // A child handed out: a graphic control by its id, a child window as its
    // window object (see above).
    HRESULT PutChild(VARIANT* v, LONG id) const {
        const Child c = ChildAt(id);
        if (c.kind != Kind::Window) {
            SetLong(v, id);
            return S_OK;
        }
        IAccessible* object = WindowObject(c.window);
        if (!object) return E_FAIL;
        v->vt = VT_DISPATCH;
        v->pdispVal = object;
        return S_OK;
    }

    // The graphic control an arrow key would go to.
    HRESULT Beside(Control* control, LONG direction, VARIANT* end) const {
        if (!control->Focusable()) return S_FALSE;
        const std::uint16_t key = direction == NAVDIR_UP     ? VK_UP
                                  : direction == NAVDIR_DOWN ? VK_DOWN
                                  : direction == NAVDIR_LEFT ? VK_LEFT
                                                             : VK_RIGHT;
        Control* next = (*controls_)->After(control, key);
        if (next == control) return S_FALSE;
        SetLong(end, IdOf(next));
        return S_OK;
    }

    std::shared_ptr<ControlHost*> controls_;
};

}  // namespace

FormAccessibility::FormAccessibility(ControlHost& controls)
    : controls_(std::make_shared<ControlHost*>(&controls)) {}

FormAccessibility::~FormAccessibility() { *controls_ = nullptr; }

LRESULT FormAccessibility::Answer(WPARAM wParam) {
    HWND window = (*controls_)->FormHandle();
    IAccessible* standard = StandardObject(window);
    if (!standard) return 0;
    auto* object = new (std::nothrow) FormClient(window, standard, controls_);
    if (!object) {
        standard->Release();
        return 0;
    }
    return HandOver(object, wParam);
}

}  // namespace zym
