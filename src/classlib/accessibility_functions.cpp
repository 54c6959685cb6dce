#include "classlib/accessibility_functions.h"

#include "win32/system_library.h"

namespace zym {

namespace {

// The system's accessibility functions and the string allocator its clients
// free with.
struct SystemFunctions {
    LRESULT(WINAPI* resultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* createStandardObject)(HWND, LONG, REFIID, void**) = nullptr;
    HRESULT(WINAPI* objectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
    BSTR(WINAPI* allocString)(const OLECHAR*) = nullptr;
    bool Found() const { return resultFromObject && createStandardObject && objectFromWindow && allocString; }
};

SystemFunctions LoadFunctions() {
    SystemFunctions f;
    // Kept for the run: objects of theirs may be held by other processes.
    HMODULE oleacc = LoadSystemLibrary("oleacc.dll");
    HMODULE oleaut = LoadSystemLibrary("oleaut32.dll");
    HMODULE ole = LoadSystemLibrary("ole32.dll");
    if (!oleacc || !oleaut || !ole) return f;
    // The objects handed to other processes live in this thread's
    // apartment, whose calls its message loop serves. A thread that is in
    // the multithreaded apartment already (a DLL of another program's did
    // that) stays there: calls then come on COM's threads, and the form's
    // object carries them over to the form's thread itself (form_client.cpp).
    HRESULT(WINAPI * initialize)(LPVOID, DWORD) = nullptr;
    FindFunction(initialize, ole, "CoInitializeEx");
    if (!initialize) return f;
    const HRESULT initialized = initialize(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(initialized) && initialized != RPC_E_CHANGED_MODE) return f;
    FindFunction(f.resultFromObject, oleacc, "LresultFromObject");
    FindFunction(f.createStandardObject, oleacc, "CreateStdAccessibleObject");
    FindFunction(f.objectFromWindow, oleacc, "AccessibleObjectFromWindow");
    FindFunction(f.allocString, oleaut, "SysAllocString");
    return f;
}

// Looked up once, at the first need.
const SystemFunctions& Functions() {
    static const SystemFunctions functions = LoadFunctions();
    return functions;
}

}  // namespace

bool AsksForClient(LPARAM objectId) { return static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT; }

void NotifyFocus(HWND form, long childId) { ::NotifyWinEvent(EVENT_OBJECT_FOCUS, form, OBJID_CLIENT, childId); }

namespace msaa {

IAccessible* StandardObject(HWND window) {
    if (!Functions().Found()) return nullptr;
    void* object = nullptr;
    if (FAILED(Functions().createStandardObject(window, OBJID_CLIENT, kIAccessible, &object))) return nullptr;
    return static_cast<IAccessible*>(object);
}

IAccessible* WindowObject(HWND window, LONG objectId) {
    void* object = nullptr;
    if (FAILED(Functions().objectFromWindow(window, static_cast<DWORD>(objectId), kIAccessible, &object)))
        return nullptr;
    return static_cast<IAccessible*>(object);
}

LRESULT HandOver(IAccessible* object, WPARAM wParam) {
    const LRESULT result = Functions().resultFromObject(kIAccessible, wParam, object);
    object->Release();
    return result < 0 ? 0 : result;
}

std::wstring Widened(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

HRESULT ToBstr(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    const std::wstring wide = Widened(text);
    if (wide.empty()) return E_FAIL;
    *out = Functions().allocString(wide.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::optional<LONG> ChildIdOf(const VARIANT& id) {
    const VARIANT* v = &id;
    // A few references deep at most: a loop of them ends here too.
    for (int depth = 0; v->vt == (VT_BYREF | VT_VARIANT); ++depth) {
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

}  // namespace msaa
}  // namespace zym
