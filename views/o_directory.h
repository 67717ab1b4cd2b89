#pragma once

#include <memory>
#include <string>
#include <vector>

#include "views/o_list.h"
#include "views/s_files.h"

// The list of one directory's entries, directories first, with a type-ahead search over the names.
// It owns its path and the entries it read, a snapshot taken at construction and whenever it
// changes or rescans the directory; the views showing it are borrowed.
class EDirectory : public EList {
  public:
    static constexpr int kSearchMax = 255; // characters of type-ahead text

    std::string Path; // full path with a trailing "/"
    std::vector<std::unique_ptr<FileInfo>> Files;
    int FCount = 0;
    std::string SearchName;     // the type-ahead text
    std::vector<int> SearchPos; // the selected row before each of its characters

    // Reads the directory at once.
    EDirectory(int createFlags, EModel **root, const char *dir);
    ~EDirectory() override;

    int ContextId() override;
    EEventMap *KeyMap() override;
    int RunCommand(int command, MacroCursor &cursor) override;
    // The type-ahead search over the keys that no key map took.
    void HandleInput(GEvent &event) override;
    void NameText(char *buf, int max) override;
    void PathText(char *buf, int max) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    // Time, size and name of one entry; a directory brighter and with a trailing "/".
    void DrawItem(TCell *cells, int item, int firstColumn, TAttr attr, int width) override;
    int ItemColumns(int item) override;
    void RescanItems() override;
    void FreeItems() override;
    // A file opens in the view; a directory is entered and the result is 0.
    int ActivateItem(int item) override;

    // Whether the entry of the row is a directory on disk now.
    int IsDir(int row);
    // Enters name: "..", "/" (the root) or an entry of the directory. 1.
    int ChangeDir(const char *name);
    // The entry name of this directory shown in view as a text buffer; OpenFile's result.
    int OpenFile(const char *name, EView *view);
    // Reads the directory again, keeping the selected name selected. 1.
    int Rescan();
    // Shows the directory of the macro's next string argument, or of the "Set directory" prompt.
    int DirGoto(MacroCursor &cursor);

  private:
    // The text of an entry's row: time, size, name and "/" for a directory (else a blank).
    std::string EntryText(int item) const;
    void EndSearch();
    // The row of the entry named name, or -1.
    int FindEntry(const std::string &name) const;
    int SearchFrom(int row) const;
};

// Directories before files, then by name without regard to ASCII letter case.
bool CompareDirEntries(const FileInfo &a, const FileInfo &b);
