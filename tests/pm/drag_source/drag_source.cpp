// A window of another program that offers one URI list to drag: drag_source DISPLAY URI-LIST.
// The drop test starts it beside wibpm on the test's own X server; its title ends in "done" once
// a drag is over.

#include <cstring>
#include <gtk/gtk.h>

namespace {

void OfferUri(GtkWidget *, GdkDragContext *, GtkSelectionData *data, guint, guint, gpointer uri) {
    const char *text = static_cast<const char *>(uri);
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar *>(text), int(std::strlen(text)));
}

// The drop is over on both sides: the test can go on after it.
void TellDone(GtkWidget *, GdkDragContext *, gpointer window) {
    gtk_window_set_title(GTK_WINDOW(window), "drag-source done");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    GdkDisplay *display = gdk_display_open(argv[1]);
    if (!display) return 1;
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    gtk_init(nullptr, nullptr);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag-source");
    gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
    gtk_window_move(GTK_WINDOW(window), 900, 100);
    GtkWidget *area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    static const GtkTargetEntry kUriList = {const_cast<gchar *>("text/uri-list"), 0, 0};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, &kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(OfferUri), argv[2]);
    g_signal_connect(area, "drag-end", G_CALLBACK(TellDone), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
