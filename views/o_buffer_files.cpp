// The buffer commands that ask for a file: reading and writing blocks, saving under another name,
// writing a copy, reloading, and the question before a modified buffer closes.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "editor/e_loadsave.h"
#include "editor/e_mark.h"
#include "views/e_view.h"
#include "views/gx_view.h"
#include "views/o_buffer_prompt.h"
#include "views/s_files.h"

namespace {

// The seed of the block prompts: the directory of the buffer's file.
std::string BufferDirectory(const EBuffer &b) {
    std::string dir;
    DirectoryPart(b.FileName.c_str(), dir);
    return AddSeparatorIfDirectory(dir);
}

// The full form of a name typed or given; an error box with the name as typed when there is none.
// A file to be written cannot be a directory.
int ExpandName(const EBuffer &b, const std::string &name, std::string &full, bool forWriting) {
    if (MakeFullPath(name.c_str(), full) != 0 || full.empty() || (forWriting && IsDirectory(full.c_str()))) {
        FileErrorBox(b, "Invalid path: %s.", name.c_str());
        return 0;
    }
    return 1;
}

// No buffer may be editing a file that is about to be written, under whatever name it is reached;
// an error box when one does.
int NotBeingEdited(const EBuffer &b, const std::string &full) {
    if (!EBuffer::FindBufferByFile(full.c_str())) return 1;
    FileErrorBox(b, "Already editing '%s.'", full.c_str());
    return 0;
}

// The checks before a whole buffer goes to another file: 1 with the full name when it may be
// written (an existing file only when the user chose to overwrite it).
int SaveTarget(EBuffer &b, const char *name, std::string &full) {
    if (!ExpandName(b, name ? name : "", full, true) || !NotBeingEdited(b, full)) return 0;
    if (!FileExists(full.c_str())) return 1;
    GxView *pane = b.Pane();
    return pane && pane->PromptChoice(4, "File Exists", 2, "&Overwrite", "&Cancel", "%s", full.c_str()) == 0;
}

int BlockReadCommand(EBuffer &b, MacroCursor &cursor, EView *view, int blockMode) {
    std::string name, full;
    if (!FileNameValue(cursor, view, "Read block", 1, BufferDirectory(b), name)) return 0;
    if (!ExpandName(b, name, full, false)) return 0;
    return b.BlockReadFrom(name.c_str(), blockMode);
}

} // namespace

int EBuffer::BlockRead(MacroCursor &cursor, EView *view) {
    return BlockReadCommand(*this, cursor, view, BlockMode);
}

int EBuffer::BlockReadStream(MacroCursor &cursor, EView *view) {
    return BlockReadCommand(*this, cursor, view, 1);
}

int EBuffer::BlockReadLine(MacroCursor &cursor, EView *view) {
    return BlockReadCommand(*this, cursor, view, 0);
}

int EBuffer::BlockReadColumn(MacroCursor &cursor, EView *view) {
    return BlockReadCommand(*this, cursor, view, 2);
}

int EBuffer::BlockWrite(MacroCursor &cursor, EView *view) {
    std::string name, full;
    if (!FileNameValue(cursor, view, "Write block", 2, BufferDirectory(*this), name)) return 0;
    if (!ExpandName(*this, name, full, true) || !NotBeingEdited(*this, full)) return 0;
    int append = 0;
    if (FileExists(full.c_str())) {
        GxView *pane = Pane();
        int choice = pane ? pane->PromptChoice(4, "File Exists", 3, "&Overwrite", "&Append", "&Cancel", "%s",
                                               full.c_str())
                          : -1;
        if (choice != 0 && choice != 1) return 0;
        append = choice;
    }
    return BlockWriteTo(full.c_str(), append);
}

int EBuffer::FileReload(MacroCursor &, EView *) {
    if (Modified) {
        GxView *pane = Pane();
        if (!pane ||
            pane->PromptChoice(4, "File Modified", 2, "&Reload", "&Cancel", "%s", FileName.c_str()) != 0)
            return 0;
    }
    return Reload();
}

int EBuffer::FileSaveAs(MacroCursor &cursor, EView *view) {
    std::string name;
    if (!FileNameValue(cursor, view, "Save As", 2, FileName, name)) return 0;
    return SaveAsFile(name.c_str());
}

int EBuffer::FileWriteTo(MacroCursor &cursor, EView *view) {
    std::string name;
    if (!FileNameValue(cursor, view, "Write To", 2, FileName, name)) return 0;
    return WriteToFile(name.c_str());
}

int EBuffer::SaveAsFile(const char *name) {
    std::string full;
    if (!SaveTarget(*this, name, full)) return 0;
    std::string oldName = FileName;
    struct stat oldStat = FileStat;
    int oldStatValid = FileStatValid, oldAbsent = FileAbsent;
    // What was known of the old file on disk says nothing about the new one.
    FileName = full;
    FileStatValid = FileAbsent = 0;
    GlobalMarks.renameForBuffer(this);
    RefreshTitle();
    if (FileSave()) return 1;
    // A save that failed leaves the buffer with the file it can still be saved to.
    FileName = oldName;
    FileStat = oldStat;
    FileStatValid = oldStatValid;
    FileAbsent = oldAbsent;
    GlobalMarks.renameForBuffer(this);
    RefreshTitle();
    return 0;
}

int EBuffer::WriteToFile(const char *name) {
    std::string full;
    return SaveTarget(*this, name, full) && SaveTo(full.c_str());
}

int EBuffer::AskClose(GxView *pane, int several) {
    if (!Modified) return 1;
    if (!pane) return 0;
    enum { Save, As, All, Discard, Cancel };
    int choice;
    if (several) {
        choice = pane->PromptChoice(4, "File Modified", 5, "&Save", "&As", "A&ll", "&Discard", "&Cancel",
                                    "%s", FileName.c_str());
    } else {
        choice = pane->PromptChoice(4, "File Modified", 4, "&Save", "&As", "&Discard", "&Cancel", "%s",
                                    FileName.c_str());
        if (choice >= All) choice++; // the same answers without "A&ll"
    }
    switch (choice) {
    case Save: return FileSave() ? 1 : 0;
    case As: {
        char name[kFileNamePromptSize];
        std::snprintf(name, sizeof name, "%s", FileName.c_str());
        if (pane->PromptFileName("Save As", int(sizeof name), name, hist::File, 2) != 1) return 0;
        return SaveAsFile(name) ? 1 : 0;
    }
    case All: return -2;
    case Discard: return 1;
    default: return 0;
    }
}
