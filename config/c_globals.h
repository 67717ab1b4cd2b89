#pragma once

#include <string>

#include "editor/e_regex.h"

// The global settings that the configuration writes and the core reads, with their defaults; the
// number in front of each is its configuration id. ShowVScroll (14), ShowHScroll (13), ShowMenuBar
// (22) and ToolBarMode (43) belong to the front end (views/gui.h), which gives their defaults.

constexpr int kCIndentParamCount = 13;
extern int CIndentParams[kCIndentParamCount]; // P0 1, P1 2, P2 32, P3 18, P4-P9 23-28, P10 51, P11 50, P12 52
extern int RexxIndentParams[2];               // R0 3, R1 33
extern int InitialWidth;                      // 6: width of the first frame in cells; -1 the front end's
extern int InitialHeight;                     // 7
extern int CursorInsertStart;                 // 8: caret in insert mode, percent of the cell height
extern int CursorInsertEnd;                   // 9
extern int CursorOverStart;                   // 10: caret in overwrite mode
extern int CursorOverEnd;                     // 11
extern int SysClipboard;          // 12: the block commands and the input line use the system clipboard
extern int FilePromptSelect;      // 16: the file-name prompt starts with its text selected
extern int CloseToDirectory;      // 30: closing the last file opens a directory view
extern int HistoryEnabled;        // 34: load and save the history file
extern int DesktopLoad;           // 35: 0 no, 1 at start, 2 only when no file is named
extern int DesktopAutoSave;       // 36: save the desktop at exit
extern int KeepMessages;          // 38: a new compile run keeps the old message lines
extern int ScrollBorderX;         // 39: columns kept between the cursor and the view edge
extern int ScrollBorderY;         // 40
extern int ScrollJumpX;           // 41: columns scrolled at once
extern int ScrollJumpY;           // 42
extern int UseDialogs;            // 44: the front end's dialogs where it offers them
extern int AltFunctionKeysToView; // 45: Alt plus function keys go to the view, not to the menu
extern int AsciiDrawChars;        // 46: line-drawing characters from an ASCII table
extern int ScrollPastEnd;         // 47: a view may scroll past the last line
extern int DesktopLocation;       // 48: 1 or 2 look for the desktop upward; 2 also offers to save it

// Text settings, each at most its capacity less one characters.
extern std::string DefaultModeName; // 19 (32): the mode of a file that no mode matches
extern RegexPtr CompletionIgnore;   // 20 (compiled): names that file-name completion leaves out
extern std::string PrintDevice;     // 31 (260): print target; a leading "|" names a command
extern std::string CompileCommand;  // 32 (256): default compile command
extern std::string WindowFont;      // 37 (64): cell size of the windowed program, "%dx%d"
extern std::string HelpCommand;     // 49 (128): command run by ShowHelp

// 0, or -1 for an id that is no global number setting.
int SetGlobalNumber(int id, int value);
// 0, or -1 for an id that is no global text setting, a text longer than its setting holds, or a
// CompletionIgnore pattern that does not compile; a refused setting keeps its value. An empty
// CompletionIgnore clears the pattern.
int SetGlobalString(int id, const char *text);
