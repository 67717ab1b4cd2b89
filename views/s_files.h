#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GEvent;

// File and path helpers. Paths are POSIX: "/" is the one separator, a leading "/" makes a path
// absolute, ":" and "\" are ordinary characters, and names compare byte for byte.

// add 1: appends "/" unless the path is empty or already ends in "/"; add 0: removes one trailing
// "/" unless the path is one character long.
std::string &SetTrailingSeparator(std::string &path, int add);
// A path of more than one character naming an existing directory gets a trailing "/".
std::string &AddSeparatorIfDirectory(std::string &path);
// 1 for a non-empty path that ends in "/" or names an existing directory.
int IsDirectory(const char *path);
// The absolute form of in, made lexically: joined to the current directory when relative, "." and
// ".." folded, "//" collapsed, symbolic links left alone; a trailing "/" stays on a directory. An
// empty in gives an empty out. 0, or -1 when the current directory cannot be read.
int MakeFullPath(const char *in, std::string &out);
// 1 when both expand to the same text, 0 when not, -1 when either cannot be expanded.
int SameFile(const char *a, const char *b);
// in expanded (or as it is when that fails), cut after its last "/"; empty without one. 0.
int DirectoryPart(const char *in, std::string &out);
// The text after the last "/" of in. 0.
int FileNamePart(const char *in, std::string &out);
// The root of every path: "/". 0.
int RootPart(const char *in, std::string &out);
// The index of the last "/", or npos (also for an empty path).
std::size_t FindLastSeparator(std::string_view path);
// dir, a "/" when dir does not end in one (also when it is empty), then name. 0.
int JoinPath(std::string &out, std::string_view dir, std::string_view name);
int IsAbsolutePath(const char *path);
int FileExists(const char *name);
// Removes one trailing "/" from path (in place) and makes it the current directory; 0 or -1.
int ChangeDirectory(std::string &path);

// One directory entry.
class FileInfo {
  public:
    std::string Name; // the name, or directory plus name when the search asked for full names
    std::int64_t Size = 0;
    time_t MTime = 0;
    int Type = 1; // 1 file, 2 directory

    FileInfo(const char *name, int type, std::int64_t size, time_t mtime)
        : Name(name), Size(size), MTime(mtime), Type(type) {}
};

// A search of one directory. The entries come sorted by name in byte order, since a directory's
// own order is arbitrary; the whole directory is read at FindFirst.
class FileFind {
  public:
    static constexpr int kFullNames = 2;
    static constexpr int kDirectories = 4;
    static constexpr int kHidden = 8; // names starting with "."

    std::string Directory; // one trailing "/" removed
    std::string Pattern;   // empty: "*"
    int Flags = 0;

    FileFind(const char *dir, const char *pattern, int flags);

    // The first or next entry, owned by the caller: 0, or -1 at the end of the listing or when the
    // directory cannot be read.
    int FindFirst(std::unique_ptr<FileInfo> &out);
    int FindNext(std::unique_ptr<FileInfo> &out);

  private:
    std::vector<FileInfo> Entries;
    std::size_t NextEntry = 0;
};

// 0 copied, -1 failed; a failed copy leaves no file at to.
int CopyFile(const char *from, const char *to);
// The backup copy of a file about to be overwritten: name + "~", with the file's permission bits,
// created exclusively; an earlier backup is replaced only by a whole copy. For a file that does not
// exist yet the name is given and nothing is copied. 1 with out set, or 0 when no backup could be
// made (nothing is then changed).
int MakeBackup(const char *name, std::string &out);
// A whole copy of the regular file name in a new hidden file beside it, named in out, for putting
// the file back with RestoreBackup should a rewrite fail. 0, or -1 with nothing left behind.
int CopyAside(const char *name, std::string &out);
// Puts the bytes of backup back into name through the name as it stands, so a symbolic link stays a
// link and every hard link holds the old text; the file's access and modification times become
// those of times when given (where the file's owner allows). 0, or -1 when the copy failed.
int RestoreBackup(const char *backup, const char *name, const struct stat *times);

// File-name completion for the input line: the number of names in the directory of in that start
// with its last component (letter case folded; names starting with "." only for a prefix starting
// with "."; names that CompletionIgnore matches never). n >= 1 gives the n-th match in out (a
// directory with a trailing "/"); n = -1 the longest prefix common to all matches. -1 when in
// cannot be expanded.
int CompleteFileName(const char *in, std::string &out, int n);

// The character a key event stands for: 1 with *out set, else 0 with *out = 0.
int KeyToChar(GEvent &event, char *out);

// Copies len characters of in into out (size characters of room, terminator included) with each tab
// expanded to the next multiple of 8 columns; the number of characters written.
int CopyExpandingTabs(char *out, int size, const char *in, int len);

// Opens a file for reading only when it is a regular file, so that a FIFO or a device never
// blocks the editor: the descriptor, or -1 with errno set (EISDIR for a directory, EINVAL for
// anything else that is not a regular file). st receives the file's status when given.
int OpenRegularFile(const char *path, struct stat *st = nullptr);
// The whole of a regular file: 1, or 0 with errno set.
int ReadWholeFile(const char *path, std::string &out);
// Replaces path with data by way of a temporary file in the same directory that is written,
// flushed to disk and renamed over it; the new file has mode 0600. A symbolic link stays a link:
// the file it leads to is replaced (created when missing) and keeps its permission bits. 1, or 0
// with path untouched.
int ReplaceFile(const char *path, std::string_view data);
// Makes a directory and the missing ones above it with mode 0700; 1 when it exists afterwards,
// else 0 with errno set by the first step that failed.
int MakeDirectories(const std::string &path);
