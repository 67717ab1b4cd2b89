#pragma once

// What the windowed program's dialogs share. Editor thread: the frame window a dialog belongs to,
// the entries of an input history, the positions file. Window thread: a combo box offering a
// history with an entry that takes a limited number of bytes, and the dialog's position restored
// from and stored under its key.

#include <gtk/gtk.h>
#include <string>
#include <vector>

class GView;

// The window of the view's frame (of the current frame without a view), or none.
GtkWindow *DialogParent(GView *view);
// Newest first, each cut to maxBytes.
std::vector<std::string> HistoryEntries(int historyId, int maxBytes);

// Window thread.
GtkWidget *HistoryCombo(const std::vector<std::string> &entries, const std::string &text, int maxBytes);
GtkEntry *ComboEntry(GtkWidget *combo);
// The entry's text; a text offered as it was comes back as its bytes.
std::string EntryText(GtkWidget *combo);
// A dialog made modal for its parent and placed where it was last, kept on the screen; its keys
// are routed as pm_dialog_keys says.
void PrepareDialog(GtkWidget *dialog, GtkWindow *parent, const std::string &file, const std::string &key);
// gtk_dialog_run, then the position stored. The dialog stays shown: its answer is read, then it
// goes with FinishDialog.
int RunPlacedDialog(GtkWidget *dialog, const std::string &file, const std::string &key);
