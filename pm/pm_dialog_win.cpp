/*
 * Builds the dialogs' shared parts. On the editor thread it finds the parent window and reads an
 * input history. On the window thread it makes a history combo whose entry is held to a byte limit
 * and maps shown UTF-8 back to the original bytes, then places, runs and saves the position of a
 * modal dialog. PrepareDialog comes before RunPlacedDialog, and EntryText must be read before
 * FinishDialog destroys the combo.
 */
#include "pm/pm_dialog_win.h"

#include <cstring>
#include <map>

#include "platform/exit_signals.h"
#include "pm/pm_dialog_keys.h"
#include "pm/pm_framewin.h"
#include "pm/pm_peer.h"
#include "pm/pm_position.h"
#include "pm/pm_screen.h"
#include "pm/pm_text.h"
#include "views/c_history.h"

namespace {

// While a dialog runs, a pending exit signal is noticed within this many milliseconds.
constexpr guint kExitSignalLookMs = 100;

// An exit signal must not wait for the user: the dialog is answered as its close button answers
// it, the command takes that as a cancel, and the editor thread ends between two commands.
gboolean AnswerOnExitSignal(gpointer dialog) {
    if (ExitSignalPending()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    // The source keeps polling until RunPlacedDialog removes it after gtk_dialog_run returns.
    return G_SOURCE_CONTINUE;
}

// Every text that reaches the entry, typed, pasted or set, is cut to whole characters that fit.
void OnInsertText(GtkEditable *editable, gchar *text, gint length, gint *position, gpointer data) {
    // The limit arrives as the handler's data, set by HistoryCombo.
    std::size_t maxBytes = std::size_t(GPOINTER_TO_INT(data));
    std::size_t have = std::strlen(gtk_entry_get_text(GTK_ENTRY(editable)));
    std::string_view added(text, length < 0 ? std::strlen(text) : std::size_t(length));
    if (have + added.size() <= maxBytes) return;
    // For example, with 250 bytes held, a limit of 255 and a 10-byte paste, only the leading
    // characters that fit in 5 bytes are kept.
    std::string_view head = Utf8Head(added, have < maxBytes ? maxBytes - have : 0);
    // The original insert is stopped, and the cut text is inserted in its place below.
    g_signal_stop_emission_by_name(editable, "insert-text");
    if (head.empty()) {
        gtk_widget_error_bell(GTK_WIDGET(editable));
        return;
    }
    // The head is a view into GTK's buffer, so it is copied to get a terminated string.
    std::string kept(head);
    // The handler is blocked so the nested insert is not caught and cut a second time.
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(OnInsertText), data);
    gtk_editable_insert_text(editable, kept.c_str(), int(kept.size()), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(OnInsertText), data);
}

constexpr const char *kOfferedKey = "wib-offered";

void DeleteOffered(gpointer data) {
    delete static_cast<std::map<std::string, std::string> *>(data);
}

} // namespace

GtkWindow *DialogParent(GView *view) {
    GFrame *frame = view && view->Parent ? view->Parent : frames;
    FrameWindow *fw = frame && frame->Peer ? frame->Peer->Window : nullptr;
    return fw ? GTK_WINDOW(fw->Window) : nullptr;
}

std::vector<std::string> HistoryEntries(int historyId, int maxBytes) {
    std::vector<std::string> entries;
    // The extra byte holds the terminator, so GetInputHistory can return up to maxBytes. An index
    // it does not fill is skipped.
    std::vector<char> buf(std::size_t(maxBytes) + 1);
    int n = CountInputHistory(historyId);
    for (int i = 1; i <= n; i++)
        if (GetInputHistory(historyId, buf.data(), int(buf.size()), i)) entries.emplace_back(buf.data());
    return entries;
}

GtkWidget *HistoryCombo(const std::vector<std::string> &entries, const std::string &text, int maxBytes) {
    GtkWidget *combo = gtk_combo_box_text_new_with_entry();
    // A text offered as it was shown comes back as the bytes it was, not as the UTF-8 of its glyphs.
    auto *offered = new std::map<std::string, std::string>();
    g_object_set_data_full(G_OBJECT(combo), kOfferedKey, offered, DeleteOffered);
    (*offered)[DisplayUtf8(text)] = text;
    for (const std::string &e : entries) {
        std::string shown = DisplayUtf8(e);
        offered->emplace(shown, e);
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), shown.c_str());
    }
    GtkEntry *entry = ComboEntry(combo);
    // The handler is connected before the entry's text is set, so the start text is cut to the
    // limit too.
    g_signal_connect(entry, "insert-text", G_CALLBACK(OnInsertText), GINT_TO_POINTER(maxBytes));
    gtk_entry_set_text(entry, DisplayUtf8(text).c_str());
    gtk_entry_set_activates_default(entry, TRUE);
    gtk_entry_set_width_chars(entry, 40);
    return combo;
}

GtkEntry *ComboEntry(GtkWidget *combo) {
    return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
}

std::string EntryText(GtkWidget *combo) {
    std::string text = gtk_entry_get_text(ComboEntry(combo));
    auto *offered =
        static_cast<std::map<std::string, std::string> *>(g_object_get_data(G_OBJECT(combo), kOfferedKey));
    if (offered) {
        auto found = offered->find(text);
        // Only text that exactly matches a shown text maps back to its bytes. Anything edited
        // comes back as the UTF-8 in the entry.
        if (found != offered->end()) return found->second;
    }
    return text;
}

void PrepareDialog(GtkWidget *dialog, GtkWindow *parent, const std::string &file, const std::string &key) {
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    RouteDialogKeys(dialog, parent);
    FramePosition saved;
    // With no saved position, or no usable screen work area, GTK's default placement stands.
    if (!ReadFramePosition(file, key, saved) || ScreenWorkArea().width <= 0) return;
    // GTK_WIN_POS_NONE stops GTK from moving the dialog away from the restored spot.
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_NONE);
    MoveOntoScreen(GTK_WINDOW(dialog), saved);
}

int RunPlacedDialog(GtkWidget *dialog, const std::string &file, const std::string &key) {
    // The timeout fires inside the nested loop that gtk_dialog_run runs.
    guint look = g_timeout_add(kExitSignalLookMs, AnswerOnExitSignal, dialog);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    g_source_remove(look);
    FramePosition pos;
    // The position is read while the dialog is still shown, before FinishDialog removes it.
    gtk_window_get_position(GTK_WINDOW(dialog), &pos.X, &pos.Y);
    gtk_window_get_size(GTK_WINDOW(dialog), &pos.Width, &pos.Height);
    WriteFramePosition(file, key, pos);
    return response;
}
