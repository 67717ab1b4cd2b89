#pragma once

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/c_settings.h"
#include "editor/e_bookmark.h"
#include "editor/e_fold.h"
#include "editor/e_line.h"
#include "editor/e_model.h"
#include "editor/e_pos.h"
#include "editor/e_regex.h"
#include "editor/e_trans.h"
#include "editor/e_undo.h"
#include "highlight/c_hilit.h"
#include "highlight/h_indent_cache.h"
#include "highlight/h_syntax.h"

class EBuffer;
class EEditPort;
class EFileOps;
class EMode;
class GxView;
struct MacroCursor;
struct EHilitPass;
struct SearchReplaceRecord;
struct TCell;

// The model of one text file. A buffer owns its lines (in a gap array), the visible-row array that
// leaves out the rows under closed folds, its folds, undo records, bookmarks and routine rows. The
// mode, the views and the routine list model are borrowed.
//
// Two kinds of row never mix: a real row indexes the lines (0 .. RCount - 1); a visible row indexes
// the lines no closed fold hides (0 .. VCount - 1). Cursor, TopPos and every port's rows are
// visible rows; block corners, PrevPos, SavedPos, bookmarks, fold starts and routine rows are real.
// A column is a screen column with tabs expanded; an offset indexes a line's characters.
class EBuffer : public EModel {
  public:
    std::string FileName; // full path; empty until SetFileName
    int Modified = 0;     // change counter; 0 = no unsaved change
    EPos TopPos;          // top-left of the current view's port (visible row)
    EPos Cursor;          // visible row, column
    EPos BB{-1, -1};      // block begin, real row
    EPos BE{-1, -1};      // block end, real row
    EPos PrevPos{-1, -1}; // the cursor before the last MoveTo, real row
    EPos SavedPos{-1, -1};
    EBufferSettings Settings; // the buffer's own copy of its mode's settings
    EMode *Mode = nullptr;    // never null after construction
    int BlockMode = 1;        // 0 line, 1 stream, 2 column
    int ExtendEnds = 0;       // corners following the cursor: 1 BB row, 2 BE row, 4 BB col, 8 BE col
    int AutoExtend = 0;       // every cursor move extends the block
    int Loaded = 0;
    EUndoState US;
    struct stat FileStat {};
    int FileStatValid = 0;
    int FileAbsent = 0; // the last load found no file: one there now was made by someone else
    int LoadingFile = 0;
    // Set when the last load stopped before the end of its file: the name and identity of that
    // file, which the buffer must never be saved over, as only a part of it is here.
    struct CutShortFile {
        std::string Name;
        dev_t Dev = 0;
        ino_t Ino = 0;
        bool Known = false; // Dev and Ino were read
    };
    std::optional<CutShortFile> CutShort;

    // The real-line gap array: RCount line records, owned.
    int RAllocated = 0;
    int RGap = 0;
    int RCount = 0;
    std::unique_ptr<ETextLine *[]> Lines;

    // The visible-row gap array: the delta of a visible row is its real row minus its visible row.
    // The rows after the gap store their delta less VTailShift, so that showing or hiding rows at the
    // gap changes the deltas of every later row at once.
    int VAllocated = 0;
    int VGap = 0;
    int VCount = 0;
    int VTailShift = 0;
    std::unique_ptr<int[]> VisDeltas;

    // Sorted by Line. A deque, as an undo or redo of a command over every fold creates or
    // destroys them one by one at the front of the table.
    std::deque<EFoldEntry> FF;

    int FoundRow = -1; // found-text mark, real row
    int FoundCol = -1;
    int FoundWidth = 0;
    int FoundLength = 0;
    RegexMatch LastMatch{}; // the last expression hit, offsets from its line's start

    std::vector<EBookmarkEntry> Bookmarks; // in order of first placement
    // Name to place in Bookmarks, so that a buffer with a million bookmarks finds one at once;
    // rebuilt whenever it is out of step.
    std::unordered_map<std::string, std::size_t> BookmarkIndex;
    std::vector<int> RoutineRows;  // real rows of routine lines
    EModel *RoutineList = nullptr; // the list model showing them, closed with the buffer

    int RedrawFirst = -1; // real rows to redraw; -1 none
    int RedrawLast = -1;
    int RedrawToEnd = 0;

