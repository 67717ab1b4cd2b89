#include "pm/pm_menu.h"

#include <gtk/gtk.h>
#include <string>

#include "config/g_menu.h"
#include "pm/pm_framewin.h"
#include "pm/pm_menu_model.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_text.h"

namespace {

// Deeper than any sensible menu; a menu that opens itself stops here.
constexpr int kMaxMenuDepth = 16;
constexpr const char *kBarMenuKey = "wib-menu";

void OnItemActivate(GtkMenuItem *item, gpointer data) {
    int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "wib-command"));
    PostFrameCommand(GPOINTER_TO_INT(data), command);
}

// The bar or pop-up menu that the item's menu hangs from.
GtkWidget *OutermostShell(GtkWidget *item) {
    GtkWidget *shell = gtk_widget_get_parent(item);
    while (GTK_IS_MENU(shell)) {
        GtkWidget *from = gtk_menu_get_attach_widget(GTK_MENU(shell));
        if (!GTK_IS_MENU_ITEM(from)) break;
        shell = gtk_widget_get_parent(from);
    }
    return GTK_IS_MENU_SHELL(shell) ? shell : nullptr;
}

bool IsCascade(GtkWidget *item) {
    return item && g_object_get_data(G_OBJECT(item), "wib-cascade");
}

bool Contains(GtkWidget *item, double rootX, double rootY) {
    GdkWindow *window = gtk_widget_get_window(item);
    if (!window) return false;
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(item, &a);
    return rootX >= x + a.x && rootX < x + a.x + a.width && rootY >= y + a.y && rootY < y + a.y + a.height;
}

// A click on a conditional cascade chooses its first entry; pointing at it opens the submenu. The
// release reaches the menu holding the item, or the submenu once that is open and holds the
// pointer.
gboolean OnCascadeMenuRelease(GtkWidget *menu, GdkEventButton *event, gpointer data) {
    GtkWidget *item = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu));
    if (!IsCascade(item) && GTK_IS_MENU(menu)) item = gtk_menu_get_attach_widget(GTK_MENU(menu));
    if (!IsCascade(item) || !Contains(item, event->x_root, event->y_root)) return FALSE;
    int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "wib-command"));
    if (GtkWidget *shell = OutermostShell(item)) gtk_menu_shell_deactivate(GTK_MENU_SHELL(shell));
    PostFrameCommand(GPOINTER_TO_INT(data), command);
    return TRUE;
}

void WatchCascadeRelease(GtkWidget *menu, int frameId) {
    if (g_object_get_data(G_OBJECT(menu), "wib-cascade-watched")) return;
    g_object_set_data(G_OBJECT(menu), "wib-cascade-watched", GINT_TO_POINTER(1));
    g_signal_connect(menu, "button-release-event", G_CALLBACK(OnCascadeMenuRelease),
                     GINT_TO_POINTER(frameId));
}

// The label with its mnemonic, and the key hint at the right in the theme's accelerator style.
GtkWidget *ItemWidget(const PmMenuItem &it, bool bold) {
    GtkWidget *item = gtk_menu_item_new();
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    GtkWidget *label = gtk_label_new(nullptr);
    std::string text = DisplayUtf8(it.Label);
    if (bold) {
        gchar *escaped = g_markup_escape_text(text.c_str(), -1);
        gtk_label_set_markup_with_mnemonic(GTK_LABEL(label), (std::string("<b>") + escaped + "</b>").c_str());
        g_free(escaped);
    } else {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(label), text.c_str());
    }
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_set_hexpand(label, TRUE);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    if (!it.Hint.empty()) {
        GtkWidget *hint = gtk_label_new(DisplayUtf8(it.Hint).c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(hint), "accelerator");
        gtk_box_pack_end(GTK_BOX(box), hint, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(item), box);
    return item;
}

