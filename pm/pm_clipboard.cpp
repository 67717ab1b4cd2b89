// The system clipboard (the CLIPBOARD selection) through GTK on the window thread; the editor
// thread asks and waits. The editor's bytes are offered as UTF-8 that shows them as the view
// does; text that other programs offer comes in as its bytes, and the editor's own text comes
// back as the bytes it was. A mouse selection is offered as the PRIMARY selection, owned by the
// window thread until the editor gives it up or another program selects.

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

void Answer(std::shared_ptr<ReadRequest> *slot, bool got, std::string text) {
    ReadRequest &r = **slot;
    {
        std::lock_guard<std::mutex> lock(r.Mutex);
        r.Answered = true;
        r.Got = got;
        r.Text = std::move(text);
    }
    r.Done.notify_one();
    delete slot;
}

// The last way: whatever text form the owner has, as GTK converts it.
void OnText(GtkClipboard *, const gchar *text, gpointer data) {
    Answer(static_cast<std::shared_ptr<ReadRequest> *>(data), text != nullptr, text ? text : "");
}

// Text that is not UTF-8 (Latin-1 offered as STRING, say) comes in as its bytes.
void OnString(GtkClipboard *clipboard, GtkSelectionData *data, gpointer slot) {
    int length = gtk_selection_data_get_length(data);
    if (length < 0) {
        gtk_clipboard_request_text(clipboard, OnText, slot);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(gtk_selection_data_get_data(data));
    Answer(static_cast<std::shared_ptr<ReadRequest> *>(slot), true, std::string(bytes, std::size_t(length)));
}

// UTF8_STRING is asked for itself rather than through GTK's text request, which gives nothing
// at all (and a warning) for bytes that are not UTF-8.
void OnUtf8(GtkClipboard *clipboard, GtkSelectionData *data, gpointer slot) {
    int length = gtk_selection_data_get_length(data);
    const auto *bytes = reinterpret_cast<const char *>(gtk_selection_data_get_data(data));
    if (length < 0 || (length > 0 && !g_utf8_validate(bytes, length, nullptr))) {
        gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string("STRING"), OnString, slot);
        return;
    }
    Answer(static_cast<std::shared_ptr<ReadRequest> *>(slot), true,
           length > 0 ? std::string(bytes, std::size_t(length)) : std::string());
}

} // namespace

int ReadClipboardText(std::string &out) {
    out.clear();
    auto request = std::make_shared<ReadRequest>();
    bool asked = RunOnWindowThread([&] {
        gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                                       gdk_atom_intern_static_string("UTF8_STRING"), OnUtf8,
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
        // GTK marks the text as one a clipboard manager may keep, and offers it to the manager
        // when its loop ends, so that it outlives the program.
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), offered.data(),
                               int(offered.size()));
    });
    return 0;
}

namespace {

// The text PRIMARY offers while this program owns it; window thread only.
std::string *HeldPrimary = nullptr;

void GivePrimary(GtkClipboard *, GtkSelectionData *data, guint, gpointer text) {
    const auto *offered = static_cast<const std::string *>(text);
    gtk_selection_data_set_text(data, offered->data(), int(offered->size()));
}

// Called when another owner takes PRIMARY, when it is cleared, and when a new text replaces this one.
void DropPrimary(GtkClipboard *, gpointer text) {
    auto *offered = static_cast<std::string *>(text);
    if (offered == HeldPrimary) HeldPrimary = nullptr;
    delete offered;
}

} // namespace

int WritePrimaryText(const std::string &text) {
    auto *offered = new std::string(DisplayUtf8(text));
    // Without a display the text is left: a call cut short there may have handed it to GTK.
    bool ran = RunOnWindowThread([offered] {
        GtkTargetList *list = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_text_targets(list, 0);
        int count = 0;
        GtkTargetEntry *targets = gtk_target_table_new_from_list(list, &count);
        gtk_target_list_unref(list);
        if (gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_PRIMARY), targets, guint(count),
                                        GivePrimary, DropPrimary, offered))
            HeldPrimary = offered;
        else
            delete offered;
        gtk_target_table_free(targets, count);
    });
    return ran ? 0 : -1;
}

void ReleasePrimaryText() {
    RunOnWindowThread([] {
        // Only a text of ours is cleared: another program's selection, or a dialog's, stays.
        if (HeldPrimary) gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_PRIMARY));
    });
}
