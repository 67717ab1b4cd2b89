// The file dialog: GTK's file chooser for opening and saving, starting from the caller's name,
// with the names of the file history offered beside it. A chosen name is taken whole or not at
// all.

#include <string>
#include <vector>

#include "pm/pm_dialog_keys.h"
#include "pm/pm_dialog_model.h"
#include "pm/pm_dialog_win.h"
#include "pm/pm_position.h"
#include "pm/pm_queue.h"
#include "views/c_history.h"
#include "views/e_view.h"
#include "views/gui.h"
#include "views/o_buffer_prompt.h"

namespace {

// The length limit handed to HistoryEntries together with the file history.
constexpr int kHistoryNameMax = 4096;

// The history combo's "changed" handler, with the chooser as data. An empty or absent text leaves
// the chooser as it was, and g_free accepts the null that comes back when nothing is active.
void OnHistoryPicked(GtkComboBox *combo, gpointer data) {
    gchar *name = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
    if (name && *name) gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(data), name);
    g_free(name);
}

// The chooser starts in the folder of the name and, saving, with its last part as the name.
void StartFrom(GtkFileChooser *chooser, const std::string &name, bool save) {
    if (name.empty()) return;
    // A folder name opens the chooser inside that folder, with no file picked or named.
    if (g_file_test(name.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, name.c_str());
        return;
    }
    // For "/home/u/notes.txt" the folder becomes "/home/u/". An existing file is then selected;
    // when saving a file that does not exist, the name field gets "notes.txt". A name without a
    // slash sets no folder and, when saving, goes whole into the name field. Opening a missing
    // file only sets the folder.
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        gtk_file_chooser_set_current_folder(chooser, name.substr(0, slash + 1).c_str());
    if (g_file_test(name.c_str(), G_FILE_TEST_EXISTS))
        gtk_file_chooser_set_filename(chooser, name.c_str());
    else if (save)
        gtk_file_chooser_set_current_name(chooser,
                                          name.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

} // namespace

int DialogFileName(GView *view, const char *title, int bufLen, char *name, int flags) {
    // Only bit 0x02 of flags is looked at here, and it chooses save over open.
    bool save = flags & 0x02;
    std::vector<std::string> entries = HistoryEntries(hist::File, kHistoryNameMax);
    // These copies and results are captured by reference in the window-thread lambda, and read
    // back only after RunOnWindowThread returns.
    std::string heading = title ? title : "", start = name ? name : "", chosen;
    GtkWindow *parent = DialogParent(view);
    // Open and save keep separate saved positions in the positions file.
    std::string file = PositionsFile(), key = save ? "FileSaveDlg" : "FileOpenDlg";
    bool accepted = false;
    RunOnWindowThread([&] {
        GtkWidget *dialog = gtk_file_chooser_dialog_new(
            heading.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
            "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        // Local only, so that get_filename yields a path on this machine.
        gtk_file_chooser_set_local_only(chooser, TRUE);
        // The editor asks itself before it overwrites a file.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        StartFrom(chooser, start, save);
        if (!entries.empty()) {
            GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
            GtkWidget *combo = gtk_combo_box_text_new();
            // GTK's combo text must be UTF-8, so history names that are not valid UTF-8 are left
            // out rather than shown garbled.
            for (const std::string &e : entries)
                if (g_utf8_validate(e.c_str(), -1, nullptr))
                    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), e.c_str());
            g_signal_connect(combo, "changed", G_CALLBACK(OnHistoryPicked), chooser);
            GtkWidget *label = gtk_label_new_with_mnemonic("_History:");
            gtk_label_set_mnemonic_widget(GTK_LABEL(label), combo);
            gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(row), combo, TRUE, TRUE, 0);
            gtk_widget_show_all(row);
            gtk_file_chooser_set_extra_widget(chooser, row);
        }
        PrepareDialog(dialog, parent, file, key);
        gtk_widget_show(dialog);
        // Accept counts only when the chooser also yields a file name; otherwise accepted stays
        // false and 0 is returned.
        if (RunPlacedDialog(dialog, file, key) == GTK_RESPONSE_ACCEPT) {
            if (gchar *picked = gtk_file_chooser_get_filename(chooser)) {
                chosen = picked;
                accepted = true;
                g_free(picked);
            }
        }
        // The name is read before this point, because FinishDialog follows and the chooser must
        // still exist when it is read.
        FinishDialog(dialog);
    });
    if (!accepted) return 0;
    // A name that does not fit is refused with a message and 0 rather than being cut. The limit
    // shown leaves room for the terminator: bufLen 256 reads "255 bytes at most".
    if (!StoreFileName(chosen, bufLen, name)) {
        if (ActiveView) ActiveView->Msg(3, "File name too long (%d bytes at most).", bufLen - 1);
        return 0;
    }
    // Only a name that was stored joins the history.
    AddToInputHistory(hist::File, name);
    return 1;
}