    std::vector<std::string> HilitWords;
    SyntaxProc Highlighter = nullptr; // none: the plain highlighter
    int StartHilit = 0;               // first real row whose stored end state may be stale; -1 none
    int LastHilitRow = -1;
    std::unique_ptr<IndentRowCache> IndentRows; // what the indenters learnt of the rows; none yet
    // Set while DrawRow runs a highlighter only for the cells of a row whose end state it knows: the
    // run may end past the last cell, leaving its end state and end column unset.
    int HilitCellsOnly = 0;
    // Set while a pass over a long line starts at, leaves or meets marks inside it (e_hilit_marks.h).
    EHilitPass *HilitResume = nullptr;
    unsigned HilitWordsVersion = 0; // counts the changes of HilitWords

    int FoldCount() const { return int(FF.size()); }
    int BookmarkCount() const { return int(Bookmarks.size()); }
    int RoutineCount() const { return int(RoutineRows.size()); }
    int HilitWordCount() const { return int(HilitWords.size()); }

    // Life cycle. fileName is not used: the creator calls SetFileName next.
    EBuffer(int createFlags, EModel **root, const char *fileName);
    ~EBuffer() override;
    EBuffer(const EBuffer &) = delete;
    EBuffer &operator=(const EBuffer &) = delete;

    // Deletes every line, both gap arrays, the undo state and the folds; Modified = 1.
    void Clear();
    // Stores the name and takes the named mode (or the one chosen for the file) with its settings.
    int SetFileName(const char *name, const char *modeName);

    void DropDependents() override;

    // --- Model face towards the views (views/o_buffer.cpp) ---
    EViewPort *MakePort(EView *view) override;
    int ContextId() override;
    EEventMap *KeyMap() override;
    int PrepareCommand() override;
    // Every command id of the buffer to the operation that carries it out; 0 for the others.
    int RunCommand(int command, MacroCursor &cursor) override;
    void HandleInput(GEvent &event) override;
    void NameText(char *buf, int max) override;
    void PathText(char *buf, int max) override;
    void InfoText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
    int MayClose() override;
    // --- end of the model face ---

    // Every primitive that changes the text or the folds passes here first: 0 refuses the change
    // (read-only, or the file changed on disk and the user did not choose to modify it).
    int BeginChange();
    // Records the text the buffer holds now as the one on disk, after a good load or save: the
    // buffer is unmodified until it holds another text.
    void MarkSaved();
    // The pane of the current view, which asks the questions; none without one.
    GxView *Pane() const;

    // Queries.
    int IsValidPos(EPos pos) const { return pos.Col >= 0 && pos.Row >= 0 && pos.Row < VCount; }
    int IsValidRealPos(EPos pos) const { return pos.Col >= 0 && pos.Row >= 0 && pos.Row < RCount; }
    int LineWidth(int row) const;
    int LineCharCount(int row) const;
    // Appends an empty line when row is RCount.
    int EnsureLine(int row);

    // Line storage.
    int AllocRealLines(int n);
    int AllocVisRows(int n);
    int MoveRealGap(int pos);
    int MoveVisGap(int pos);
    ETextLine *RealLine(int row) const { return Lines[row < RGap ? row : row + RAllocated - RCount]; }
    void SetRealLine(int row, ETextLine *line) { Lines[row < RGap ? row : row + RAllocated - RCount] = line; }
    int VisDelta(int vrow) const {
        return vrow < VGap ? VisDeltas[vrow] : VisDeltas[vrow + VAllocated - VCount] + VTailShift;
    }
    void SetVisDelta(int vrow, int delta) {
        if (vrow < VGap)
            VisDeltas[vrow] = delta;
        else
            VisDeltas[vrow + VAllocated - VCount] = delta - VTailShift;
    }
    ETextLine *VisLine(int vrow) const { return RealLine(VisToReal(vrow)); }
    void SetVisLine(int vrow, ETextLine *line) { SetRealLine(VisToReal(vrow), line); }
    // Inserting and removing one entry, growing and shrinking the storage as the arrays do.
    void InsertRealEntry(int row, ETextLine *line);
    ETextLine *RemoveRealEntry(int row); // the caller owns the record returned
    void InsertVisEntry(int vrow, int delta);
    void RemoveVisEntry(int vrow);
    // Adds add to the delta of every visible row from vrow on; costs the move of the gap to vrow.
    void AddVisDeltasFrom(int vrow, int add);

