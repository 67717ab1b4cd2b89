#include "pm/pm_queue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <glib.h>
#include <mutex>
#include <poll.h>
#include <thread>

#include "platform/loop_wake.h"

namespace {

std::thread::id WindowThreadId;
std::atomic<bool> EditorWaiting{false};

struct EditorQueue {
    std::mutex Mutex;
    std::deque<PmMessage> Messages;
};

EditorQueue &Queue() {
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

struct WindowCall {
    const std::function<void()> *Fn = nullptr;
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
};

gboolean RunWindowCall(gpointer data) {
    auto *call = static_cast<WindowCall *>(data);
    (*call->Fn)();
    std::lock_guard<std::mutex> lock(call->Mutex);
    call->Finished = true;
    call->Done.notify_one();
    return G_SOURCE_REMOVE;
}

} // namespace

void NoteWindowThread() {
    WindowThreadId = std::this_thread::get_id();
}

bool OnWindowThread() {
    return std::this_thread::get_id() == WindowThreadId;
}

void PostToEditor(PmMessage message) {
    EditorQueue &q = Queue();
    {
        std::lock_guard<std::mutex> lock(q.Mutex);
        q.Messages.push_back(std::move(message));
    }
    LoopWake();
}

bool TakeEditorMessage(PmMessage &message, int waitMs) {
    // Drained before the queue is looked at, so a wake-up that comes after the look stays.
    LoopWakeDrain();
    if (TakeQueued(message)) return true;
    if (waitMs == 0) return false;
    pollfd fd{LoopWakeFd(), POLLIN, 0};
    if (fd.fd < 0) return false;
    poll(&fd, 1, waitMs);
    LoopWakeDrain();
    return TakeQueued(message);
}

void ClearEditorQueue() {
    EditorQueue &q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Messages.clear();
}

void RunOnWindowThread(const std::function<void()> &fn) {
    if (OnWindowThread()) {
        fn();
        return;
    }
    WindowCall call;
    call.Fn = &fn;
    // Always queued: invoking could run fn here when the loop does not hold its context.
    EditorWaiting = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, RunWindowCall, &call, nullptr);
    std::unique_lock<std::mutex> lock(call.Mutex);
    call.Done.wait(lock, [&] { return call.Finished; });
    EditorWaiting = false;
}

bool EditorWaitsOnWindow() {
    return EditorWaiting;
}
