// The directory browser: reading, drawing and sorting the entries, moving between directories,
// opening files and the type-ahead search.
#include "views/o_directory.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_keycode.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gui.h"
#include "views/gx_view.h"

static constexpr const char *kCheckUnit = "o_directory";

namespace {

// Only ASCII A–Z are folded; every other byte, UTF-8 bytes included, stays as it is.
char FoldLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The ASCII-folded order of two names; bytes compare unsigned, as in the byte order of names.
int CompareFolded(const std::string &a, const std::string &b) {
    // Example: "abc" and "ABD" give -1 (c before d). When one name is a prefix of the other, as
    // "ab" and "abc", the shorter one comes first.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; i++) {
        const auto x = static_cast<unsigned char>(FoldLower(a[i]));
        const auto y = static_cast<unsigned char>(FoldLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// An empty prefix matches any name. "Makefile" starts with "mak".
bool StartsFolded(const std::string &name, const std::string &prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); i++)
        if (FoldLower(name[i]) != FoldLower(prefix[i])) return false;
    return true;
}

// The directory of a path that ends in "/": cut lexically, since a directory removed while shown
// must not turn into its parent by a look at the disk.
std::string DirectoryOf(const std::string &path) {
    // Example: "/a/b/" gives "/a/b/" whole, since the last separator is the trailing one. A path
    // with no separator gives an empty string, which RescanItems lists as nothing.
    const std::size_t sep = FindLastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

void PutText(char *buf, int max, const std::string &text) {
    if (buf && max > 0) std::snprintf(buf, std::size_t(max), "%s", text.c_str());
}

// The title is drawn byte by byte in code page 437: the byte whose glyph is the front end's bar.
char BarByte() {
    const char32_t bar = GetDrawChar(5);
    for (int b = 128; b < 256; b++)
        if (Cp437Glyph(static_cast<unsigned char>(b)) == bar) return char(b);
    return '|';
}

} // namespace

bool CompareDirEntries(const FileInfo &a, const FileInfo &b) {
    // Type 2 entries (directories) sort before all others.
    if (a.Type != b.Type) return a.Type == 2;
    // Ties in the folded order fall back to byte order, so "README" sorts before "readme".
    const int folded = CompareFolded(a.Name, b.Name);
    // Names that differ only in letter case keep one order from scan to scan.
    return folded != 0 ? folded < 0 : a.Name < b.Name;
}

EDirectory::EDirectory(int createFlags, EModel **root, const char *dir) : EList(createFlags, root, dir) {
    // If making the full path fails or gives nothing, dir is kept as given, or an empty string
    // when it is null. The trailing separator makes DirectoryOf return the whole path.
    if (MakeFullPath(dir, Path) != 0 || Path.empty()) Path = dir ? dir : "";
    SetTrailingSeparator(Path, 1);
    RescanItems();
}

EDirectory::~EDirectory() = default;

int EDirectory::ContextId() {
    return 2;
}

EEventMap *EDirectory::KeyMap() {
    return LookupEventMap("DIRECTORY");
}

void EDirectory::NameText(char *buf, int max) {
    std::string name = Path;
    PutText(buf, max, SetTrailingSeparator(name, 0));
}

void EDirectory::PathText(char *buf, int max) {
    NameText(buf, max);
}

void EDirectory::InfoText(char *buf, int max) {
    // The path is left-justified and padded to 150 columns, then cut to max.
    if (buf && max > 0)
        std::snprintf(buf, std::size_t(max), "%2d %04d/%03d %-150s", ModelNo, Row + 1, FCount, Path.c_str());
}

// The short title is the parent directory with its separator: "/a/b/c/" gives "/a/b/".
void EDirectory::TitleText(char *title, int max, char *shortTitle, int smax) {
    PutText(title, max, Path);
    std::string parent = Path;
    SetTrailingSeparator(parent, 0);
    const std::size_t sep = FindLastSeparator(parent);
    if (sep != std::string::npos) parent.resize(sep + 1);
    PutText(shortTitle, smax, parent);
}

void EDirectory::FreeItems() {
    Files.clear();
    FCount = Count = 0;
}

// Row is left as it was; each caller sets it before or after the rescan.
void EDirectory::RescanItems() {
    FreeItems();
    const std::string dir = DirectoryOf(Path);
    if (dir.empty()) return;
    // The search stats each entry without opening it, so a FIFO, a device or a link that loops is
    // listed like any file; an unreadable or vanished directory lists nothing.
    FileFind find(dir.c_str(), "*", FileFind::kDirectories | FileFind::kHidden);
    std::unique_ptr<FileInfo> entry;
    std::int64_t bytes = 0;
    int dirs = 0;
    for (int rc = find.FindFirst(entry); rc == 0; rc = find.FindNext(entry)) {
        E_CHECK_TEXT(entry != nullptr, "fi != 0");
        // "." is dropped. ".." is kept as an entry and counted in FCount and bytes, but not in
        // dirs. Example: ".", "..", "src" and "a.txt" give 3 files and 1 dir.
        if (entry->Name == ".") continue;
        bytes += entry->Size;
        if (entry->Type == 2 && entry->Name != "..") dirs++;
        Files.push_back(std::move(entry));
    }
    FCount = Count = int(Files.size());
    // The title is built from the unsorted scan; sorting afterwards changes no total.
    const char bar = BarByte();
    char title[512];
    std::snprintf(title, sizeof title, "%d files%c%d dirs%c%" PRId64 " bytes%c%-200.200s", FCount, bar, dirs,
                  bar, bytes, bar, dir.c_str());
    SetTitle(title);
    std::sort(Files.begin(), Files.end(),
              [](const std::unique_ptr<FileInfo> &a, const std::unique_ptr<FileInfo> &b) {
                  return CompareDirEntries(*a, *b);
              });
    NeedsRedraw = 1;
    EList::ItemsChanged();
}

// Rows are a local-time stamp, zeros when localtime_r fails, the size right-aligned in 8 columns,
// then the name. A directory ends in "/" and other entries end in a space, so every row has the
// same last column.
std::string EDirectory::EntryText(int item) const {
    if (item < 0 || item >= FCount) return {};
    const FileInfo &f = *Files[std::size_t(item)];
    struct tm t {};
    const time_t mtime = f.MTime;
    const bool known = localtime_r(&mtime, &t) != nullptr;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " %04d/%02d/%02d %02d:%02d:%02d %8" PRId64 " ",
                  known ? t.tm_year + 1900 : 0, known ? t.tm_mon + 1 : 0, known ? t.tm_mday : 0,
                  known ? t.tm_hour : 0, known ? t.tm_min : 0, known ? t.tm_sec : 0, f.Size);
    return stamp + f.Name + (f.Type == 2 ? "/" : " ");
}

