#include "views/gx_view.h"

// Until panes have a frame and a front end there is nobody to show a title to or to ask.
void GxView::SetTitle(const char *, const char *) {}

int GxView::PromptChoice(int, const char *, int, ...) {
    return -1;
}
