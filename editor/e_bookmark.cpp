// The named bookmarks of a buffer. The edit primitives move them with the text (ShiftAllMarks).
#include <algorithm>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/gx_view.h"

static constexpr const char *kCheckUnit = "e_search";

static std::vector<EBookmarkEntry>::iterator FindBookmark(std::vector<EBookmarkEntry> &marks,
                                                          const char *name) {
    return std::find_if(marks.begin(), marks.end(),
                        [name](const EBookmarkEntry &m) { return m.Name == name; });
}

int EBuffer::PlaceBookmark(const char *name, EPos pos) {
    E_CHECK_TEXT(pos.Row >= 0 && pos.Row < RCount && pos.Col >= 0,
                 "P.Row >= 0 && P.Row < RCount && P.Col >= 0");
    auto it = FindBookmark(Bookmarks, name);
    if (it == Bookmarks.end()) {
        Bookmarks.push_back(EBookmarkEntry{name, pos.Row, pos.Col});
    } else {
        it->Row = pos.Row;
        it->Col = pos.Col;
    }
    return 1;
}

int EBuffer::RemoveBookmark(const char *name) {
    auto it = FindBookmark(Bookmarks, name);
    if (it == Bookmarks.end()) {
        if (GxView *pane = Pane())
            pane->PromptChoice(4, "RemoveBookmark", 1, "O&K", "Bookmark %s not found.", name);
        return 0;
    }
    Bookmarks.erase(it);
    return 1;
}

int EBuffer::GetBookmark(const char *name, EPos *pos) {
    auto it = FindBookmark(Bookmarks, name);
    if (it == Bookmarks.end()) return 0;
    *pos = EPos{it->Row, it->Col};
    return 1;
}

int EBuffer::GotoBookmark(const char *name) {
    EPos pos;
    if (!GetBookmark(name, &pos)) {
        if (GxView *pane = Pane())
            pane->PromptChoice(4, "GotoBookmark", 1, "O&K", "Bookmark %s not found.", name);
        return 0;
    }
    return CenterNearReal(pos.Col, pos.Row, 0);
}
