#include "win32/window_thread_call.h"

namespace zym {

namespace {

// Long enough for a busy thread, short enough that a screen reader whose
// call found the window's thread stuck goes on with another window.
constexpr UINT kAnswerTimeoutMs = 5000;

// The calls on their way, each under a ticket: a message from another
// process, whose lParam could point anywhere, runs nothing, and neither does
// one that comes after its sender stopped waiting.
class PendingCalls {
public:
    PendingCalls() { ::InitializeCriticalSection(&lock_); }
    ~PendingCalls() { ::DeleteCriticalSection(&lock_); }
    PendingCalls(const PendingCalls&) = delete;
    PendingCalls& operator=(const PendingCalls&) = delete;

    // 0 when all places are taken (a thread waits in each call: a handful at most).
    WPARAM Add(const WindowThreadCall* call) {
        Locked locked(lock_);
        for (Entry& e : entries_)
            if (!e.call) {
                e = {++lastTicket_, call};
                return e.ticket;
            }
        return 0;
    }
    // Waits while the call runs.
    void Remove(WPARAM ticket) {
        Locked locked(lock_);
        if (Entry* e = Find(ticket)) *e = {};
    }
    // Runs the call under its ticket, if it is still on its way.
    LRESULT Run(WPARAM ticket, const WindowThreadCall* call) {
        Locked locked(lock_);
        const Entry* e = Find(ticket);
        return e && e->call == call ? (*call)() : 0;
    }

private:
    struct Entry {
        WPARAM ticket = 0;
        const WindowThreadCall* call = nullptr;
    };
    class Locked {
    public:
        explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { ::EnterCriticalSection(&lock_); }
        ~Locked() { ::LeaveCriticalSection(&lock_); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        CRITICAL_SECTION& lock_;
    };
    Entry* Find(WPARAM ticket) {
        for (Entry& e : entries_)
            if (e.call && e.ticket == ticket) return &e;
        return nullptr;
    }

    CRITICAL_SECTION lock_;
    WPARAM lastTicket_ = 0;
    Entry entries_[64];
};

PendingCalls& Pending() {
    static PendingCalls calls;
    return calls;
}

}  // namespace

HRESULT CallOnWindowThread(HWND window, const WindowThreadCall& call) {
    DWORD process = 0;
    const DWORD thread = ::GetWindowThreadProcessId(window, &process);
    if (thread == ::GetCurrentThreadId()) return call();
    if (thread == 0 || process != ::GetCurrentProcessId()) return CO_E_OBJNOTCONNECTED;
    const WPARAM ticket = Pending().Add(&call);
    if (ticket == 0) return RPC_E_SERVERCALL_RETRYLATER;
    DWORD_PTR result = 0;
    const LRESULT sent = ::SendMessageTimeoutA(window, kWindowThreadCallMessage, ticket,
                                               reinterpret_cast<LPARAM>(&call), SMTO_NORMAL, kAnswerTimeoutMs, &result);
    Pending().Remove(ticket);
    if (!sent) return ::IsWindow(window) ? RPC_E_SERVERCALL_RETRYLATER : CO_E_OBJNOTCONNECTED;
    return static_cast<HRESULT>(result);
}

LRESULT RunWindowThreadCall(WPARAM wParam, LPARAM lParam) {
    return Pending().Run(wParam, reinterpret_cast<const WindowThreadCall*>(lParam));
}

}  // namespace zym
