// Global bookmarks: the table, attaching to and detaching from the buffers of their files, and the
// stack of numbered bookmarks.
#include "editor/e_mark.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/c_history.h"
#include "views/e_view.h"

static constexpr const char *kCheckUnit = "e_mark";

EMarkTable GlobalMarks;

namespace {

// The number of a name "#" followed by digits, else -1.
long long MarkNumber(const std::string &name) {
    if (name.size() < 2 || name[0] != '#' || name[1] < '0' || name[1] > '9') return -1;
    return std::strtoll(name.c_str() + 1, nullptr, 10);
}

} // namespace

EMark::EMark(const char *name, const char *fileName, EPos point, EBuffer *buffer)
    : Name(name), FileName(fileName), Point(point) {
    if (!buffer) buffer = EBuffer::FindBufferByName(fileName);
    if (buffer && buffer->Loaded) attach(buffer);
}

EMark::~EMark() {
    if (Buffer) detach(Buffer);
}

int EMark::attach(EBuffer *buffer) {
    E_CHECK_TEXT(buffer != nullptr, "B != 0");
    E_CHECK_TEXT(buffer->FileName == FileName, "filecmp(FileName, B->FileName) == 0");
    // A buffer between clearing and filling has no line to hold the place.
    if (buffer->RCount <= 0) return 0;
    Point.Row = std::max(std::min(Point.Row, buffer->RCount - 1), 0);
    Point.Col = FitStoredColumn(*buffer, Point.Row, std::max(Point.Col, 0), kStoredColumnSlack);
    if (!buffer->PlaceBookmark(Name.c_str(), Point)) return 0;
    Buffer = buffer;
    return 1;
}

int EMark::detach(EBuffer *buffer) {
    if (!buffer || Buffer != buffer) return 0;
    // The buffer's own RemoveBookmark may have taken the place away: the last one known stays.
    EPos at;
    if (Buffer->GetBookmark(Name.c_str(), &at)) {
        Point = at;
        Buffer->RemoveBookmark(Name.c_str());
    }
    Buffer = nullptr;
    return 1;
}

EPos EMark::getPoint() {
    // When the buffer's own RemoveBookmark took the place away, the last one known stays and the
    // bookmark lets go of the buffer: going to it places it there again.
    if (Buffer && !Buffer->GetBookmark(Name.c_str(), &Point)) Buffer = nullptr;
    return Point;
}

EMark *EMarkTable::insert(const char *name, const char *fileName, EPos point, EBuffer *buffer) {
    // Names come from the user: an empty one is refused like a taken one.
    if (!name || !*name || !fileName || !*fileName) return nullptr;
    auto at = std::lower_bound(Marks.begin(), Marks.end(), name,
                               [](const std::unique_ptr<EMark> &m, const char *n) { return m->Name < n; });
    if (at != Marks.end() && (*at)->Name == name) return nullptr;
    return Marks.insert(at, std::make_unique<EMark>(name, fileName, point, buffer))->get();
}

EMark *EMarkTable::insertForBuffer(const char *name, EBuffer *buffer, EPos point) {
    E_CHECK_TEXT(buffer != nullptr, "B != 0");
    return insert(name, buffer->FileName.c_str(), point, buffer);
}

EMark *EMarkTable::find(const char *name) {
    auto at = std::lower_bound(Marks.begin(), Marks.end(), name,
                               [](const std::unique_ptr<EMark> &m, const char *n) { return m->Name < n; });
    return at != Marks.end() && (*at)->Name == name ? at->get() : nullptr;
}

int EMarkTable::remove(const char *name) {
    EMark *mark = find(name);
    if (!mark) return 0;
    Marks.erase(std::find_if(Marks.begin(), Marks.end(), [mark](const auto &m) { return m.get() == mark; }));
    return 1;
}

int EMarkTable::goTo(EView *view, const char *name) {
    EMark *mark = find(name);
    if (!mark || !view) return 0;
    mark->getPoint();
    if (!mark->Buffer) {
        const std::string file = mark->FileName;
        if (!EBuffer::OpenFile(0, file.c_str(), nullptr, view)) return 0;
        auto *opened = dynamic_cast<EBuffer *>(ActiveModel);
        if (!opened || !retrieveForBuffer(opened)) return 0;
        // A file of that name that could not be read as the bookmark's own leaves it detached.
        if (!mark->Buffer) return 0;
    }
    EBuffer *buffer = mark->Buffer;
    view->ShowModelFirst(buffer);
    return buffer->GotoBookmark(name);
}

int EMarkTable::retrieveForBuffer(EBuffer *buffer) {
    // Until its file is read a buffer's rows would cut every place short; the loading attaches.
    if (!buffer || !buffer->Loaded) return 1;
    for (auto &m : Marks)
        if (!m->Buffer && m->FileName == buffer->FileName && !m->attach(buffer)) return 0;
    return 1;
}

int EMarkTable::storeForBuffer(EBuffer *buffer) {
    if (!buffer) return 1;
    // All in one pass: taken out one by one, a million bookmarks of a buffer would each move the
    // rest.
    std::unordered_set<std::string_view> names;
    for (auto &m : Marks) {
        if (m->Buffer != buffer) continue;
        m->getPoint(); // the place in the buffer, kept
        if (m->Buffer) names.insert(m->Name);
        m->Buffer = nullptr;
    }
    if (names.empty()) return 1;
    std::erase_if(buffer->Bookmarks, [&names](const EBookmarkEntry &b) { return names.count(b.Name) > 0; });
    buffer->BookmarkIndex.clear();
    return 1;
}

void EMarkTable::renameForBuffer(EBuffer *buffer) {
    if (!buffer) return;
    for (auto &m : Marks)
        if (m->Buffer == buffer) m->FileName = buffer->FileName;
}

EMark *EMarkTable::pushNumbered(EBuffer *buffer, EPos point) {
    long long top = -1;
    for (auto &m : Marks)
        top = std::max(top, MarkNumber(m->Name));
    if (top >= INT_MAX) return nullptr;
    std::string name = std::to_string(top + 1);
    name.insert(name.begin(), '#');
    return insertForBuffer(name.c_str(), buffer, point);
}

EMark *EMarkTable::topNumbered() {
    EMark *last = nullptr;
    long long top = -1;
    for (auto &m : Marks) {
        long long n = MarkNumber(m->Name);
        if (n > top) {
            top = n;
            last = m.get();
        }
    }
    return last;
}

int EMarkTable::popNumbered(EView *view) {
    EMark *last = topNumbered();
    if (!last) return 0;
    std::string name = last->Name;
    if (!goTo(view, name.c_str())) return 0;
    return remove(name.c_str());
}

int EMarkTable::saveToDesktop(std::string &out) {
    for (auto &m : Marks) {
        if (m->Name.find_first_of("|\r\n") != std::string::npos ||
            m->FileName.find_first_of("\r\n") != std::string::npos)
            continue;
        EPos at = m->getPoint();
        out += "M|" + std::to_string(at.Row) + "|" + std::to_string(at.Col) + "|" + m->Name + "|" +
               m->FileName + "\n";
    }
    return 1;
}
