// The named bookmarks of a buffer. The edit primitives move them with the text (ShiftAllMarks).
#include <algorithm>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/gx_view.h"

// Keeps a buffer's named bookmarks in a vector in order of first placement, with BookmarkIndex
// mapping each name to its place. FindBookmark trusts the map only when it has one entry per
// bookmark and its entry names the same bookmark, and otherwise rebuilds it from the vector.
// Because of that, code that shifts places in the vector only has to clear the map. PlaceBookmark
// adds a mark or moves an existing one, RemoveBookmark erases one, and GetBookmark and
// GotoBookmark read one.
static constexpr const char *kCheckUnit = "e_search";

static std::vector<EBookmarkEntry>::iterator FindBookmark(EBuffer &b, const char *name) {
    std::vector<EBookmarkEntry> &marks = b.Bookmarks;
    auto indexed = [&]() -> std::vector<EBookmarkEntry>::iterator {
        auto at = b.BookmarkIndex.find(name);
        if (at == b.BookmarkIndex.end() || at->second >= marks.size() || marks[at->second].Name != name)
            return marks.end();
        return marks.begin() + std::ptrdiff_t(at->second);
    };
    // A hit answers, as does a name the map lacks; a name it holds for another place forces a
    // rebuild.
    if (b.BookmarkIndex.size() == marks.size()) {
        auto it = indexed();
        if (it != marks.end() || b.BookmarkIndex.count(name) == 0) return it;
    }
    // On duplicate names, emplace keeps the first place.
    b.BookmarkIndex.clear();
    for (std::size_t i = 0; i < marks.size(); i++)
        b.BookmarkIndex.emplace(marks[i].Name, i);
    return indexed();
}

int EBuffer::PlaceBookmark(const char *name, EPos pos) {
    E_CHECK_TEXT(pos.Row >= 0 && pos.Row < RCount && pos.Col >= 0,
                 "P.Row >= 0 && P.Row < RCount && P.Col >= 0");
    auto it = FindBookmark(*this, name);
    if (it == Bookmarks.end()) {
        Bookmarks.push_back(EBookmarkEntry{name, pos.Row, pos.Col});
        // The new mark is last, so the map stays in step without a rebuild.
        BookmarkIndex.emplace(name, Bookmarks.size() - 1);
    } else {
        it->Row = pos.Row;
        it->Col = pos.Col;
    }
    return 1;
}

int EBuffer::RemoveBookmark(const char *name) {
    auto it = FindBookmark(*this, name);
    if (it == Bookmarks.end()) {
        if (GxView *pane = Pane())
            pane->PromptChoice(4, "RemoveBookmark", 1, "O&K", "Bookmark %s not found.", name);
        return 0;
    }
    Bookmarks.erase(it);
    BookmarkIndex.clear(); // the places after it moved
    return 1;
}

int EBuffer::GetBookmark(const char *name, EPos *pos) {
    auto it = FindBookmark(*this, name);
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
    // The stored row is real and may lie past a shortened text; clamping still lands the cursor.
    return CenterNearReal(pos.Col, pos.Row, 0);
}