void EDirectory::DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) {
    FillCells(cells, U' ', attr, width);
    const std::string text = EntryText(item);
    // An out-of-range item gives empty text and returns here, before Files is indexed below.
    if (firstColumn < 0 || firstColumn >= int(text.size())) return;
    const bool dir = Files[std::size_t(item)]->Type == 2;
    // Directories are drawn with bit 8 added to the attribute.
    PutTextCells(cells, 0, width, text.data() + firstColumn, dir ? TAttr(attr | 8) : attr,
                 int(text.size()) - firstColumn);
}

int EDirectory::ItemColumns(int item) {
    return int(EntryText(item).size());
}

// Asks the disk with the joined path, not the scanned Type as ActivateItem does.
int EDirectory::IsDir(int row) {
    if (row < 0 || row >= FCount) return 0;
    std::string path;
    JoinPath(path, DirectoryOf(Path), Files[std::size_t(row)]->Name);
    return IsDirectory(path.c_str());
}

int EDirectory::FindEntry(const std::string &name) const {
    for (int i = 0; i < FCount; i++)
        if (Files[std::size_t(i)]->Name == name) return i;
    return -1;
}

// Example for "..": "/a/b/" becomes "/a/b", then "b" is kept as left and the path is cut to "/a/",
// and "b" is selected again after the rescan. "/" goes to the root of Path; any other name is
// joined to the current directory. This always gives 1, even when the new directory lists nothing.
int EDirectory::ChangeDir(const char *name) {
    const std::string target = name ? name : "";
    std::string left; // the directory being left, selected again in its parent
    std::string path;
    if (target == "/") {
        RootPart(Path.c_str(), path);
    } else if (target == "..") {
        path = Path;
        SetTrailingSeparator(path, 0);
        FileNamePart(path.c_str(), left);
        const std::size_t sep = FindLastSeparator(path);
        if (sep != std::string::npos) path.resize(sep + 1);
    } else {
        JoinPath(path, DirectoryOf(Path), target);
    }
    Path = SetTrailingSeparator(path, 1);
    Row = 0;
    RescanItems();
    if (!left.empty())
        if (int row = FindEntry(left); row >= 0) Row = row;
    RefreshTitle();
    return 1;
}

// A null view gives 0; the name is taken relative to the shown directory.
int EDirectory::OpenFile(const char *name, EView *view) {
    if (!view) return 0;
    std::string path;
    JoinPath(path, DirectoryOf(Path), name);
    return EBuffer::OpenFile(0, path.c_str(), nullptr, view);
}

