// The system clipboard (the CLIPBOARD selection) through GTK on the window thread; the editor
// thread asks and waits. The editor's bytes are offered as UTF-8 that shows them as the view
// does; text that other programs offer comes in as its bytes, and the editor's own text comes
// back as the bytes it was.

#include <chrono>
#include <condition_variable>
#include <gtk/gtk.h>
#include <memory>
#include <mutex>
#include <string>

#include "pm/pm_queue.h"
#include "pm/pm_text.h"
#include "views/gui.h"

namespace {

// An owner that does not answer within this long counts as a clipboard that could not be read.
constexpr auto kReadTimeout = std::chrono::seconds(2);

struct ReadRequest {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Answered = false;
    bool Got = false;
    std::string Text;
};

// What the editor put on the clipboard last: its bytes and the UTF-8 they were offered as.
struct OwnText {
    std::string Bytes, Offered;
};

OwnText &Own() {
    static OwnText own;
    return own;
}

// The request outlives a reader that gave up waiting.
void OnText(GtkClipboard *, const gchar *text, gpointer data) {
    auto *slot = static_cast<std::shared_ptr<ReadRequest> *>(data);
    ReadRequest &r = **slot;
    {
        std::lock_guard<std::mutex> lock(r.Mutex);
        r.Answered = true;
        r.Got = text != nullptr;
        if (text) r.Text = text;
    }
    r.Done.notify_one();
    delete slot;
}

} // namespace

int ReadClipboardText(std::string &out) {
    out.clear();
    auto request = std::make_shared<ReadRequest>();
    bool asked = RunOnWindowThread([&] {
        gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), OnText,
                                   new std::shared_ptr<ReadRequest>(request));
    });
    if (!asked) return -1;
    std::unique_lock<std::mutex> lock(request->Mutex);
    if (!request->Done.wait_for(lock, kReadTimeout, [&] { return request->Answered; })) return -1;
    // No owner, no text among its forms, or a conversion that failed.
    if (!request->Got) return -1;
    out = request->Text == Own().Offered ? Own().Bytes : std::move(request->Text);
    return 0;
}

int WriteClipboardText(const std::string &text) {
    OwnText &own = Own();
    own.Bytes = text;
    own.Offered = DisplayUtf8(text);
    const std::string &offered = own.Offered;
    RunOnWindowThread([&] {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), offered.data(),
                               int(offered.size()));
    });
    return 0;
}
