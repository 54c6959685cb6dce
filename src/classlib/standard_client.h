/*
 * Holds one reference to the system's object and forwards the IAccessible methods to it, so a
 * subclass overrides just the questions it answers differently. Identity, lifetime and the window
 * handle are handled here: QueryInterface gives out this object, and the last Release deletes it,
 * which in turn releases the system's object. The IDispatch calls are refused, not forwarded.
 */
#pragma once
// What screen readers read, second piece: the base of our client objects. It
// stands in front of the system's object for a window's client area
// (CreateStdAccessibleObject) and passes every question on to it; the named
// control (named_client.*) and the form (form_client.*) answer some of them
// themselves.

#include <windows.h>

#include <oleacc.h>

#include "classlib/accessibility_functions.h"

namespace zym::msaa {

// The system's object for a window's client area, with everything passed
// on to it; a subclass answers some of it itself.
class StandardClient : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to the standard object without adding one. The pointer
    // must not be null: the forwarding methods and the destructor use it unchecked.
    StandardClient(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}
    // Virtual, because Release deletes through this base and a subclass has members of its own to
    // destroy.
    virtual ~StandardClient() { standard_->Release(); }
    // A copy would release the same reference a second time.
    StandardClient(const StandardClient&) = delete;
    StandardClient& operator=(const StandardClient&) = delete;

    // Both bases derive from IUnknown, so the casts choose which one the caller gets. IUnknown is
    // always given as the IAccessible side, since COM clients compare that pointer to tell whether
    // two interfaces belong to one object. Other interfaces are refused and not sought in the
    // system's object, where they would lead the caller past the answers given here.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == kIUnknown || iid == kIDispatch || iid == kIAccessible) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == kIOleWindow) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    // Interlocked, so that calls from different threads do not lose a count. Both interfaces share
    // this one counter.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        // The count comes from the local copy, because the object may already be deleted.
        return static_cast<ULONG>(left);
    }

    // IDispatch: no type information; clients call the methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        // Cleared even though the call fails, so that the caller is not left with a stray pointer.
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow: the window, for WindowFromAccessibleObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        // The handle is lent: the object neither owns the window nor checks that it still exists.
        if (!window) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    // A child comes back as the system's object gives it, not wrapped in a StandardClient; an
    // override here does not reach into the children's own objects.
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
    // The id comes second here, between the two results, unlike in the methods around it.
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
    // The answer is the system's, so a subclass that adds children of its own must override this
    // together with the child count, get_accChild and accNavigate to stay consistent.
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* id) override {
        return standard_->accHitTest(x, y, id);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override { return standard_->accDoDefaultAction(id); }
    // Sets the name in the system's object; a subclass that answers get_accName from its own data
    // goes on giving that.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT id, BSTR name) override { return standard_->put_accName(id, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR value) override {
        return standard_->put_accValue(id, value);
    }

protected:
    HWND Window() const { return window_; }
    // For a subclass to ask the system's object directly. The reference is borrowed and must not
    // be released.
    IAccessible& Standard() const { return *standard_; }

private:
    // Starts at 1 for whoever creates the object: a Release with no AddRef before it deletes the
    // object.
    LONG references_ = 1;
    HWND window_;
    // Owned: the one reference taken over at construction, given back in the destructor.
    IAccessible* standard_;
};

}  // namespace zym::msaa
