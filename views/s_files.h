#pragma once

#include <string>

struct GEvent;

// Path helpers. Paths are POSIX: "/" is the one separator.

// The absolute form of in, made lexically: joined to the current directory when relative, "." and
// ".." folded, "//" collapsed, symbolic links left alone; a trailing "/" stays on a directory.
// 0, or -1 when the current directory cannot be read.
int MakeFullPath(const char *in, std::string &out);
// A path of more than one character naming an existing directory gets a trailing "/".
std::string &AddSeparatorIfDirectory(std::string &path);

// 1 for a non-empty path that ends in "/" or names an existing directory.
int IsDirectory(const char *path);
// in expanded (or as it is when it cannot be expanded), cut after its last "/"; empty when it has
// none. 0.
int DirectoryPart(const char *in, std::string &out);

// File-name completion for the input line: the number of names in the directory of in that start
// with its last component (letter case folded). n >= 1 gives the n-th match in out (a directory
// with a trailing "/"); n = -1 the longest prefix common to all matches. -1 when in cannot be
// expanded.
int CompleteFileName(const char *in, std::string &out, int n);

// The character a key event stands for: 1 with *out set, else 0 with *out = 0.
int KeyToChar(GEvent &event, char *out);
