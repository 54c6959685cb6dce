/*
 * Answers a screen reader's request for a control with an object that gives the form's label as
 * the control's name and leaves the rest to the system's object.
 */
#include "classlib/named_client.h"

#include <optional>
#include <utility>

#include "classlib/standard_client.h"

namespace zym {

namespace {

using namespace msaa;

// A control's client object named by the label beside it.
class NamedClient final : public StandardClient {
public:
    NamedClient(HWND window, IAccessible* standard, std::string name)
        : StandardClient(window, standard), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
        const std::optional<LONG> child = ChildIdOf(id);
        // Only the control itself gets the label; a child, or an id that yields no value, is left
        // to the system's object.
        if (child == CHILDID_SELF) return Guarded([&] { return ToBstr(name_, name); });
        return StandardClient::get_accName(id, name);
    }

private:
    std::string name_;
};

}  // namespace

LRESULT AnswerNamedClient(HWND control, WPARAM wParam, const std::string& name) {
    IAccessible* standard = StandardObject(control);
    if (!standard) return 0;
    NamedClient* object = nullptr;
    try {
        object = new NamedClient(control, standard, name);
    } catch (...) {
        // Allocating the object or copying the name can throw before the object has taken over the
        // reference, so it is given back here.
        standard->Release();
        return 0;
    }
    return HandOver(object, wParam);
}

}  // namespace zym
