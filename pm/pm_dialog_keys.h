#pragma once

// Where the keys go while a dialog runs and right after it ended. A dialog answers its own frame's
// keys; a key typed in another frame is held for that frame's view (the editor takes it once the
// dialog's answer is in) and brings the dialog to the front. Once the dialog has its answer, every
// key that still reaches it goes to its frame's view, in order, until that frame has the keyboard
// again. Window thread only.

#include <gtk/gtk.h>

// Once the dialog's widgets are in; parent is its frame's window or none. Its buttons answer as
// soon as they are pressed from the keyboard. The dialog owns what this sets.
void RouteDialogKeys(GtkWidget *dialog, GtkWindow *parent);
// In place of destroying the dialog once its answer is read: the keyboard goes back to the frame,
// and the dialog goes when the frame has it (or after a second at most).
void FinishDialog(GtkWidget *dialog);
