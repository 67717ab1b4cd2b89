// A desktop's clipboard manager, as small as the tests need: it holds CLIPBOARD_MANAGER, and when
// a program that ends asks it to keep the clipboard (SAVE_TARGETS) it takes the text as
// UTF8_STRING from that program and serves it as the clipboard's owner from then on. Its window
// is named "wib test clipboard manager" once it holds the selection.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string>

namespace {

struct Atoms {
    Atom Manager, Clipboard, SaveTargets, Targets, Utf8, Saved;
};

Bool IsNotifyFor(Display *, XEvent *event, XPointer window) {
    return event->type == SelectionNotify &&
           event->xselection.requestor == *reinterpret_cast<Window *>(window);
}

// The clipboard's text from its owner, or false when it gave none.
bool TakeText(Display *d, Window w, const Atoms &a, std::string &text) {
    XConvertSelection(d, a.Clipboard, a.Utf8, a.Saved, w, CurrentTime);
    XEvent notify;
    XIfEvent(d, &notify, IsNotifyFor, reinterpret_cast<XPointer>(&w));
    if (notify.xselection.property == None) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, a.Saved, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    text.assign(reinterpret_cast<const char *>(data), count);
    XFree(data);
    return true;
}

} // namespace

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atoms a{XInternAtom(d, "CLIPBOARD_MANAGER", False), XInternAtom(d, "CLIPBOARD", False),
            XInternAtom(d, "SAVE_TARGETS", False),      XInternAtom(d, "TARGETS", False),
            XInternAtom(d, "UTF8_STRING", False),       XInternAtom(d, "WIB_TEST_SAVED", False)};
    XSetSelectionOwner(d, a.Manager, w, CurrentTime);
    if (XGetSelectionOwner(d, a.Manager) != w) return 1;
    XStoreName(d, w, "wib test clipboard manager");
    XFlush(d);
    std::string text;
    bool holding = false;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent &r = event.xselectionrequest;
        Atom property = r.property != None ? r.property : r.target;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = d;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        if (r.selection == a.Manager && r.target == a.SaveTargets) {
            if (TakeText(d, w, a, text)) {
                XSetSelectionOwner(d, a.Clipboard, w, CurrentTime);
                holding = XGetSelectionOwner(d, a.Clipboard) == w;
            }
            reply.property = property;
        } else if (r.selection == a.Clipboard && holding && r.target == a.Targets) {
            Atom offered[] = {a.Targets, a.Utf8};
            XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(offered), 2);
            reply.property = property;
        } else if (r.selection == a.Clipboard && holding && r.target == a.Utf8) {
            XChangeProperty(d, r.requestor, property, a.Utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
            reply.property = property;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
        XFlush(d);
    }
}
