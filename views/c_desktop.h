#pragma once

// The desktop file: the open files, directories and tags files of a run, for the next one.

// Writes the desktop: 1, or 0 when the file cannot be created.
int SaveDesktop(const char *file);
// Reads a desktop: 1, or 0 when it cannot be opened or its first line is not a known header.
int LoadDesktop(const char *file);