    // Columns and offsets, with the buffer's ExpandTabs and TabSize (a TabSize below 1 counts as 1).
    int ScreenColumn(const ETextLine *line, int offset) const;
    int ColumnToOffset(const ETextLine *line, int column) const;
    int TabSize() const;

    // Rows. RealToVis gives -1 for a hidden row; RealToVisNear the visible row at or above it
    // (VCount for RCount); VisToReal maps rows past the end by the last delta.
    int RealToVis(int row) const;
    int RealToVisNear(int row) const;
    int VisToReal(int vrow) const;
    // The number of visible rows whose real row lies below row: where a line inserted at row shows.
    int VisRowsBefore(int row) const;

    // Cursor setters; tabMode 0 none, 1 snap to the start of a tab, 2 snap past it.
    int MoveTo(int col, int vrow, int tabMode);
    int MoveToReal(int col, int row, int tabMode);
    int MoveNear(int col, int vrow, int tabMode);
    int MoveNearReal(int col, int row, int tabMode);
    int CenterAt(int col, int vrow, int tabMode);
    int CenterAtReal(int col, int row, int tabMode);
    int CenterNear(int col, int vrow, int tabMode);
    int CenterNearReal(int col, int row, int tabMode);

    // Edit primitives. Rows are real rows.
    // Opens the closed folds that would hide a line inserted at row.
    int RevealForInsert(int row);
    int InsertLine(int row, int after, int shiftMarks);
    int DeleteLine(int row, int shiftMarks);
    int InsertChars(int row, int ofs, int count, const char *text);
    int DeleteChars(int row, int ofs, int count);
    // As DeleteChars of count characters at ofs and then InsertChars of newCount characters of text
    // there, with the same undo records, in one change of the line: 1 done, 0 nothing changed, -1
    // the characters taken out but the new ones not put in.
    int ReplaceChars(int row, int ofs, int count, int newCount, const char *text);
    int RecordCharsChange(int row, int ofs, int count);
    int SplitTabAt(int row, int col);
    int InsertText(int row, int col, int count, const char *text, int shiftMarks);
    int DeleteText(int row, int col, int count, int shiftMarks);
    int PadLine(int row, int width);
    int InsertLinePiece(int row, int col, int count, int fromCol, const ETextLine *line);
    int SplitLine(int row, int col);
    int JoinLine(int row, int col);
    int InsertLineAt(EPos pos, int count, const char *text);

    // Moving stored positions after a change: kind 0 delete, 1 insert, 2 split, 3 join. Deletions
    // and insertions of lines are shifted before the lines change, a join after the next line is
    // gone. Ports of the other views hold visible rows and are shifted in visible rows.
    void ShiftMark(EPos &pos, int kind, int row, int col, int rows, int cols) const;
    void ShiftAllMarks(int kind, int row, int col, int rows, int cols);
    // Stored real positions below the last line (it was deleted, or a shorter text was loaded) go
    // to the end of the last line.
    void PullBackMarks();

    // Undo recording.
    int PushUndoData(const void *data, int len);
    int PushUndoLong(int value);
    int PushUndoByte(int kind);
    int PushBlockUndo();
    void StartUndoGroup();
    // Before every command sequence: clears the found-text mark and the view's message, and makes
    // the next record open a group.
    int BeginCommandGroup();
    // Points data at the len bytes ending at offset end of a group (-1: the last group, its end).
    int UndoDataAt(int group, int end, const char **data, int len);
    // Replays group UndoPtr - 1 (undoing) or the last group (redoing) backwards.
    int ReplayUndoGroup(int undoing);
    void DropLastUndoGroup();
    void FreeUndo();
    // The modify gate's share of the modified flag: a change is under way.
    void NoteChange();
    // To be called whenever the Undo setting may have changed: with it off the history goes, since
    // changes made meanwhile are not recorded and the old groups would no longer fit the text.
    void UndoSettingChanged();
    int Undo();
    int Redo();

