#pragma once

#include <string>

class EBuffer;
class EView;

// Tags files and the tag stack. The least of it: the list of tags files is kept (for the desktop),
// but no tags file is ever read, so there is no tag to go to.
int TagsAddAndLoad(const char *path); // the work of TagLoad; 1 when added and loaded
int TagClear();                       // drops every tag and tags file; 1
int TagNext(EView *view);
int TagPrev(EView *view);
int TagPop(EView *view);
// The tag lookup of TagFind and TagFindWord: 1 found and shown, 0 not found, -1 when no tags are
// loaded at all (the caller runs TagLoad and tries once more).
int TagsFind(EBuffer *buffer, EView *view, const char *name);
// Adds a tags file to the list, read on first use (the command line's "-T"); 1.
int TagsAddFile(const char *path);
// Goes to the first definition of a name without remembering where from (the command line's "-t");
// 1 when shown.
int TagsGotoFirst(EView *view, const char *name);
// Appends one desktop record "T|<path>" per tags file, in the order they were added; 1.
int TagsWriteDesktop(std::string &out);
