#pragma once

#include <string>
#include <string_view>

// The desktop file: the open files and directory views of a run with their model numbers, the
// tags files and the global bookmarks, for the next run to open again.

// Writes the desktop to file by way of a temporary file beside it that is renamed over it (mode
// 0600), so a failed write leaves the old desktop as it was: 1, or 0 when it cannot be written.
int SaveDesktop(const char *file);
// Drops every tags file, then reads a desktop (LF or CR LF line ends): 1, or 0 when it is not a
// readable regular file or its first line is not a known header.
int LoadDesktop(const char *file);

// The two halves of them. The text of the desktop as it stands.
std::string DesktopText();
// Takes the records of a desktop's text: the files open in ActiveView (only the first one read
// now), the directories as directory views, the tags files and the bookmarks. A record naming
// what no longer exists (or a file where a directory was, or the other way), or holding a number
// out of range, is skipped; a line without its line end or a malformed bookmark ends the reading.
// 1, or 0 when the header is not known.
int ReadDesktop(std::string_view text);