    // Folds. Rows are real rows. FoldAboveRow gives the innermost fold containing row.
    int FoldAtRow(int row) const;
    int FoldAboveRow(int row) const;
    // Keeping the visible-row array in step: a row shown or hidden moves the rows of every view.
    int ShowRow(int row);
    int HideRow(int row);
    // Opens the closed folds around a hidden row.
    int RevealRow(int row);
    static void AdjustRowForVis(int *r, int at, int delta);
    void AdjustViewsForVis(int row, int delta);
    int FoldCreate(int row);
    int FoldDestroy(int row);
    int FoldDestroyAll();
    int FoldPromote(int row);
    int FoldDemote(int row);
    int FoldOpen(int row);
    int FoldOpenAll();
    int FoldOpenNested();
    // Closes the innermost fold containing row.
    int FoldClose(int row);
    int FoldCloseAll();
    int FoldToggleOpenClose();
    // A pattern that does not compile creates nothing and succeeds.
    int FoldCreateByRegexp(const char *pattern);
    int FoldCreateAtRoutines();
    int MoveFoldTop();
    int MoveFoldPrev();
    int MoveFoldNext();

    // Redrawing. Edits only record the rows to redraw and where highlighting resumes; UpdateViews
    // brings every view of the buffer up to date.
    void InvalidateRows(int first, int last);
    void MarkHilitDirty(int row);
    void RedrawAll();
    // Brings the stored end states up to row, and beyond while they keep changing.
    void CatchUpHilit(int row);
    // One screen row of width cells, columns firstCol on; *stateChanged tells whether the line's
    // end state changed.
    void DrawRow(TCell *cells, int vrow, int firstCol, int width, int *stateChanged);
    void UpdateViews();
    // The status row of a view of the buffer: the view's message, or the position, modes, file
    // name and character under the port's cursor, over width cells already blank in attr.
    void DrawStatusRow(TCell *cells, int width, unsigned char attr, const EView *view,
                       const EEditPort &port) const;
    // The highlighter state of each character of a line, in a new block for the caller.
    int LineColors(int row, int *len, std::unique_ptr<char[]> &map);
    EEditPort *PortOf(EView *view) const;
    EEditPort *ActivePort() const;
    // The line count when highlighting was last marked or caught up: lines inserted or deleted
    // since then renumber the rows whose states the catch-up already computed.
    int HilitLineCount = 0;
    // Keyword colouring, asked by the highlighters for each word: 1 with the colour when the len
    // characters at word are a highlighted word of the buffer or a keyword of its colorizer (letter
    // case ignored with ignoreCase), else 0 and colour unchanged.
    int WordColor(int len, const char *word, unsigned char *colour, int ignoreCase) const;

    // Block.
    int CheckBlock();
    int SetBB(EPos pos);
    int SetBE(EPos pos);
    int RedrawBlock();
    int BlockBegin();
    int BlockEnd();
    int BlockUnmark();
    int BlockExtendBegin();
    int BlockExtendEnd();
    // Marking commands: the first starts marking (the block follows the cursor), the second ends it.
    int BlockMarkStream();
    int BlockMarkLine();
    int BlockMarkColumn();
    int BlockSelectWord();
    int BlockSelectLine();
    int BlockSelectPara();

    // Cursor commands. Each returns 1 when it moved (or scrolled) and 0 when it failed.
    // Word moves: toStart 1 lands on the first character of a word, 0 just after one.
    int SkipWordLeft(int toStart);
    int SkipWordRight(int toStart);
    // Move the cursor and the current view's top together by n columns or rows.
    int ShiftRight(int n);
    int ShiftLeft(int n);
    int ShiftUp(int n);
    int ShiftDown(int n);
    int MoveDown();
    int MoveUp();
    int MoveLeft();
    int MoveRight();
    int MovePrev();
    int MoveNext();
    int MoveWordLeft();
    int MoveWordRight();
    int MoveWordEndLeft();
    int MoveWordEndRight();
    int MoveWordPrev();
    int MoveWordNext();
    int MoveWordEndPrev();
    int MoveWordEndNext();
    int MoveWordOrCapLeft();
    int MoveWordOrCapRight();
    int MoveWordOrCapEndLeft();
    int MoveWordOrCapEndRight();
    int MoveWordOrCapPrev();
    int MoveWordOrCapNext();
    int MoveWordOrCapEndPrev();
    int MoveWordOrCapEndNext();
    int MoveLineStart();
    int MoveLineEnd();
    int MovePageStart();
    int MovePageEnd();
    int MovePageUp();
    int MovePageDown();
    int MovePageLeft();
    int MovePageRight();
    int MoveFileStart();
    int MoveFileEnd();
    int MoveBlockStart();
    int MoveBlockEnd();
    int MoveFirstNonWhite();
    int MoveLastNonWhite();
    int MovePrevEqualIndent();
    int MoveNextEqualIndent();
    int MovePrevTab();
    int MoveNextTab();
    int MoveTabStart();
    int MoveTabEnd();
    int MoveLineTop();
    int MoveLineCenter();
    int MoveLineBottom();
    int MoveBeginOrNonWhite();
    int MoveBeginLinePageFile();
    int MoveEndLinePageFile();
    int MoveSavedPosCol();
    int MoveSavedPosRow();
    int MoveSavedPos();
    int SavePos();
    int MovePrevPos();

