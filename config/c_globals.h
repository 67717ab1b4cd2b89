#pragma once

// Global number settings that the configuration writes and the core reads, with their defaults.
extern int InitialWidth;     // 6: width of the first frame in cells; -1 the front end's default
extern int InitialHeight;    // 7: its height
extern int SysClipboard;     // 12: the block commands and the input line use the system clipboard
extern int FilePromptSelect; // 16: the file-name prompt starts with its text selected
extern int CloseToDirectory; // 30: closing the last file opens a directory view instead of ending
extern int UseDialogs;       // 44: the front end's dialogs where it offers them

// Global text settings.
constexpr int kCompileCommandSize = 256;
extern char CompileCommand[kCompileCommandSize]; // 32: the default compile command
