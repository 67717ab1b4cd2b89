/*
 * Two channels between the threads. The window thread appends messages to a mutex-guarded deque
 * that the editor thread drains, waking it through the loop's wake-up pipe. The editor thread's
 * synchronous calls go the other way: the function is queued as a GLib idle source and the editor
 * thread sleeps on a condition variable until the window thread has run it or AbandonWindowCalls
 * has given up on calls. NoteWindowThread must run before OnWindowThread can answer true.
 */
#include "pm/pm_queue.h"

#include <condition_variable>
#include <deque>
#include <glib.h>
#include <mutex>
#include <poll.h>
#include <thread>

#include "platform/loop_wake.h"

namespace {

// A default-constructed id matches no thread until NoteWindowThread sets it.
std::thread::id WindowThreadId;

struct EditorQueue {
    std::mutex Mutex;
    std::deque<PmMessage> Messages;
};

EditorQueue &Queue() {
    // A function-local static, made on first use whatever the order of static initialisation.
    static EditorQueue queue;
    return queue;
}

bool TakeQueued(PmMessage &message) {
    EditorQueue &q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    if (q.Messages.empty()) return false;
    message = std::move(q.Messages.front());
    q.Messages.pop_front();
    return true;
}

// The editor thread's one call at a time, and whether the window thread still runs calls.
struct WindowCalls {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Gone = false;
};

WindowCalls &Calls() {
    static WindowCalls calls;
    return calls;
}

struct WindowCall {
    // Points at the caller's function, which stays alive because the caller waits until Finished
    // or Gone.
    const std::function<void()> *Fn = nullptr;
    bool Finished = false; // under the calls' mutex
};

gboolean RunWindowCall(gpointer data) {
    auto *call = static_cast<WindowCall *>(data);
    (*call->Fn)();
    WindowCalls &c = Calls();
    std::lock_guard<std::mutex> lock(c.Mutex);
    // Set under the mutex the waiter checks, so the notification cannot slip between its check and
    // its wait.
    call->Finished = true;
    c.Done.notify_all();
    return G_SOURCE_REMOVE;
}

} // namespace

void NoteWindowThread() {
    WindowThreadId = std::this_thread::get_id();
}

bool OnWindowThread() {
    return std::this_thread::get_id() == WindowThreadId;
}

void PostFrameCommand(int frameId, int command) {
    PmMessage m;
    m.What = PmKind::Command;
    m.Target = frameId;
    m.Command = command;
    PostToEditor(std::move(m));
}

void PostToEditor(PmMessage message) {
    EditorQueue &q = Queue();
    {
        std::lock_guard<std::mutex> lock(q.Mutex);
        q.Messages.push_back(std::move(message));
    }
    // Woken after the lock is released, so the woken editor can take the message at once.
    LoopWake();
}

bool TakeEditorMessage(PmMessage &message, int waitMs) {
    // Drained before the queue is looked at, so a wake-up that comes after the look stays.
    LoopWakeDrain();
    if (TakeQueued(message)) return true;
    if (waitMs == 0) return false;
    pollfd fd{LoopWakeFd(), POLLIN, 0};
    // Without a wake-up descriptor there is nothing to wait on, so it returns empty-handed.
    if (fd.fd < 0) return false;
    // The poll result is ignored; the second look at the queue decides.
    poll(&fd, 1, waitMs);
    LoopWakeDrain();
    return TakeQueued(message);
}

void ClearEditorQueue() {
    EditorQueue &q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Messages.clear();
}

bool RunOnWindowThread(const std::function<void()> &fn) {
    if (OnWindowThread()) {
        fn();
        return true;
    }
    WindowCalls &c = Calls();
    WindowCall call;
    call.Fn = &fn;
    std::unique_lock<std::mutex> lock(c.Mutex);
    // Gone is read under the same lock AbandonWindowCalls sets it with, so no call is queued after
    // the abandonment is seen.
    if (c.Gone) return false;
    // Always queued: invoking could run fn here when the loop does not hold its context.
    g_idle_add_full(G_PRIORITY_DEFAULT, RunWindowCall, &call, nullptr);
    c.Done.wait(lock, [&] { return call.Finished || c.Gone; });
    // False when woken by AbandonWindowCalls before the call ran.
    return call.Finished;
}

void AbandonWindowCalls() {
    WindowCalls &c = Calls();
    std::lock_guard<std::mutex> lock(c.Mutex);
    c.Gone = true;
    c.Done.notify_all();
}