    // Typing. Each returns 1 when done and 0 when it failed.
    // Inserts count characters at the cursor in insert or overwrite mode, then wraps the line.
    int PutString(const char *text, int count);
    int PutChar(char ch);
    // Text from outside (a terminal's paste) at the cursor as it is: each CR, LF or CR LF ends a
    // line, every other byte goes in unchanged, and no typing setting applies (indentation,
    // abbreviations, wrap, trimming, overwrite, a block to replace). The cursor ends after it. One
    // undo step when the caller began a command group for it.
    int InsertTextAsIs(std::string_view text);
    // A typed character: block replacement and abbreviation expansion come first.
    int TypeCharacter(char ch);
    // The word-wrap pass; wholeParagraph 1 re-flows the paragraph, 0 follows typing or deleting.
    int WrapLines(int wholeParagraph);
    // Word wrap breaks a new line this long, which it would break again and again, at once; the
    // tests compare that with breaking it step by step.
    int WrapAtOnceFrom = 1024;
    // Inserts blanks up to the next multiple of n (TabSize when n is 0 or less).
    int InsertSpacesToTab(int n);
    int BackSpace();
    int Delete();
    int InsertSpace();
    int InsertTab();
    int WrapPara();
    int InsPrevLineChar();
    int InsPrevLineToEol();

    // Line editing. Rows are real rows.
    int CurLineWidth() const;
    // The width of the leading blanks; with ExpandTabs 0 a tab ends it. 0 outside the buffer.
    int LineIndentWidth(int row) const;
    // Rewrites the indentation to width columns; the change in width, 0 for none or a failure.
    int SetLineIndent(int row, int width);
    // The edit of SetLineIndent, 1 or 0 for a failure. When the width changes, a cursor column of
    // the row (when given) inside the old indentation goes to width; one right of it stays on its
    // character. An unchanged width leaves the column as it is.
    int ReplaceIndent(int row, int width, int *col);
    int IsBlankLine(int row) const;
    int TrimLineEnd(int row);
    int FileTrim(); // TrimLineEnd of every line; 0 at the first failure
    // The line commands: each works on the cursor's line and returns 1 when done, 0 when a step
    // failed (what the steps before did stays done).
    int KillLine(); // the last line is emptied, not deleted
    int KillChar(); // at or past the line's end the next line is joined
    int KillCharPrev();
    // The word kills see blanks, word characters and the rest; the OrCap ones stop at a capital.
    int KillWord();
    int KillWordPrev();
    int KillWordOrCap();
    int KillWordOrCapPrev();
    int KillToLineStart();
    int KillToLineEnd();
    int KillBlock();
    int KillBlockOrChar();
    int KillBlockOrCharPrev();
    int LineInsert(); // an empty line before the cursor's, which the cursor then stands on
    int LineAdd();    // an empty line after the cursor's, and the cursor moves down to it
    int LineSplit();
    int LineJoin();
    int LineNew(); // splits at the cursor and indents the new line, with the cursor on it
    // Runs the indenter of IndenterId when AutoIndent is on, then trims with Trim on.
    int LineIndent();
    int LineTrim();
    int LineDuplicate();
    // Centres the text between the margins; 0 also when it was centred already.
    int LineCenter();
    int BlockTrim();

