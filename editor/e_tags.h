#pragma once

#include <string>
#include <string_view>
#include <vector>

class EBuffer;
class EView;

// Tags files and the tag stack. One table for the whole run holds every entry of every listed tags
// file (read on first use), sorted by name; the current tag and the stack of places jumped from
// belong to it too. Views and buffers are borrowed for the length of a call.

// 1 once every listed tags file has been read and the index built.
extern int TagFilesLoaded;

// One line of a tags file without its line end: name TAB file TAB address. The address is a line
// number, or a search text after "/" (matched as plain text, never as an expression).
struct TagLine {
    std::string_view Name;
    std::string_view File;
    int Line = -1; // 1-based; -1 with a pattern
    bool HasPattern = false;
    std::string Pattern;
};
// 1 with out filled; 0 when the line ends the reading: a TAB missing, a stray CR, a NUL byte.
int TagsParseLine(std::string_view line, TagLine &out);

// Adds a tags file to the list, read on first use (command line, desktop); 1, 0 out of memory.
int TagsAddFile(const char *path);
// Appends one desktop record "T|<path>" per tags file, in the order they were added; 1.
int TagsWriteDesktop(std::string &out);
// Reads every listed tags file and builds the index; a failure clears every tag and gives 0.
int TagsLoadAll();
// The work of TagLoad: lists the file, drops the stack and the current tag, and reads it at once
// when the others were read already; 1, or 0 when it could not be read (every tag is cleared).
int TagsAddAndLoad(const char *path);
// Drops every tag, tags file, the current tag and the stack; 1.
int TagClear();
// The tag lookup of TagFind and TagFindWord: 1 found and shown, 0 not found or failed, -1 when no
// tags exist at all (the caller runs TagLoad and tries once more). A repeated name steps to its
// next definition; either way the buffer's position is pushed first.
int TagsFind(EBuffer *buffer, EView *view, const char *name);
// Goes to the first definition of a name without remembering where from (the command line's "-t").
int TagsGotoFirst(EView *view, const char *name);
int TagNext(EView *view);
int TagPrev(EView *view);
int TagPop(EView *view);
// 1 when some tag has exactly that name.
int TagsDefined(std::string_view name);
// Counts the changes of the table of names, which keyword colouring reads.
unsigned TagsVersion();
// Appends to list (which holds *count texts) the endings after prefix of the distinct tag names
// that are longer than it, in name order, until *count reaches max; the number added.
int TagsComplete(std::vector<std::string> *list, int *count, int max, const char *prefix);
