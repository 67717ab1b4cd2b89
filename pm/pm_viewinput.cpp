/*
 * Connects a view window's drawing area, scroll bars and input method context to handlers that
 * turn GTK events into PmMessages for the editor thread, each tagged with the view peer's Id. Keys
 * go through TranslateKey: key codes are posted as keys, and text goes to the input method first,
 * whose commits come back as text messages. Presses, releases and moves with a button held are
 * posted in pixels, wheel notches become repeated scroll commands, bar changes become scroll
 * commands with a target, and a dropped URI list becomes a path.
 */
#include "pm/pm_viewinput.h"

#include <cstdlib>
#include <string>

#include "pm/pm_drop.h"
#include "pm/pm_keys.h"
#include "pm/pm_peer.h"
#include "pm/pm_queue.h"
#include "pm/pm_viewwin.h"

namespace {

constexpr int kWheelRows = 3; // a notch scrolls as many rows as that many arrow clicks

ViewWindow *Of(gpointer data) {
    return static_cast<ViewWindow *>(data);
}

// GDK numbers the buttons left, middle, right; the editor left 1, right 2, middle 4.
int ButtonOf(guint button) {
    switch (button) {
    case 1: return MouseLeft;
    case 2: return MouseMiddle;
    case 3: return MouseRight;
    default: return 0;
    }
}

// Builds the editor's button flags from the modifier state; GDK's button 3 is the right button.
int ButtonsHeld(guint state) {
    int held = 0;
    if (state & GDK_BUTTON1_MASK) held |= MouseLeft;
    if (state & GDK_BUTTON3_MASK) held |= MouseRight;
    if (state & GDK_BUTTON2_MASK) held |= MouseMiddle;
    return held;
}

void PostKey(ViewWindow *w, TKeyCode code, bool release) {
    PmMessage m;
    m.What = PmKind::Key;
    m.Target = w->Peer->Id;
    m.Code = code;
    m.Release = release;
    PostToEditor(std::move(m));
}

void PostText(ViewWindow *w, const char *utf8) {
    // A null string is taken as empty; one text message is posted for each code TextKeyCodes
    // gives.
    for (TKeyCode code : TextKeyCodes(utf8 ? utf8 : "")) {
        PmMessage m;
        m.What = PmKind::Text;
        m.Target = w->Peer->Id;
        m.Code = code;
        PostToEditor(std::move(m));
    }
}

void PostCommand(ViewWindow *w, PmKind kind, int command, long value = 0) {
    PmMessage m;
    m.What = kind;
    m.Target = w->Peer->Id;
    m.Command = command;
    m.Value = value;
    PostToEditor(std::move(m));
}

// Handles both focus in and focus out. The focus bit is set under the data mutex, so the draw
// handler sees it. RestartBlink starts the blink timer only when the area has focus, so losing
// focus stops it. Returning FALSE lets GTK's own handlers run too.
gboolean OnFocus(GtkWidget *, GdkEventFocus *event, gpointer data) {
    ViewWindow *w = Of(data);
    {
        std::lock_guard<std::mutex> lock(PmDataMutex);
        if (event->in)
            w->Peer->State |= 1;
        else
            w->Peer->State &= ~1;
    }
    if (event->in)
        gtk_im_context_focus_in(w->Im);
    else
        gtk_im_context_focus_out(w->Im);
    RestartBlink(w);
    gtk_widget_queue_draw(w->Area);
    PmMessage m;
    m.What = PmKind::Focus;
    m.Target = w->Peer->Id;
    m.Gained = event->in;
    PostToEditor(std::move(m));
    return FALSE;
}

gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer data) {
    return ViewKeyEvent(Of(data), event);
}

void OnRealize(GtkWidget *area, gpointer data) {
    // The input method needs the area's GdkWindow, which exists only once the widget is realized.
    gtk_im_context_set_client_window(Of(data)->Im, gtk_widget_get_window(area));
}

void OnCommit(GtkIMContext *, const char *text, gpointer data) {
    PostText(Of(data), text);
}

// GDK reports a double click as a press followed by a press with the count: the first of them is
// not a click of its own.
bool CountedPressFollows(GdkEventButton *event) {
    // The event from the queue is a copy and is freed here; a null result means nothing is queued.
    GdkEvent *next = gdk_event_peek();
    if (!next) return false;
    bool follows = (next->type == GDK_2BUTTON_PRESS || next->type == GDK_3BUTTON_PRESS) &&
                   next->button.button == event->button && next->button.window == event->window;
    gdk_event_free(next);
    return follows;
}

