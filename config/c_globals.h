#pragma once

// Global number settings that the configuration writes and the core reads, with their defaults.
extern int SysClipboard;     // 12: the block commands and the input line use the system clipboard
extern int FilePromptSelect; // 16: the file-name prompt starts with its text selected
extern int UseDialogs;       // 44: the front end's dialogs where it offers them
extern int AsciiDrawChars;   // 46: the console draws lines and scroll bars with ASCII characters