    // Block operations. Each returns 1 when done and 0 when it failed.
    // Copies the block's text into the scrap; append adds it to what the scrap holds.
    int BlockCopy(int append);
    int BlockCut(int append);
    int BlockKill();
    int ClipClear();
    int BlockClear();
    // One column more or less of indentation on each line of the block (a column block shifts its text).
    int BlockIndent();
    int BlockUnindent();
    // Each line of the block indented as the mode's indenter says; the cursor comes back.
    int BlockReIndent();
    // Sorts the block's lines, by the block's columns for a column block.
    int BlockSort(int reverse);
    // Tabs of the block's lines to blanks and back, keeping every character's column.
    int BlockUnTab();
    int BlockEnTab();
    // Pastes the scrap at the cursor in the buffer's block mode and leaves it marked; the others
    // set the block mode first.
    int BlockPaste();
    int BlockPasteStream();
    int BlockPasteLine();
    int BlockPasteColumn();
    // Pastes a file's text as a block of the mode (0 line, 1 stream, 2 column), the scrap untouched.
    int BlockReadFrom(const char *fileName, int blockMode);
    // Writes the block's text, each line with its line end, replacing or appending to the file.
    int BlockWriteTo(const char *fileName, int append);
    int BlockWriteTo(const char *fileName, int append, EFileOps &ops);
    // The offsets [from, to) of the block's text in a real row of it, cut to the line.
    void BlockPieceOf(int row, int &from, int &to) const;
    // The line end that block writing and printing put after a line ("\r" when WriteCR is 1, then
    // "\n" when WriteLF is 1) into eol; its length.
    std::size_t TextLineEnd(char eol[2]) const;

    // Printing to PrintDevice: the block (ending its extension) or the whole buffer; 1 or 0.
    int BlockPrint();
    int FilePrint();

    // Search and replace. A hit becomes the found text; FoundLength is what a search with
    // FindOpt_SkipCurrent skips next.
    // Plain search; 1 when found (found text set, cursor moved unless FindOpt_KeepCursor), else 0.
    int FindText(const char *text, int length, uint32_t options);
    // Expression search from the cursor, forward only; 1 or 0 (also when a line is too complex).
    int FindRegex(const RegexNode *pattern, uint32_t options);
    // One whole find, replace, join or delete run of the request; 1 or 0.
    int RunFind(SearchReplaceRecord *record);
    // The workers of the search commands. A text not given comes from the macro, else a prompt.
    int SearchPrompt(MacroCursor &cursor, const char *text, uint32_t options);
    int SearchRepeat(MacroCursor &cursor, int backward);
    int ReplacePrompt(MacroCursor &cursor, const char *find, const char *replace, uint32_t options);
    int Search(MacroCursor &cursor);
    int SearchB(MacroCursor &cursor);
    int SearchRx(MacroCursor &cursor);
    int SearchAgain(MacroCursor &cursor);
    int SearchAgainB(MacroCursor &cursor);
    int SearchReplace(MacroCursor &cursor);
    int SearchReplaceB(MacroCursor &cursor);
    int SearchReplaceRx(MacroCursor &cursor);
    // The completion prompt of the word before the cursor, in the pane of the buffer's view.
    int CompleteWord();
    // Fills RoutineRows with the lines that RoutinePattern matches; 1 or 0.
    int ScanRoutines();
    // The nearest routine line from the cursor's real line + startDelta in the direction step (+1
    // or -1): line 0 or the last line when there is none that way; -1 for no or a bad pattern.
    int FindRoutine(int startDelta, int step);
    int MoveFunctionPrev();
    int MoveFunctionNext();
    // The block from the routine line at or above the cursor's line to the next one.
    int BlockMarkFunction();
    int IndentFunction();
    // The diagnostic report of the cursor, line storage, undo and redraw state.
    int ShowPosition();

    // Translation through a table, recorded for undo; the cursor stays. The character under the
    // cursor (0 at or past the line's end), the cursor's line, the block (0 without one).
    int TranslateChar(const TransTable &table);
    int TranslateLine(const TransTable &table);
    int TranslateBlock(const TransTable &table);
    // The table of the "Trans From" and "Trans To" texts, from the macro or else asked in view.
    int AskTransSpec(MacroCursor &args, EView *view, TransTable &table);
    int CharCaseUp();
    int CharCaseDown();
    int CharCaseToggle();
    int LineCaseUp();
    int LineCaseDown();
    int LineCaseToggle();
    int BlockCaseUp();
    int BlockCaseDown();
    int BlockCaseToggle();
    int CharTrans(MacroCursor &cursor, EView *view);
    int LineTrans(MacroCursor &cursor, EView *view);
    int BlockTrans(MacroCursor &cursor, EView *view);

    // Bookmarks, at real rows. The position must lie in the buffer.
    int PlaceBookmark(const char *name, EPos pos);
    int RemoveBookmark(const char *name);
    int GetBookmark(const char *name, EPos *pos);
    // The cursor goes to the bookmark, centred; a fold hiding it opens.
    int GotoBookmark(const char *name);