// The selection is kept by name across the rescan; if the name is gone, or Row was out of range,
// Row stays 0.
int EDirectory::Rescan() {
    const std::string selected = Row >= 0 && Row < FCount ? Files[std::size_t(Row)]->Name : std::string();
    Row = 0;
    RescanItems();
    if (!selected.empty())
        if (int row = FindEntry(selected); row >= 0) Row = row;
    return 1;
}

// A macro argument is taken first; otherwise the prompt is seeded with Path and cut to 259 bytes.
// Cancelling, or having no pane, gives 0. Row -1 makes Rescan carry over no name from the old
// directory.
int EDirectory::DirGoto(MacroCursor &cursor) {
    std::string dir;
    if (!NextStringArgument(cursor, View, dir)) {
        GxView *pane = View && View->MView ? View->MView->Win : nullptr;
        char text[260];
        std::snprintf(text, sizeof text, "%s", Path.c_str());
        if (!pane || pane->PromptString("Set directory", sizeof text, text, 1) != 1) return 0;
        dir = text;
    }
    std::string full;
    if (MakeFullPath(dir.c_str(), full) != 0 || full.empty()) return 0;
    Path = SetTrailingSeparator(full, 1);
    Row = -1;
    RefreshTitle();
    return Rescan();
}

void EDirectory::EndSearch() {
    SearchName.clear();
    SearchPos.clear();
    if (View) View->ShowMessage(nullptr);
}

int EDirectory::ActivateItem(int item) {
    EndSearch();
    if (item < 0 || item >= FCount) return 1;
    // The name is copied before use, because changing directory rescans and replaces Files.
    const std::string name = Files[std::size_t(item)]->Name;
    if (Files[std::size_t(item)]->Type != 2) return OpenFile(name.c_str(), View);
    ChangeDir(name.c_str());
    // Entering a directory gives 0; opening a file gives OpenFile's result, and an out-of-range
    // item gives 1.
    return 0;
}

int EDirectory::RunCommand(int command, MacroCursor &cursor) {
    FixPosition();
    switch (command) {
    case cmd::DirGoUp: EndSearch(); return ChangeDir("..");
    case cmd::DirGoDown:
        EndSearch();
        if (!IsDir(Row)) return 0;
        return ChangeDir(std::string(Files[std::size_t(Row)]->Name).c_str());
    case cmd::DirGoRoot: EndSearch(); return ChangeDir("/");
    case cmd::DirGoto: EndSearch(); return DirGoto(cursor);
    // A rescan leaves any type-ahead search running.
    case cmd::Rescan: return Rescan();
    case cmd::ActivateInOtherWindow: {
        EndSearch();
        if (Row < 0 || Row >= FCount || IsDir(Row) || !View) return 0;
        const std::string name = Files[std::size_t(Row)]->Name;
        return OpenFile(name.c_str(), View->Next);
    }
    default: return EList::RunCommand(command, cursor);
    }
}

// Only rows at or after row are searched, so typing never moves the selection upward; a negative
// row starts at 0.
int EDirectory::SearchFrom(int row) const {
    for (int i = std::max(row, 0); i < FCount; i++)
        if (StartsFolded(Files[std::size_t(i)]->Name, SearchName)) return i;
    return -1;
}

void EDirectory::HandleInput(GEvent &event) {
    // Any event other than a key press drops the search text and the saved rows, but the message
    // stays.
    if (event.What != EventKeyDown) {
        SearchName.clear();
        SearchPos.clear();
        return;
    }
    const TKeyCode key = event.Code & KeyCompareMask;
    // Backspace removes the last character and returns to the row saved when it was typed; with
    // nothing typed it only clears the message.
    if (key == KeyBackSp) {
        if (SearchName.empty()) {
            if (View) View->ShowMessage(nullptr);
            return;
        }
        SearchName.pop_back();
        SetPosition(SearchPos.back(), LeftCol);
        SearchPos.pop_back();
        Msg(1, "Search: [%s]", SearchName.c_str());
        return;
    }
    if (key == KeyEsc) {
        EndSearch();
        return;
    }
    // Keys with Alt or Ctrl, codes above 255 in their low bits, and keys typed once the search
    // holds kSearchMax characters are ignored.
    if ((key & (KeyModAlt | KeyModCtrl)) || (key & 0xFFFFF) > 255 || int(SearchName.size()) >= kSearchMax)
        return;
    // Example: with "abc", "abd" and "b", typing "a" and then "b" stays on "abc", and "d" moves to
    // "abd". A character that matches nothing from here is removed again, so the search text
    // always matches the selected name.
    SearchPos.push_back(Row);
    SearchName += char(key & 0xFF);
    if (int row = SearchFrom(Row); row >= 0) {
        SetPosition(row, LeftCol);
    } else {
        SearchName.pop_back();
        SearchPos.pop_back();
    }
    Msg(1, "Search: [%s]", SearchName.c_str());
}
