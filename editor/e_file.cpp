// Opening files into buffers, finding the buffer of a file, reloading and saving.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "editor/e_buffer.h"
#include "editor/e_check.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gx_view.h"
#include "views/s_files.h"

static constexpr const char *kCheckUnit = "e_file";

namespace {

void InvalidPath(EView *view, const char *path) {
    GxView *pane = view->MView ? view->MView->Win : nullptr;
    if (pane) pane->PromptChoice(4, "Error", 1, "O&K", "Invalid path: %s.", path);
}

bool HasWildcard(const char *path) {
    return std::strpbrk(path, "*?") != nullptr;
}

} // namespace

// Walks the circular model list once, starting at ActiveModel, and returns the first model with
// ContextId 1 that match accepts. It returns nullptr when the ring is empty or nothing matches.
EBuffer *EBuffer::FindBuffer(const std::function<bool(const EBuffer &)> &match) {
    EModel *m = ActiveModel;
    if (!m) return nullptr;
    do {
        if (m->ContextId() == 1 && match(*static_cast<EBuffer *>(m))) return static_cast<EBuffer *>(m);
        m = m->Next;
    } while (m != ActiveModel);
    return nullptr;
}

EBuffer *EBuffer::FindBufferByName(const char *path) {
    if (!path) return nullptr;
    return FindBuffer([path](const EBuffer &b) { return b.FileName == path; });
}

// An exact name match wins. Otherwise any buffer whose file has the same device and inode as path
// is returned, so the same file reached through a different path is still found.
EBuffer *EBuffer::FindBufferByFile(const char *path) {
    if (EBuffer *b = FindBufferByName(path)) return b;
    struct stat target;
    if (stat(path, &target) != 0) return nullptr; // nothing there yet: only a name can match
    return FindBuffer([&target](const EBuffer &b) {
        struct stat st;
        return !b.FileName.empty() && stat(b.FileName.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
               st.st_ino == target.st_ino;
    });
}

// Returns 0 only for a path MakeFullPath rejects. Otherwise it reuses or creates the buffer, shows
// it first in the view and returns 1.
int EBuffer::OpenFile(int createFlags, const char *path, const char *modeName, EView *view) {
    E_CHECK_TEXT(view != nullptr, "View != 0");
    std::string full;
    if (MakeFullPath(path, full) != 0) {
        InvalidPath(view, path);
        return 0;
    }
    // Lookup is by exact full-path name only, so a file already open under another path gets a
    // second buffer here.
    EBuffer *b = FindBufferByName(full.c_str());
    if (!b) {
        b = new EBuffer(createFlags, &ActiveModel, full.c_str()); // the ring of models owns it
        b->SetFileName(full.c_str(), modeName);
    } else if (modeName) {
        b->SetFileName(full.c_str(), modeName);
    }
    view->ShowModelFirst(b);
    return 1;
}

int EBuffer::OpenFiles(int createFlags, const char *path, const char *modeName, EView *view) {
    E_CHECK_TEXT(view != nullptr, "View != 0");
    // A name that exists is opened as it is, whatever characters it holds.
    if (!HasWildcard(path) || FileExists(path)) return OpenFile(createFlags, path, modeName, view);
    std::string dir, pattern, full;
    DirectoryPart(path, dir);
    FileNamePart(path, pattern);
    // An empty directory part, as in "*.txt", searches the current directory.
    if (MakeFullPath(dir.empty() ? "." : dir.c_str(), full) != 0) return 0;
    SetTrailingSeparator(full, 1);
    FileFind find(full.c_str(), pattern.c_str(), FileFind::kFullNames | FileFind::kHidden);
    std::unique_ptr<FileInfo> entry;
    int count = 0;
    // count grows in the loop update, so it counts only opened entries. The first failure returns
    // 0 and leaves the buffers opened before it.
    for (int rc = find.FindFirst(entry); rc == 0; rc = find.FindNext(entry), count++)
        if (!OpenFile(createFlags, entry->Name.c_str(), modeName, view)) return 0;
    // A pattern that matched nothing opens a buffer under the pattern itself as its name.
    if (count == 0) return OpenFile(createFlags, path, modeName, view);
    return 1;
}

int EBuffer::Reload() {
    // The cursor is kept as a real row because folds may map visible rows differently after
    // loading.
    int row = VisToReal(Cursor.Row), col = Cursor.Col;
    if (!LoadFrom(FileName.c_str())) return 0;
    return MoveNearReal(col, row, 0);
}

int EBuffer::FileSave() {
    if (Settings.Num[bf::ReadOnly]) {
        Msg(3, "File is read-only.");
        return 0;
    }
    // A failed trim stops the save before anything is written.
    if (Settings.Num[bf::TrimOnSave] && !FileTrim()) return 0;
    return SaveTo(FileName.c_str());
}
