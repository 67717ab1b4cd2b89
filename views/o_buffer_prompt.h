#pragma once

#include <string>

class EView;
class GxView;
struct MacroCursor;

// The values of the buffer commands that ask: the running macro's argument first, else the answer
// to a prompt in the pane of the view. Each gives 1 with the value, or 0 when the macro gives none
// and the prompt was cancelled or there is no pane to ask in.

// The input histories of these prompts.
namespace hist {
enum : int {
    Input = 0,
    File = 1,
    Search = 2,
    Position = 3,
    Setting = 4,
    SearchOptions = 7,
    Bookmark = 8,
    FoldRegexp = 9,
    Trans = 10,
};
} // namespace hist

// The length of a file-name prompt; a name from a macro may be of any length.
constexpr int kFileNamePromptSize = 260;

// The pane showing the view, or none.
GxView *PromptPane(EView *view);

// A number: the macro's, else the prompt of len bytes seeded with seed, read as atol reads it
// (clamped to the range of an int).
int NumberValue(MacroCursor &cursor, EView *view, const char *prompt, int len, int histId, int seed,
                int *value);
// The prompt alone.
int PromptNumber(EView *view, const char *prompt, int len, int histId, int seed, int *value);
// A text into buf of len bytes: the macro's, else the prompt seeded with what buf holds.
int StringValue(MacroCursor &cursor, EView *view, const char *prompt, int len, int histId, char *buf);
// A file name: the macro's (any length), else the file prompt (history 1) seeded with seed.
int FileNameValue(MacroCursor &cursor, EView *view, const char *prompt, int flags, const std::string &seed,
                  std::string &name);

// atol of text, without its overflow: the value, clamped to the range of an int; 0 for no number.
int ReadNumber(const char *text);
