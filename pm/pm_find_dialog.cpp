// The find and the find-and-replace dialogs: the texts with their history, and a check box for
// each option the dialog offers. OK rewrites the caller's request; Cancel leaves it alone.

#include <string>
#include <vector>

#include "editor/e_search.h"
#include "pm/pm_dialog_keys.h"
#include "pm/pm_dialog_model.h"
#include "pm/pm_dialog_win.h"
#include "pm/pm_position.h"
#include "pm/pm_queue.h"
#include "views/c_history.h"
#include "views/gui.h"
#include "views/o_buffer_prompt.h"

namespace {

// The texts are reached by their labels' keys too, since Tab stops at each combo box's button.
GtkWidget *TextLabel(const char *text, GtkWidget *combo) {
    // The mnemonic targets the combo's entry rather than the combo, so the label's key puts the
    // cursor straight into the text.
    GtkWidget *label = gtk_label_new_with_mnemonic(text);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), GTK_WIDGET(ComboEntry(combo)));
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    return label;
}

// The record's fields are copied on the editor thread, and the dialog runs on the window thread,
// which writes its texts and check states back into those copies. The record itself is rewritten
// only after OK. A null record returns 0 without showing anything.
int RunFindDialog(GView *view, SearchReplaceRecord *record, bool replace) {
    if (!record) return 0;
    // The find and replace combos both draw on the search history.
    std::vector<std::string> entries = HistoryEntries(hist::Search, kFindTextMax);
    std::string find = record->Find, with = record->Replace;
    // checks is indexed like FindBoxes, which lets the loops below pair each box with its flag.
    FindChecks checks = FindChecksOf(record->Options, replace);
    GtkWindow *parent = DialogParent(view);
    std::string file = PositionsFile(), key = replace ? "ReplaceDlg" : "FindDlg";
    int response = GTK_RESPONSE_CANCEL;
    RunOnWindowThread([&] {
        GtkWidget *dialog = gtk_dialog_new_with_buttons(replace ? "Find and replace..." : "Find text...",
                                                        nullptr, GtkDialogFlags(0), "_OK", GTK_RESPONSE_OK,
                                                        "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        GtkWidget *area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
        gtk_container_set_border_width(GTK_CONTAINER(area), 8);
        GtkWidget *texts = gtk_grid_new();
        gtk_grid_set_row_spacing(GTK_GRID(texts), 4);
        gtk_grid_set_column_spacing(GTK_GRID(texts), 8);
        GtkWidget *findCombo = HistoryCombo(entries, find, kFindTextMax);
        gtk_widget_set_hexpand(findCombo, TRUE);
        gtk_grid_attach(GTK_GRID(texts), TextLabel("_Find", findCombo), 0, 0, 1, 1);
        gtk_grid_attach(GTK_GRID(texts), findCombo, 1, 0, 1, 1);
        GtkWidget *withCombo = nullptr;
        if (replace) {
            withCombo = HistoryCombo(entries, with, kFindTextMax);
            gtk_grid_attach(GTK_GRID(texts), TextLabel("Re_place", withCombo), 0, 1, 1, 1);
            gtk_grid_attach(GTK_GRID(texts), withCombo, 1, 1, 1, 1);
        }
        gtk_box_pack_start(GTK_BOX(area), texts, FALSE, FALSE, 4);
        GtkWidget *frame = gtk_frame_new("Options");
        GtkWidget *grid = gtk_grid_new();
        gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
        gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
        gtk_container_add(GTK_CONTAINER(frame), grid);
        // One slot per FindBoxes entry; a slot stays null for an option this dialog does not
        // offer.
        std::vector<GtkWidget *> boxes(FindBoxes.size(), nullptr);
        int shown = 0;
        for (std::size_t i = 0; i < FindBoxes.size(); i++) {
            const FindBox &b = FindBoxes[i];
            if (!(replace ? b.InReplace : b.InFind)) continue;
            bool joinLine = b.Bits == FindOpt_JoinLine;
            // In the replace dialog the join-line option takes the label "_Join Line" instead of
            // its own.
            boxes[i] = gtk_check_button_new_with_mnemonic(replace && joinLine ? "_Join Line" : b.Label);
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(boxes[i]), checks[i]);
            // Three to a column, as the options were always laid out.
            gtk_grid_attach(GTK_GRID(grid), boxes[i], shown / 3, shown % 3, 1, 1);
            shown++;
        }
        gtk_box_pack_start(GTK_BOX(area), frame, FALSE, FALSE, 4);
        PrepareDialog(dialog, parent, file, key);
        gtk_widget_show_all(dialog);
        response = RunPlacedDialog(dialog, file, key);
        // The texts are read whatever the response was, while the widgets still exist; they are
        // used only after OK.
        find = EntryText(findCombo);
        if (withCombo) with = EntryText(withCombo);
        for (std::size_t i = 0; i < boxes.size(); i++)
            checks[i] = boxes[i] && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(boxes[i]));
        FinishDialog(dialog);
    });
    // Cancel, closing the window, or any response other than OK returns 0 and leaves the record
    // untouched.
    if (response != GTK_RESPONSE_OK) return 0;
    AcceptFind(*record, replace, find, with, checks);
    AddToInputHistory(hist::Search, record->Find);
    // The replacement text goes into the same search history as the find text.
    if (replace) AddToInputHistory(hist::Search, record->Replace);
    return 1;
}

} // namespace

// Both entry points share RunFindDialog and differ only in the replace flag.
int DialogFind(GView *view, SearchReplaceRecord *record) {
    return RunFindDialog(view, record, false);
}

int DialogFindReplace(GView *view, SearchReplaceRecord *record) {
    return RunFindDialog(view, record, true);
}