    // The partner of the bracket at *pos (a visible row and column), searched in real rows
    // firstRow <= row < endRow among the brackets in the same highlight state; *pos becomes its real
    // row and column. report shows how many partners are missing when none is found.
    int FindMatchingBracket(EPos *pos, int firstRow, int endRow, int report);
    int MatchBracket();
    // The partner within the rows of the active port becomes the found text.
    int HilitMatchBracket();

    // The word under or just before the cursor on its line (word characters and "_"), at most
    // maxLength characters from its start (the offset given in *start); empty when there is none.
    std::string_view CursorWord(int maxLength, int *start) const;
    // A whole-word search of the word at the cursor, passing over that word first.
    int SearchWord(uint32_t options);
    int SearchWordPrev();
    int SearchWordNext();
    // The tag lookup of the word at the cursor; with no tags loaded TagLoad runs first.
    int TagFindWord(MacroCursor &cursor);

    // Highlighted words, compared as MatchCase says; a word of any length but 0.
    int FindHilitWord(std::string_view word) const;
    int AddHilitWord(std::string_view word);
    int RemoveHilitWord(std::string_view word);
    // After the words, or how they are compared, changed: redraws and drops what was derived from them.
    void HilitWordsChanged();
    // The HilitWord command: toggles the whole word under the cursor.
    int HilitWord();

    // The prompting commands: each takes its value from the macro's arguments (cursor) and asks in
    // the pane of view only when the macro gives none; a cancelled prompt fails without a message.
    int ScrollLeft(MacroCursor &cursor, EView *view);
    int ScrollRight(MacroCursor &cursor, EView *view);
    int ScrollDown(MacroCursor &cursor, EView *view);
    int ScrollUp(MacroCursor &cursor, EView *view);
    int MoveToLine(MacroCursor &cursor, EView *view);
    int MoveToColumn(MacroCursor &cursor, EView *view);
    int BlockRead(MacroCursor &cursor, EView *view);
    int BlockReadStream(MacroCursor &cursor, EView *view);
    int BlockReadLine(MacroCursor &cursor, EView *view);
    int BlockReadColumn(MacroCursor &cursor, EView *view);
    int BlockWrite(MacroCursor &cursor, EView *view);
    int FoldCreateByRegexp(MacroCursor &cursor, EView *view);
    int PlaceBookmark(MacroCursor &cursor, EView *view);
    int RemoveBookmark(MacroCursor &cursor, EView *view);
    int GotoBookmark(MacroCursor &cursor, EView *view);
    int PlaceGlobalBookmark(MacroCursor &cursor, EView *view);
    int PushGlobalBookmark(MacroCursor &cursor, EView *view);
    int InsertString(MacroCursor &cursor, EView *view);
    int InsertChar(MacroCursor &cursor, EView *view);
    int TypeChar(MacroCursor &cursor, EView *view);
    int SelfInsert(MacroCursor &cursor, EView *view);
    int FileReload(MacroCursor &cursor, EView *view);
    int FileSaveAs(MacroCursor &cursor, EView *view);
    int FileWriteTo(MacroCursor &cursor, EView *view);
    int Find(MacroCursor &cursor, EView *view);
    int FindReplace(MacroCursor &cursor, EView *view);
    int FindRepeat(MacroCursor &cursor, EView *view);
    int FindRepeatOnce(MacroCursor &cursor, EView *view);
    int FindRepeatReverse(MacroCursor &cursor, EView *view);
    int TagFind(MacroCursor &cursor, EView *view);
    int ChangeTabSize(MacroCursor &cursor, EView *view);
    int ChangeLeftMargin(MacroCursor &cursor, EView *view);
    int ChangeRightMargin(MacroCursor &cursor, EView *view);
    int ChangeMode(MacroCursor &cursor, EView *view);
    int ChangeFlags(MacroCursor &cursor, EView *view);
    int ASCIITable(MacroCursor &cursor, EView *view);
    int InsertDate(MacroCursor &cursor, EView *view);
    int InsertUid(MacroCursor &cursor, EView *view);
    int ShowHelpWord(MacroCursor &cursor, EView *view);
    int SetIndentWithTabs(MacroCursor &cursor, EView *view);
    // The thirteen C indentation parameters from the macro's numbers, each stored as it is read;
    // 0 at the first one missing.
    int SetCIndentStyle(MacroCursor &cursor, EView *view);
    // Save As: the buffer takes the new name and is saved there (keeping its old name when that
    // fails). Write To: a copy goes there. Both refuse a file some buffer edits, and ask before
    // replacing one that exists.
    int SaveAsFile(const char *name);
    int WriteToFile(const char *name);
    // A buffer with unsaved changes asks: 1 may close, 0 not, -2 save all and stop asking.
    int AskClose(GxView *pane, int several) override;
    // 1 full name, 2 name, 3 directory, 4 name without extension, 5 extension (a name's leading
    // dots start no extension); cut to len - 1 characters.
    int TextVariable(int id, char *buf, int len) override;
    // 7 the cursor's line (1-based), 8 its column (0-based).
    int NumberVariable(int id, int *value) override;