// A press, release or move of the pointer over the view, in pixels.
PmMessage PointerMessage(ViewWindow *w, PmKind kind, double x, double y, int buttons, guint state) {
    PmMessage m;
    m.What = kind;
    m.Target = w->Peer->Id;
    m.X = x;
    m.Y = y;
    m.Buttons = buttons;
    m.KeyMask = KeyModifiers(state);
    return m;
}

gboolean OnButton(GtkWidget *area, GdkEventButton *event, gpointer data) {
    ViewWindow *w = Of(data);
    // Buttons other than the three named ones give 0 and are left to GTK.
    int button = ButtonOf(event->button);
    if (!button) return FALSE;
    if (event->type == GDK_BUTTON_PRESS) {
        // A click moves the keyboard focus to this view, so the keys that follow go to it.
        if (!gtk_widget_has_focus(area)) gtk_widget_grab_focus(area);
        // A plain press with a counted press behind it is swallowed, and the counted press is
        // posted in its place.
        if (CountedPressFollows(event)) return TRUE;
    }
    PmMessage m = PointerMessage(w, PmKind::Mouse, event->x, event->y, button, event->state);
    m.Up = event->type == GDK_BUTTON_RELEASE;
    m.Count = event->type == GDK_2BUTTON_PRESS ? 2 : event->type == GDK_3BUTTON_PRESS ? 3 : 1;
    PostToEditor(std::move(m));
    return TRUE;
}

gboolean OnMotion(GtkWidget *, GdkEventMotion *event, gpointer data) {
    int held = ButtonsHeld(event->state);
    if (!held) return FALSE; // moves matter to the editor only while a button is held
    PostToEditor(PointerMessage(Of(data), PmKind::Move, event->x, event->y, held, event->state));
    return TRUE;
}

gboolean OnWheel(GtkWidget *, GdkEventScroll *event, gpointer data) {
    ViewWindow *w = Of(data);
    int notches = 0;
    // Shift turns a vertical wheel into horizontal scrolling.
    bool horizontal = event->state & GDK_SHIFT_MASK;
    switch (event->direction) {
    case GDK_SCROLL_UP: notches = -1; break;
    case GDK_SCROLL_DOWN: notches = 1; break;
    case GDK_SCROLL_LEFT: notches = -1, horizontal = true; break;
    case GDK_SCROLL_RIGHT: notches = 1, horizontal = true; break;
    case GDK_SCROLL_SMOOTH:
        // Smooth deltas add up in WheelDelta across events; each whole unit makes a notch and the
        // rest is kept. For example, three events of 0.4 reach 1.2 on the third, which gives one
        // notch and leaves 0.2.
        w->WheelDelta += event->delta_y;
        while (w->WheelDelta >= 1) {
            notches++;
            w->WheelDelta -= 1;
        }
        while (w->WheelDelta <= -1) {
            notches--;
            w->WheelDelta += 1;
        }
        break;
    }
    int command = horizontal ? (notches < 0 ? EventCmdHScrollLeft : EventCmdHScrollRight)
                             : (notches < 0 ? EventCmdVScrollUp : EventCmdVScrollDown);
    // Each notch posts kWheelRows commands, so two notches down post six VScrollDown commands.
    // With zero notches the command is chosen but nothing is posted.
    for (int i = 0; i < std::abs(notches) * kWheelRows; i++)
        PostCommand(w, PmKind::Wheel, command);
    return TRUE;
}

// Maps GTK's scroll types to the moves the editor knows; jumps, start and end all count as Jump.
BarMove MoveOf(GtkScrollType type) {
    switch (type) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT: return BarMove::StepBack;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT: return BarMove::StepForward;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT: return BarMove::PageBack;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT: return BarMove::PageForward;
    case GTK_SCROLL_JUMP:
    case GTK_SCROLL_START:
    case GTK_SCROLL_END: return BarMove::Jump;
    default: return BarMove::Other;
    }
}

