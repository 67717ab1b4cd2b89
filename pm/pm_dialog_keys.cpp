#include "pm/pm_dialog_keys.h"

#include "pm/pm_viewinput.h"
#include "pm/pm_viewwin.h"

namespace {

// For a window manager that never hands the keyboard back to the frame.
constexpr guint kHandBackMs = 1000;
constexpr const char *kKeysKey = "wib-dialog-keys";

struct DialogKeys {
    GtkWidget *Dialog = nullptr;
    GtkWindow *Parent = nullptr; // outlives the dialog, which is destroyed with it
    bool Ended = false;
    gulong ParentActive = 0;
    guint HandBack = 0;
};

void DeleteKeys(gpointer data) {
    delete static_cast<DialogKeys *>(data);
}

// The view that has the keyboard in a frame's window; none for a window that is no frame.
ViewWindow *FocusedViewOf(GtkWidget *window) {
    if (!GTK_IS_WINDOW(window)) return nullptr;
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
    return focus ? static_cast<ViewWindow *>(g_object_get_data(G_OBJECT(focus), "wib-view")) : nullptr;
}

// The key as if the frame's window had got it: its menus and accelerators, then its view. GTK
// drops a key press whose window is no longer shown, so the copy names the frame's window.
void GiveToFrame(GtkWindow *frame, GdkEventKey *event) {
    GdkWindow *target = gtk_widget_get_window(GTK_WIDGET(frame));
    if (!target) return;
    GdkEvent *copy = gdk_event_copy(reinterpret_cast<GdkEvent *>(event));
    if (copy->key.window) g_object_unref(copy->key.window);
    copy->key.window = GDK_WINDOW(g_object_ref(target));
    gtk_widget_event(GTK_WIDGET(frame), copy);
    gdk_event_free(copy);
}

gboolean OnDialogKey(GtkWidget *dialog, GdkEventKey *event, gpointer data) {
    auto *k = static_cast<DialogKeys *>(data);
    if (k->Ended) {
        if (k->Parent) GiveToFrame(k->Parent, event);
        return TRUE;
    }
    // A key typed in another window reaches the dialog through its grab.
    GtkWidget *source = gtk_get_event_widget(reinterpret_cast<GdkEvent *>(event));
    GtkWidget *from = source ? gtk_widget_get_toplevel(source) : nullptr;
    if (!from || from == dialog) return FALSE;
    bool ownFrame = from == GTK_WIDGET(k->Parent);
    ViewWindow *view = ownFrame ? nullptr : FocusedViewOf(from);
    if (!ownFrame && !view) return FALSE; // the dialog's own pop-ups
    if (event->type == GDK_KEY_PRESS) gtk_window_present_with_time(GTK_WINDOW(dialog), event->time);
    if (ownFrame) return FALSE;
    ViewKeyEvent(view, event);
    return TRUE;
}

// A button pressed from the keyboard answers only when it sees the key come up, and that key goes
// to the dialog's focus widget instead: it answered a quarter of a second late, and what was typed
// meanwhile went into the dialog. It answers at once, as if it had seen the key come up.
void OnButtonActivate(GtkWidget *button, gpointer) {
    GdkWindow *window = gtk_widget_get_window(button);
    if (!window) return;
    GdkEvent *up = gdk_event_new(GDK_KEY_RELEASE);
    up->key.window = GDK_WINDOW(g_object_ref(window));
    up->key.send_event = TRUE;
    up->key.time = gtk_get_current_event_time();
    up->key.keyval = GDK_KEY_Return;
    if (GdkDevice *device = gtk_get_current_event_device()) gdk_event_set_device(up, device);
    gtk_widget_event(button, up);
    gdk_event_free(up);
}

void AnswerAtOnce(GtkWidget *widget, gpointer) {
    if (GTK_IS_BUTTON(widget))
        g_signal_connect_after(widget, "activate", G_CALLBACK(OnButtonActivate), nullptr);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), AnswerAtOnce, nullptr);
}

void OnParentActive(GObject *, GParamSpec *, gpointer data) {
    auto *k = static_cast<DialogKeys *>(data);
    if (k->Parent && gtk_window_is_active(k->Parent)) gtk_widget_destroy(k->Dialog);
}

gboolean OnHandBackOver(gpointer data) {
    auto *k = static_cast<DialogKeys *>(data);
    k->HandBack = 0;
    gtk_widget_destroy(k->Dialog);
    return G_SOURCE_REMOVE;
}

void OnDialogDestroy(GtkWidget *, gpointer data) {
    auto *k = static_cast<DialogKeys *>(data);
    if (k->HandBack) g_source_remove(k->HandBack);
    k->HandBack = 0;
    if (k->ParentActive) g_signal_handler_disconnect(k->Parent, k->ParentActive);
    k->ParentActive = 0;
    k->Parent = nullptr;
}

} // namespace

void RouteDialogKeys(GtkWidget *dialog, GtkWindow *parent) {
    auto *k = new DialogKeys();
    k->Dialog = dialog;
    k->Parent = parent;
    g_object_set_data_full(G_OBJECT(dialog), kKeysKey, k, DeleteKeys);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(OnDialogKey), k);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(OnDialogKey), k);
    g_signal_connect(dialog, "destroy", G_CALLBACK(OnDialogDestroy), k);
    AnswerAtOnce(dialog, nullptr);
}

void FinishDialog(GtkWidget *dialog) {
    auto *k = static_cast<DialogKeys *>(g_object_get_data(G_OBJECT(dialog), kKeysKey));
    // A frame that has the keyboard already gets every later key itself.
    if (!k || !k->Parent || gtk_window_is_active(k->Parent)) {
        gtk_widget_destroy(dialog);
        return;
    }
    k->Ended = true;
    gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
    k->ParentActive = g_signal_connect(k->Parent, "notify::is-active", G_CALLBACK(OnParentActive), k);
    k->HandBack = g_timeout_add(kHandBackMs, OnHandBackOver, k);
    gtk_window_present(k->Parent);
}
