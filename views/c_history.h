#pragma once

#include <deque>
#include <string>
#include <vector>

// The history file: the last cursor position of every file closed, and the texts typed into the
// prompts, grouped by the prompts' history ids.

// The remembered position of one file. FPHistory is kept sorted by file name in byte order, so a
// lookup is a binary search; names are exact, never folded.
struct FilePosition {
    std::string FileName;
    int Row = 0;
    int Col = 0;
};
extern std::vector<FilePosition> FPHistory;

// The input histories of all prompts together, newest first, at most kInputHistoryMax entries;
// each entry carries the history id of the prompt it was typed into.
struct InputHistoryEntry {
    int Id = 0;
    std::string Text;
};

constexpr int kInputHistoryMax = 128;
extern std::deque<InputHistoryEntry> InputHistory;

// Adds text as the newest entry of id; the oldest entry of all goes when the history is full. 1.
int AddToInputHistory(int id, const char *text);
int CountInputHistory(int id);
// The nth entry of id (1 = newest) into buf, cut to len - 1 characters and terminated: 1; else 0
// with buf untouched.
int GetInputHistory(int id, char *buf, int len, int nth);

// Remembers the cursor position of a file; 1.
int UpdateFilePos(const char *file, int row, int col);
// The remembered position: 1, else 0.
int RetrieveFilePos(const char *file, int *row, int *col);

class EBuffer;

// A column read back from a state file (a history position, a desktop bookmark), fitted to the line
// it comes back to: more than slack columns (a screen's width) beyond the line's end, it is the
// line's end. A column of a billion would otherwise pad the line with as many blanks at the first
// character typed. row must be a line of the buffer.
int FitStoredColumn(const EBuffer &b, int row, int col, int slack);
// The slack where no screen's width is known.
constexpr int kStoredColumnSlack = 256;

// Writes both histories to file (a temporary file renamed over it, mode 0600): 1, or 0 when it
// cannot be written.
int SaveHistory(const char *file);
// Reads a history file (LF or CR LF line ends): 1, or 0 when it is not a readable regular file or
// its first line is not the header. A malformed line ends the reading, keeping what came before.
int LoadHistory(const char *file);
