#pragma once

#include <deque>
#include <string>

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

// Remembers the cursor position of a file for the history file; 0 when memory runs out.
int UpdateFilePos(const char *file, int row, int col);
// The remembered cursor position of a file: 1 with row and col set, else 0.
int RetrieveFilePos(const char *file, int *row, int *col);
