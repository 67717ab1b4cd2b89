/*
 * Builds a frame's tool bar from ToolBarTable into the frame's ToolSlot, and posts each click to
 * the editor thread as a frame command. Each button carries its command code as the object data
 * "wib-command", and its click handler is given the frame peer's Id as user data, so the handler
 * needs no pointer to the frame. The bar is packed into a box subclass whose natural width is its
 * minimum.
 */
#include "pm/pm_tool.h"

#include <gtk/gtk.h>

#include "config/c_commands.h"
#include "pm/pm_framewin.h"
#include "pm/pm_menu_model.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"

namespace {

void OnToolClicked(GtkToolButton *button, gpointer data) {
    // The command comes from the clicked button itself; the Id bound when it was connected names
    // the frame that gets it.
    int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "wib-command"));
    PostFrameCommand(GPOINTER_TO_INT(data), command);
}

// The tool bar's row asks for no more width than the bar's least, so that the frame keeps the
// width of its views and the bar folds its last buttons into its overflow menu.
struct WibToolRow {
    GtkBox Parent;
};
struct WibToolRowClass {
    GtkBoxClass ParentClass;
};
GType wib_tool_row_get_type();
G_DEFINE_TYPE(WibToolRow, wib_tool_row, GTK_TYPE_BOX)

void ToolRowWidth(GtkWidget *widget, gint *minimum, gint *natural) {
    GTK_WIDGET_CLASS(wib_tool_row_parent_class)->get_preferred_width(widget, minimum, natural);
    *natural = *minimum;
}

void wib_tool_row_class_init(WibToolRowClass *klass) {
    GTK_WIDGET_CLASS(klass)->get_preferred_width = ToolRowWidth;
}

void wib_tool_row_init(WibToolRow *) {}

} // namespace

void MakeFrameToolBar(FrameWindow *f, int mode) {
    // Any mode but 1 or 2 builds nothing. A child already in ToolSlot means the bar was made
    // before, so a second call returns without touching it.
    if (mode != 1 && mode != 2) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(f->ToolSlot));
    bool made = children != nullptr;
    g_list_free(children);
    if (made) return;
    GtkWidget *bar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(bar), GTK_TOOLBAR_ICONS);
    for (const ToolBarButton &b : ToolBarTable) {
        GtkToolItem *item;
        if (b.Separator) {
            item = gtk_separator_tool_item_new();
        } else {
            GtkWidget *icon = gtk_image_new_from_icon_name(b.Icon, GTK_ICON_SIZE_LARGE_TOOLBAR);
            const char *name = CommandName(b.Command);
            item = gtk_tool_button_new(icon, name);
            gtk_tool_item_set_tooltip_text(item, name);
            gtk_widget_set_name(GTK_WIDGET(item), name);
            g_object_set_data(G_OBJECT(item), "wib-command", GINT_TO_POINTER(ToolBarCode(b)));
            g_signal_connect(item, "clicked", G_CALLBACK(OnToolClicked), GINT_TO_POINTER(f->Peer->Id));
        }
        gtk_toolbar_insert(GTK_TOOLBAR(bar), item, -1);
    }
    GtkWidget *row =
        GTK_WIDGET(g_object_new(wib_tool_row_get_type(), "orientation", GTK_ORIENTATION_HORIZONTAL, nullptr));
    gtk_box_pack_start(GTK_BOX(row), bar, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(f->ToolSlot), row, FALSE, FALSE, 0);
    // With mode 2 the tool slot moves to the end of the frame's box, so the bar sits below the
    // views.
    if (mode == 2) gtk_box_reorder_child(GTK_BOX(f->Box), f->ToolSlot, -1);
    gtk_widget_show_all(row);
}