    // Switching to another mode, or to its settings only: "Mode '%s' not found." when there is none.
    int ChangeMode(const char *name);
    int ChangeFlags(const char *name);
    // The setting toggles: each flips its setting of this buffer between 0 and 1 (WordWrap cycles
    // 0, 1, 2) and returns 1.
    int ToggleAutoIndent();
    int ToggleInsert();
    int ToggleExpandTabs();
    int ToggleShowTabs();
    int ToggleUndo(); // the history goes either way
    int ToggleReadOnly();
    int ToggleKeepBackups();
    int ToggleMatchCase();
    int ToggleBackSpKillTab();
    int ToggleDeleteKillTab();
    int ToggleSpaceTabs();
    int ToggleIndentWithTabs();
    int ToggleBackSpUnindents();
    int ToggleWordWrap();
    int ToggleTrim();
    int ToggleShowMarkers();
    // The margin at the cursor's column, reported 1-based.
    int SetLeftMargin();
    int SetRightMargin();
    // Files. The open functions find or create the buffer of a path and show it in a view; the
    // file is read when the view first makes its port.
    static EBuffer *FindBufferByName(const char *path);
    // The buffer that edits the file at path: by its name, else by the file itself (device and
    // inode), which a link or another path to it reaches.
    static EBuffer *FindBufferByFile(const char *path);
    static int OpenFile(int createFlags, const char *path, const char *modeName, EView *view);
    // Every file that a pattern with "*" or "?" matches, else the path itself.
    static int OpenFiles(int createFlags, const char *path, const char *modeName, EView *view);
    int Load();
    int Reload();
    int FileSave();
    // 1 success, 0 failure (with its message or error box). ops stands in for the system calls.
    int LoadFrom(const char *path);
    int LoadFrom(const char *path, EFileOps &ops);
    int SaveTo(const char *path);
    int SaveTo(const char *path, EFileOps &ops);
    // The file at path is the one the last load read only part of.
    bool WouldCutShort(const char *path) const;
    // This buffer, or one in the ring of models, holds only a part of the file at path: nothing
    // may replace that file's text.
    bool HeldInPart(const char *path) const;
    // The file on disk is not the one last loaded or saved: another file under the name (a new one
    // where the load found none, or one that replaced it), or another size or modification time.
    int FileChangedOnDisk() const;

  private:
    int Flag(int id) const { return Settings.Num[id]; }
    // The first buffer in the ring of models, from ActiveModel, that match accepts.
    static EBuffer *FindBuffer(const std::function<bool(const EBuffer &)> &match);
    // The searches from a given start (real row, column); skip characters are passed over first.
    int FindTextFrom(const char *text, int length, uint32_t options, EPos start, int skip);
    // -1 when a line was too complex for the matcher: said so, and nothing is known past that line.
    int FindRegexFrom(const RegexNode *pattern, uint32_t options, EPos start, int skip);
    int MarkFound(int row, int from, int to, uint32_t options);
    // Replaces the match that is the found text and every match after it on its row (of pattern,
    // else of the plain find), as a forward replace-all run without questions would one by one: 1
    // when the last was replaced, -1 when the template did not expand for it, 0 when an edit failed;
    // the last match's length in *matchLength.
    int ReplaceRestOfRow(const RegexNode *pattern, std::string_view find, std::string_view replace,
                         uint32_t options, int *matchCount, int *matchLength);
    void DropFound();
    int CenterPort(int col, int vrow);
    void ShiftPorts(int kind, int row, int col, int rows, int cols);
};

// The highlighter of a mode's colorizer; none without a colorizer.
SyntaxProc HighlighterOf(const EMode *mode);

// The scrap buffer: cut and copied text. It is kept outside the ring of models; none until the
// application creates it.
extern EBuffer *SS;
