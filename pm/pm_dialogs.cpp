// The choice box and the prompt dialog. The editor thread gathers what the dialog shows, runs it
// on the window thread and waits; the window thread keeps drawing meanwhile.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/e_check.h"
#include "editor/e_format.h"
#include "pm/pm_dialog_keys.h"
#include "pm/pm_dialog_model.h"
#include "pm/pm_dialog_win.h"
#include "pm/pm_menu_model.h"
#include "pm/pm_position.h"
#include "pm/pm_queue.h"
#include "pm/pm_text.h"
#include "views/c_history.h"
#include "views/gui.h"

namespace {

constexpr const char *kCheckUnit = "g_pm";

} // namespace

// args holds count label strings, then a format string and its arguments. A null label becomes an
// empty one.
int DialogChoice(GView *view, const char *title, int count, va_list args, int flags) {
    std::vector<std::string> labels;
    for (int i = 0; i < count; i++) {
        const char *label = va_arg(args, const char *);
        labels.push_back(label ? label : "");
    }
    const char *fmt = va_arg(args, const char *);
    // FormatV uses up the rest of args, after the labels and the format string.
    std::string message = FormatV(fmt, args);
    std::string heading = title ? title : "";
    // The parent and the positions file are looked up here because they belong to the editor
    // thread, before control passes to the window thread.
    GtkWindow *parent = DialogParent(view);
    std::string file = PositionsFile(), key = ChoicePositionKey(heading);
    // If the lambda never runs, this response stands, and ChoiceAnswer turns it into the last
    // button.
    int response = GTK_RESPONSE_DELETE_EVENT;
    // The lambda captures the locals by reference, which holds only because the editor thread
    // waits until it has run.
    RunOnWindowThread([&] {
        GtkWidget *box = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(box), DisplayUtf8(heading).c_str());
        gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
        for (int i = 0; i < count; i++)
            gtk_dialog_add_button(GTK_DIALOG(box), DisplayUtf8(MnemonicLabel(labels[std::size_t(i)])).c_str(),
                                  i);
        // Enter picks the first button.
        if (count > 0) gtk_dialog_set_default_response(GTK_DIALOG(box), 0);
        GtkWidget *text = gtk_label_new(DisplayUtf8(message).c_str());
        gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(text), 60);
        gtk_label_set_xalign(GTK_LABEL(text), 0);
        gtk_widget_set_margin_start(text, 12);
        gtk_widget_set_margin_end(text, 12);
        gtk_widget_set_margin_top(text, 12);
        gtk_widget_set_margin_bottom(text, 12);
        gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), text, TRUE, TRUE, 0);
        PrepareDialog(box, parent, file, key);
        gtk_widget_show_all(box);
        if (flags & 0x0C) gtk_widget_error_bell(box);
        response = RunPlacedDialog(box, file, key);
        // FinishDialog is used instead of destroying the box, so keys typed meanwhile reach the
        // frame.
        FinishDialog(box);
    });
    return ChoiceAnswer(response, count);
}

int DialogPrompt(GView *view, const char *prompt, int bufLen, char *buffer, int historyId) {
    // buffer must hold a terminated string, because its contents become the prompt's start text.
    E_CHECK_TEXT(bufLen > 0, "BufLen > 0");
    int maxBytes = PromptMaxBytes(bufLen);
    // The history is read on the editor thread, each entry cut to the bytes the buffer allows.
    std::vector<std::string> entries = HistoryEntries(historyId, maxBytes);
    std::string heading = prompt ? prompt : "", start = buffer, typed;
    GtkWindow *parent = DialogParent(view);
    std::string file = PositionsFile();
    int response = GTK_RESPONSE_CANCEL;
    RunOnWindowThread([&] {
        GtkWidget *dialog =
            gtk_dialog_new_with_buttons(DisplayUtf8(heading).c_str(), nullptr, GtkDialogFlags(0), "_OK",
                                        GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        GtkWidget *area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
        gtk_container_set_border_width(GTK_CONTAINER(area), 8);
        GtkWidget *label = gtk_label_new(DisplayUtf8(heading).c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        GtkWidget *combo = HistoryCombo(entries, start, maxBytes);
        gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 4);
        gtk_box_pack_start(GTK_BOX(area), combo, FALSE, FALSE, 4);
        // Every prompt shares the one saved position, stored under "PromptDlg".
        PrepareDialog(dialog, parent, file, "PromptDlg");
        gtk_widget_show_all(dialog);
        response = RunPlacedDialog(dialog, file, "PromptDlg");
        // The entry is read before FinishDialog, because the combo goes with the dialog.
        typed = EntryText(combo);
        FinishDialog(dialog);
    });
    // Cancel, the close button and an exit signal all give 0 and leave buffer as it was.
    if (response != GTK_RESPONSE_OK) return 0;
    // For example, with bufLen 8, at most 7 bytes and a terminator are stored.
    StorePromptText(typed, bufLen, buffer);
    // The history gets the text as it was cut to fit the buffer.
    AddToInputHistory(historyId, buffer);
    return 1;
}