void FillMenu(GtkWidget *shell, int menu, int frameId, bool cascade, int depth) {
    std::vector<PmMenuItem> items = PmMenuItems(menu);
    for (std::size_t i = 0; i < items.size(); i++) {
        const PmMenuItem &it = items[i];
        if (it.What == PmMenuItem::Kind::Separator) {
            gtk_menu_shell_append(GTK_MENU_SHELL(shell), gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget *item = ItemWidget(it, cascade && i == 0);
        switch (it.What) {
        case PmMenuItem::Kind::Command:
            g_object_set_data(G_OBJECT(item), "wib-command", GINT_TO_POINTER(it.Cmd));
            g_signal_connect(item, "activate", G_CALLBACK(OnItemActivate), GINT_TO_POINTER(frameId));
            break;
        case PmMenuItem::Kind::SubMenu:
            if (depth < kMaxMenuDepth) {
                GtkWidget *sub = gtk_menu_new();
                FillMenu(sub, it.SubMenu, frameId, it.Cascade, depth + 1);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
                std::vector<PmMenuItem> entries =
                    it.Cascade ? PmMenuItems(it.SubMenu) : std::vector<PmMenuItem>{};
                if (!entries.empty() && entries[0].What == PmMenuItem::Kind::Command) {
                    g_object_set_data(G_OBJECT(item), "wib-command", GINT_TO_POINTER(entries[0].Cmd));
                    g_object_set_data(G_OBJECT(item), "wib-cascade", GINT_TO_POINTER(1));
                    WatchCascadeRelease(shell, frameId);
                    WatchCascadeRelease(sub, frameId);
                }
            } else {
                gtk_widget_set_sensitive(item, FALSE);
            }
            break;
        default: gtk_widget_set_sensitive(item, FALSE); break;
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    }
}

GtkWidget *BarOf(FrameWindow *f) {
    GList *children = gtk_container_get_children(GTK_CONTAINER(f->MenuSlot));
    GtkWidget *bar = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return bar;
}

// A button press at the pointer, for GTK to pop the menu up from and to grab the pointer with.
GdkEvent *PointerEvent(GtkWidget *window) {
    GdkWindow *gw = gtk_widget_get_window(window);
    GdkDisplay *display = gtk_widget_get_display(window);
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (!gw || !pointer) return nullptr;
    GdkEvent *event = gdk_event_new(GDK_BUTTON_PRESS);
    double x = 0, y = 0;
    gdk_window_get_device_position_double(gw, pointer, &x, &y, nullptr);
    event->button.window = GDK_WINDOW(g_object_ref(gw));
    event->button.send_event = TRUE;
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    event->button.button = 3;
    gdk_event_set_device(event, pointer);
    return event;
}

GtkWidget *&LastPopup() {
    static GtkWidget *popup = nullptr;
    return popup;
}

// GTK pops a menu up from the event it is handling, and a request of the editor comes with none.
// The frame keeps a copy of the last key it was given (the one that asked for the menu, as a
// rule) and hands it back to GTK, which opens the bar's item while it handles it; the copy goes
// no further.
GdkEvent *&ReplayedKey() {
    static GdkEvent *event = nullptr;
    return event;
}

gboolean OnFrameEvent(GtkWidget *window, GdkEvent *event, gpointer) {
    if (event == ReplayedKey()) {
        auto *item = static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(window), "wib-menu-to-open"));
        if (item) gtk_widget_mnemonic_activate(item, FALSE);
        return TRUE;
    }
    if (event->type == GDK_KEY_PRESS)
        g_object_set_data_full(G_OBJECT(window), "wib-last-key", gdk_event_copy(event),
                               reinterpret_cast<GDestroyNotify>(gdk_event_free));
    return FALSE;
}

void WatchFrameKeys(FrameWindow *f) {
    if (g_object_get_data(G_OBJECT(f->Window), "wib-keys-watched")) return;
    g_object_set_data(G_OBJECT(f->Window), "wib-keys-watched", GINT_TO_POINTER(1));
    g_signal_connect(f->Window, "event", G_CALLBACK(OnFrameEvent), nullptr);
}

} // namespace

void SetFrameMenuBar(FrameWindow *f, int menu) {
    WatchFrameKeys(f);
    if (GtkWidget *old = BarOf(f)) gtk_widget_destroy(old);
    g_object_set_data(G_OBJECT(f->Window), kBarMenuKey, GINT_TO_POINTER(menu + 1));
    if (menu < 0) return;
    GtkWidget *bar = gtk_menu_bar_new();
    FillMenu(bar, menu, f->Peer->Id, false, 0);
    gtk_box_pack_start(GTK_BOX(f->MenuSlot), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
}

// Without a key given to the frame yet, GTK opens the item without an event, and says so.
void OpenFrameMenu(FrameWindow *f, char key) {
    GtkWidget *bar = BarOf(f);
    auto *last = static_cast<GdkEvent *>(g_object_get_data(G_OBJECT(f->Window), "wib-last-key"));
    if (!bar) return;
    int menu = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(f->Window), kBarMenuKey)) - 1;
    int index = MenuItemForKey(menu, key);
    if (index < 0) return;
    GList *items = gtk_container_get_children(GTK_CONTAINER(bar));
    if (GList *at = g_list_nth(items, guint(index))) {
        if (last) {
            g_object_set_data(G_OBJECT(f->Window), "wib-menu-to-open", at->data);
            ReplayedKey() = gdk_event_copy(last);
            gtk_main_do_event(ReplayedKey());
            gdk_event_free(ReplayedKey());
            ReplayedKey() = nullptr;
            g_object_set_data(G_OBJECT(f->Window), "wib-menu-to-open", nullptr);
        } else {
            gtk_widget_mnemonic_activate(GTK_WIDGET(at->data), FALSE);
        }
    }
    g_list_free(items);
}

void PopupFrameMenu(FrameWindow *f, int menu) {
    GtkWidget *&last = LastPopup();
    if (last) {
        gtk_widget_destroy(last);
        g_object_unref(last);
        last = nullptr;
    }
    GtkWidget *popup = gtk_menu_new();
    g_object_ref_sink(popup);
    last = popup;
    FillMenu(popup, menu, f->Peer->Id, false, 0);
    gtk_menu_attach_to_widget(GTK_MENU(popup), f->Window, nullptr);
    gtk_widget_show_all(popup);
    GdkEvent *event = PointerEvent(f->Window);
    gtk_menu_popup_at_pointer(GTK_MENU(popup), event);
    if (event) gdk_event_free(event);
}
