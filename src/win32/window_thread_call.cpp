#include "win32/window_thread_call.h"

#include <optional>

#include "win32/scoped.h"

namespace zym {

namespace {

// The calls on their way, each under a ticket: a message from another
// process, whose lParam could point anywhere, runs nothing, and neither does
// one that comes after its sender stopped waiting. A call that began before
// its sender stopped waiting runs to its end, and its sender waits for it:
// the call fills the sender's outputs, and its result is the sender's.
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
                if (!e.ran) e.ran.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
                if (!e.ran || !::ResetEvent(e.ran.get())) return 0;
                e.ticket = ++lastTicket_;
                e.call = call;
                e.state = State::Waiting;
                return e.ticket;
            }
        return 0;
    }
    // Runs the call under its ticket, if it is still on its way, with the
    // table free for other calls meanwhile.
    LRESULT Run(WPARAM ticket, const WindowThreadCall* call) {
        {
            Locked locked(lock_);
            Entry* e = Find(ticket);
            if (!e || e->call != call || e->state != State::Waiting) return 0;
            e->state = State::Running;
        }
        HRESULT result = E_UNEXPECTED;
        try {
            result = (*call)();
        } catch (...) {
        }
        Locked locked(lock_);
        Entry* e = Find(ticket);  // its sender keeps it while it runs (Finish)
        e->state = State::Ran;
        e->result = result;
        ::SetEvent(e->ran.get());
        return result;
    }
    // The sender is done waiting for its message: the call's result when it
    // ran (waiting for its end when it is running), nothing when it did not;
    // it will not run any more.
    std::optional<HRESULT> Finish(WPARAM ticket) {
        Locked locked(lock_);
        Entry* e = Find(ticket);
        if (!e) return std::nullopt;
        while (e->state == State::Running) {
            ::LeaveCriticalSection(&lock_);
            ::WaitForSingleObject(e->ran.get(), INFINITE);
            ::EnterCriticalSection(&lock_);
        }
        const std::optional<HRESULT> result = e->state == State::Ran ? std::optional<HRESULT>(e->result) : std::nullopt;
        e->ticket = 0;
        e->call = nullptr;
        return result;
    }

private:
    enum class State { Waiting, Running, Ran };
    struct Entry {
        WPARAM ticket = 0;
        const WindowThreadCall* call = nullptr;
        State state = State::Waiting;
        HRESULT result = S_OK;
        ScopedHandle ran;  // set when the call has run; kept for the place's next call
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

HRESULT CallOnWindowThread(HWND window, const WindowThreadCall& call, UINT timeoutMs) {
    DWORD process = 0;
    const DWORD thread = ::GetWindowThreadProcessId(window, &process);
    if (thread == ::GetCurrentThreadId()) return call();
    if (thread == 0 || process != ::GetCurrentProcessId()) return CO_E_OBJNOTCONNECTED;
    const WPARAM ticket = Pending().Add(&call);
    if (ticket == 0) return RPC_E_SERVERCALL_RETRYLATER;
    DWORD_PTR answer = 0;
    const LRESULT sent = ::SendMessageTimeoutA(window, kWindowThreadCallMessage, ticket,
                                               reinterpret_cast<LPARAM>(&call), SMTO_NORMAL, timeoutMs, &answer);
    // Ran, even when the answer came too late: its outputs are filled.
    if (const std::optional<HRESULT> result = Pending().Finish(ticket)) return *result;
    // Not run: the thread did not take it in time, or the window does not run calls.
    return !sent && ::IsWindow(window) ? RPC_E_SERVERCALL_RETRYLATER : CO_E_OBJNOTCONNECTED;
}

LRESULT RunWindowThreadCall(WPARAM wParam, LPARAM lParam) {
    return Pending().Run(wParam, reinterpret_cast<const WindowThreadCall*>(lParam));
}

}  // namespace zym
