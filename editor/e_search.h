#pragma once

#include <cstdint>

// Option bits of a search, with the letters the find prompts accept.
enum : uint32_t {
    FindOpt_Backward = 0x0001,    // "r": towards the start
    FindOpt_Regexp = 0x0002,      // "x": the text is a regular expression
    FindOpt_IgnoreCase = 0x0004,  // "i": a-z compare as A-Z
    FindOpt_FromEdge = 0x0008,    // "g": from the start of the buffer or block (its end when backward)
    FindOpt_InBlock = 0x0010,     // "b": only inside the marked block
    FindOpt_SkipCurrent = 0x0020, // cleared by "c": skip the text at the cursor first
    FindOpt_NoPrompt = 0x0040,    // "n", replacing only: act on every match without asking
    FindOpt_AllMatches = 0x0080,  // "a": go on after each match and report the count
    FindOpt_Replace = 0x0100,     // set by the replace commands
    FindOpt_JoinLine = 0x0200,    // "j": join the matching line with the next
    FindOpt_DeleteLine = 0x0400,  // "d": delete the matching line
    FindOpt_Center = 0x1000,      // centre the view on the found text
    FindOpt_KeepCursor = 0x2000,  // start at the found text and leave the cursor alone
    FindOpt_WordStart = 0x4000,   // "<": the match begins a word
    FindOpt_WordEnd = 0x8000,     // ">": the match ends a word; "w" sets both
};

// One find or replace request, shared by the find prompts, the incremental search, the find
// dialogs of the front ends and the search engine. The texts are terminated, 511 characters at most.
struct SearchReplaceRecord {
    int Ok = 0; // 1 when the record holds a search that may be repeated
    char Find[512] = {};
    char Replace[512] = {};
    uint32_t Options = 0;
    int MatchCount = 0; // -1 until searching begins, then the matches of the run
};

// The last search of a find or replace command; the repeat commands run it again.
extern SearchReplaceRecord LastSearch;

// Copies text into one of the record's fields, cut to 511 characters.
void SetSearchText(char (&field)[512], const char *text);

// Adds the bits of one option letter; 0 for a letter it does not know ("n" only when replacing).
int ApplySearchOptionLetter(int isReplace, char letter, uint32_t *options);
// *options = FindOpt_SkipCurrent, then every letter in turn; 0 at the first unknown letter, which
// goes to *unknown when given.
int ParseSearchOptions(int isReplace, const char *letters, uint32_t *options, char *unknown = nullptr);