// The bar keeps what the editor last set; the editor's answer moves it.
gboolean OnBarChange(GtkRange *range, GtkScrollType type, gdouble value, gpointer data) {
    ViewWindow *w = Of(data);
    bool vertical = GTK_WIDGET(range) == w->VBar;
    int command = ScrollCommandFor(MoveOf(type), vertical);
    // A move with no command is dropped. Returning TRUE keeps GTK from moving the bar itself.
    if (!command) return TRUE;
    GtkAdjustment *adj = gtk_range_get_adjustment(range);
    // The page size and upper bound of the adjustment are cut to int before the target is worked
    // out.
    long target =
        ScrollTarget(value, int(gtk_adjustment_get_page_size(adj)), int(gtk_adjustment_get_upper(adj)));
    PostCommand(w, PmKind::Scroll, command, target);
    return TRUE;
}

void OnDropData(GtkWidget *, GdkDragContext *context, gint, gint, GtkSelectionData *data, guint, guint time,
                gpointer user) {
    ViewWindow *w = Of(user);
    const guchar *bytes = gtk_selection_data_get_data(data);
    int length = gtk_selection_data_get_length(data);
    std::string path;
    // A path is posted only when the data is present and parses as a URI list; the drop is
    // finished either way, as a success or a failure, and the source is never asked to delete.
    bool ok = bytes && length > 0 &&
              ParseDroppedUriList(
                  std::string_view(reinterpret_cast<const char *>(bytes), std::size_t(length)), path);
    if (ok) {
        PmMessage m;
        m.What = PmKind::Drop;
        m.Target = w->Peer->Id;
        m.Path = std::move(path);
        PostToEditor(std::move(m));
    }
    gtk_drag_finish(context, ok, FALSE, time);
}

} // namespace

void ConnectViewInput(ViewWindow *w) {
    g_signal_connect(w->Area, "realize", G_CALLBACK(OnRealize), w);
    g_signal_connect(w->Area, "focus-in-event", G_CALLBACK(OnFocus), w);
    g_signal_connect(w->Area, "focus-out-event", G_CALLBACK(OnFocus), w);
    g_signal_connect(w->Area, "key-press-event", G_CALLBACK(OnKey), w);
    g_signal_connect(w->Area, "key-release-event", G_CALLBACK(OnKey), w);
    g_signal_connect(w->Area, "button-press-event", G_CALLBACK(OnButton), w);
    g_signal_connect(w->Area, "button-release-event", G_CALLBACK(OnButton), w);
    g_signal_connect(w->Area, "motion-notify-event", G_CALLBACK(OnMotion), w);
    g_signal_connect(w->Area, "scroll-event", G_CALLBACK(OnWheel), w);
    // Only text/uri-list is accepted, as a copy.
    static const GtkTargetEntry kUriList = {const_cast<gchar *>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(w->Area, GTK_DEST_DEFAULT_ALL, &kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(w->Area, "drag-data-received", G_CALLBACK(OnDropData), w);
    g_signal_connect(w->VBar, "change-value", G_CALLBACK(OnBarChange), w);
    g_signal_connect(w->HBar, "change-value", G_CALLBACK(OnBarChange), w);
    g_signal_connect(w->Im, "commit", G_CALLBACK(OnCommit), w);
}

// Every key restarts the blink, so the caret shows steadily while typing. Keys are posted at once.
// Text goes to the input method first, and what it does not take is posted as its character, while
// a keyval with no character returns FALSE for the frame to handle. Any other kind returns FALSE;
// releases are still shown to the input method.
gboolean ViewKeyEvent(ViewWindow *w, GdkEventKey *event) {
    bool release = event->type == GDK_KEY_RELEASE;
    KeyTranslation t = TranslateKey(event->keyval, event->state, release);
    RestartBlink(w);
    switch (t.What) {
    case KeyTranslation::Kind::Key: PostKey(w, t.Code, t.Release); return TRUE;
    case KeyTranslation::Kind::Text: {
        if (gtk_im_context_filter_keypress(w->Im, event)) return TRUE;
        gunichar ch = gdk_keyval_to_unicode(event->keyval);
        if (ch == 0) return FALSE;
        // g_unichar_to_utf8 writes at most six bytes and no terminator, so the zeroed buffer ends
        // the string.
        char utf8[8] = {};
        g_unichar_to_utf8(ch, utf8);
        PostText(w, utf8);
        return TRUE;
    }
    default:
        if (release) gtk_im_context_filter_keypress(w->Im, event);
        return FALSE;
    }
}
