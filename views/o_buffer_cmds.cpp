// The buffer's command table: every command id that a buffer takes, with the one operation it runs.
#include <array>

#include "config/c_commands.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "views/o_buffer.h"

namespace {

// The number argument of the macro, 0 when there is none.
int NumberArg(MacroCursor &cursor, EView *view) {
    // n starts at 0 so that it holds a defined value whatever NextNumberArgument does with it when
    // the macro has no number.
    int n = 0;
    // The value is taken only when NextNumberArgument reports a number; otherwise the result is 0
    // whatever n holds. InsertSpacesToTab is the one entry here that uses it, so a macro without a
    // number passes it 0.
    return NextNumberArgument(cursor, view, &n) ? n : 0;
}

// The fold entries of the table pass the cursor's line through here. They take the real line
// rather than the visible row the cursor keeps.
int CursorLine(const EBuffer &b) {
    // VisToReal maps the cursor's visible row to a buffer line. The fold operations then act on
    // the same line however many lines fold out of sight above it.
    return b.VisToReal(b.Cursor.Row);
}

// One entry: the command, the operation as called on the buffer b (with the argument cursor c).
#define WIB_BUFFER_OP(name, call)                                                                            \
    BufferCommand {                                                                                          \
        cmd::name, #call, [](EBuffer &b, MacroCursor &c) -> int {                                            \
            (void)c;                                                                                         \
            return b.call;                                                                                   \
        }                                                                                                    \
    }
// The many commands that run the operation of their own name without an argument.
#define WIB_BUFFER_CMD(name) WIB_BUFFER_OP(name, name())
// The commands that read the macro's arguments and may ask in the buffer's view.
#define WIB_BUFFER_PROMPTING(name) WIB_BUFFER_OP(name, name(c, b.View))

// clang-format off
const BufferCommand kBufferCommands[] = {
    // Cursor movement.
    WIB_BUFFER_CMD(MoveDown),
    WIB_BUFFER_CMD(MoveUp),
    WIB_BUFFER_CMD(MoveLeft),
    WIB_BUFFER_CMD(MoveRight),
    WIB_BUFFER_CMD(MovePrev),
    WIB_BUFFER_CMD(MoveNext),
    WIB_BUFFER_CMD(MoveWordLeft),
    WIB_BUFFER_CMD(MoveWordRight),
    WIB_BUFFER_CMD(MoveWordPrev),
    WIB_BUFFER_CMD(MoveWordNext),
    WIB_BUFFER_CMD(MoveWordEndLeft),
    WIB_BUFFER_CMD(MoveWordEndRight),
    WIB_BUFFER_CMD(MoveWordEndPrev),
    WIB_BUFFER_CMD(MoveWordEndNext),
    WIB_BUFFER_CMD(MoveWordOrCapLeft),
    WIB_BUFFER_CMD(MoveWordOrCapRight),
    WIB_BUFFER_CMD(MoveWordOrCapPrev),
    WIB_BUFFER_CMD(MoveWordOrCapNext),
    WIB_BUFFER_CMD(MoveWordOrCapEndLeft),
    WIB_BUFFER_CMD(MoveWordOrCapEndRight),
    WIB_BUFFER_CMD(MoveWordOrCapEndPrev),
    WIB_BUFFER_CMD(MoveWordOrCapEndNext),
    WIB_BUFFER_CMD(MoveLineStart),
    WIB_BUFFER_CMD(MoveLineEnd),
    WIB_BUFFER_CMD(MovePageStart),
    WIB_BUFFER_CMD(MovePageEnd),
    WIB_BUFFER_CMD(MovePageUp),
    WIB_BUFFER_CMD(MovePageDown),
    WIB_BUFFER_CMD(MoveFileStart),
    WIB_BUFFER_CMD(MoveFileEnd),
    WIB_BUFFER_CMD(MovePageLeft),
    WIB_BUFFER_CMD(MovePageRight),
    WIB_BUFFER_CMD(MoveBlockStart),
    WIB_BUFFER_CMD(MoveBlockEnd),
    WIB_BUFFER_CMD(MoveFirstNonWhite),
    WIB_BUFFER_CMD(MoveLastNonWhite),
    WIB_BUFFER_CMD(MovePrevEqualIndent),
    WIB_BUFFER_CMD(MoveNextEqualIndent),
    WIB_BUFFER_CMD(MovePrevTab),
    WIB_BUFFER_CMD(MoveNextTab),
    WIB_BUFFER_CMD(MoveTabStart),
    WIB_BUFFER_CMD(MoveTabEnd),
    WIB_BUFFER_CMD(MoveLineTop),
    WIB_BUFFER_CMD(MoveLineCenter),
    WIB_BUFFER_CMD(MoveLineBottom),
    WIB_BUFFER_CMD(MoveBeginOrNonWhite),
    WIB_BUFFER_CMD(MoveBeginLinePageFile),
    WIB_BUFFER_CMD(MoveEndLinePageFile),
    WIB_BUFFER_CMD(MoveSavedPosCol),
    WIB_BUFFER_CMD(MoveSavedPosRow),
    WIB_BUFFER_CMD(MoveSavedPos),
    WIB_BUFFER_CMD(SavePos),
    WIB_BUFFER_CMD(MovePrevPos),
    // Line editing.
    WIB_BUFFER_CMD(KillLine),
    WIB_BUFFER_CMD(KillChar),
    WIB_BUFFER_CMD(KillCharPrev),
    WIB_BUFFER_CMD(KillWord),
    WIB_BUFFER_CMD(KillWordPrev),
    WIB_BUFFER_CMD(KillWordOrCap),
    WIB_BUFFER_CMD(KillWordOrCapPrev),
    WIB_BUFFER_CMD(KillToLineStart),
    WIB_BUFFER_CMD(KillToLineEnd),
    WIB_BUFFER_CMD(KillBlock),
    WIB_BUFFER_CMD(KillBlockOrChar),
    WIB_BUFFER_CMD(KillBlockOrCharPrev),
    WIB_BUFFER_CMD(LineInsert),
    WIB_BUFFER_CMD(LineAdd),
    WIB_BUFFER_CMD(LineSplit),
    WIB_BUFFER_CMD(LineJoin),
    WIB_BUFFER_CMD(LineNew),
    WIB_BUFFER_CMD(LineIndent),
    WIB_BUFFER_CMD(LineTrim),
    WIB_BUFFER_CMD(LineDuplicate),
    WIB_BUFFER_CMD(LineCenter),
    WIB_BUFFER_CMD(BlockTrim),
    // Typing.
    WIB_BUFFER_CMD(Delete),
    WIB_BUFFER_CMD(BackSpace),
    WIB_BUFFER_CMD(InsertSpace),
    WIB_BUFFER_CMD(InsertTab),
    WIB_BUFFER_OP(InsertSpacesToTab, InsertSpacesToTab(NumberArg(c, b.View))),
    WIB_BUFFER_CMD(WrapPara),
    WIB_BUFFER_CMD(InsPrevLineChar),
    WIB_BUFFER_CMD(InsPrevLineToEol),
    // Block selection.
    WIB_BUFFER_CMD(BlockBegin),
    WIB_BUFFER_CMD(BlockEnd),
    WIB_BUFFER_CMD(BlockUnmark),
    WIB_BUFFER_CMD(BlockMarkStream),
    WIB_BUFFER_CMD(BlockMarkLine),
    WIB_BUFFER_CMD(BlockMarkColumn),
    WIB_BUFFER_CMD(BlockExtendBegin),
    WIB_BUFFER_CMD(BlockExtendEnd),
    WIB_BUFFER_CMD(BlockSelectWord),
    WIB_BUFFER_CMD(BlockSelectLine),
    WIB_BUFFER_CMD(BlockSelectPara),
    // Block operations.
    WIB_BUFFER_CMD(BlockPaste),
    WIB_BUFFER_CMD(BlockKill),
    WIB_BUFFER_CMD(BlockPasteStream),
    WIB_BUFFER_CMD(BlockPasteLine),
    WIB_BUFFER_CMD(BlockPasteColumn),
    WIB_BUFFER_OP(BlockCopy, BlockCopy(0)),
    WIB_BUFFER_OP(BlockCopyAppend, BlockCopy(1)),
    WIB_BUFFER_OP(BlockCut, BlockCut(0)),
    WIB_BUFFER_OP(BlockCutAppend, BlockCut(1)),
    WIB_BUFFER_CMD(ClipClear),
    WIB_BUFFER_CMD(BlockClear),
    WIB_BUFFER_CMD(BlockIndent),
    WIB_BUFFER_CMD(BlockUnindent),
    WIB_BUFFER_CMD(BlockReIndent),
    WIB_BUFFER_OP(BlockSort, BlockSort(0)),
    WIB_BUFFER_OP(BlockSortReverse, BlockSort(1)),
    WIB_BUFFER_CMD(BlockUnTab),
    WIB_BUFFER_CMD(BlockEnTab),
    // Translation.
    WIB_BUFFER_CMD(CharCaseUp),
    WIB_BUFFER_CMD(CharCaseDown),
    WIB_BUFFER_CMD(CharCaseToggle),
    WIB_BUFFER_PROMPTING(CharTrans),
    WIB_BUFFER_CMD(LineCaseUp),
    WIB_BUFFER_CMD(LineCaseDown),
    WIB_BUFFER_CMD(LineCaseToggle),
    WIB_BUFFER_PROMPTING(LineTrans),
    WIB_BUFFER_CMD(BlockCaseUp),
    WIB_BUFFER_CMD(BlockCaseDown),
    WIB_BUFFER_CMD(BlockCaseToggle),
    WIB_BUFFER_PROMPTING(BlockTrans),
    // Undo.
    WIB_BUFFER_CMD(Undo),
    WIB_BUFFER_CMD(Redo),
    // Folds: the real line of the cursor.
    WIB_BUFFER_OP(FoldCreate, FoldCreate(CursorLine(b))),
    WIB_BUFFER_OP(FoldDestroy, FoldDestroy(CursorLine(b))),
    WIB_BUFFER_OP(FoldPromote, FoldPromote(CursorLine(b))),
    WIB_BUFFER_OP(FoldDemote, FoldDemote(CursorLine(b))),
    WIB_BUFFER_OP(FoldOpen, FoldOpen(CursorLine(b))),
    WIB_BUFFER_OP(FoldClose, FoldClose(CursorLine(b))),
    WIB_BUFFER_CMD(FoldDestroyAll),
    WIB_BUFFER_CMD(FoldOpenAll),
    WIB_BUFFER_CMD(FoldOpenNested),
    WIB_BUFFER_CMD(FoldCloseAll),
    WIB_BUFFER_CMD(FoldToggleOpenClose),
    WIB_BUFFER_CMD(FoldCreateAtRoutines),
    WIB_BUFFER_CMD(MoveFoldTop),
    WIB_BUFFER_CMD(MoveFoldPrev),
    WIB_BUFFER_CMD(MoveFoldNext),
    // Routines.
    WIB_BUFFER_CMD(MoveFunctionPrev),
    WIB_BUFFER_CMD(MoveFunctionNext),
    WIB_BUFFER_CMD(BlockMarkFunction),
    WIB_BUFFER_CMD(IndentFunction),
    // Settings of the buffer.
    WIB_BUFFER_CMD(ToggleAutoIndent),
    WIB_BUFFER_CMD(ToggleInsert),
    WIB_BUFFER_CMD(ToggleExpandTabs),
    WIB_BUFFER_CMD(ToggleShowTabs),
    WIB_BUFFER_CMD(ToggleUndo),
    WIB_BUFFER_CMD(ToggleReadOnly),
    WIB_BUFFER_CMD(ToggleKeepBackups),
    WIB_BUFFER_CMD(ToggleMatchCase),
    WIB_BUFFER_CMD(ToggleBackSpKillTab),
    WIB_BUFFER_CMD(ToggleDeleteKillTab),
    WIB_BUFFER_CMD(ToggleSpaceTabs),
    WIB_BUFFER_CMD(ToggleIndentWithTabs),
    WIB_BUFFER_CMD(ToggleBackSpUnindents),
    WIB_BUFFER_CMD(ToggleWordWrap),
    WIB_BUFFER_CMD(ToggleTrim),
    WIB_BUFFER_CMD(ToggleShowMarkers),
    WIB_BUFFER_CMD(SetLeftMargin),
    WIB_BUFFER_CMD(SetRightMargin),
    // Files.
    WIB_BUFFER_CMD(FileSave),
    WIB_BUFFER_CMD(FileTrim),
    // Search and replace: the buffer's view is its own.
    WIB_BUFFER_OP(Search, Search(c)),
    WIB_BUFFER_OP(SearchB, SearchB(c)),
    WIB_BUFFER_OP(SearchRx, SearchRx(c)),
    WIB_BUFFER_OP(SearchAgain, SearchAgain(c)),
    WIB_BUFFER_OP(SearchAgainB, SearchAgainB(c)),
    WIB_BUFFER_OP(SearchReplace, SearchReplace(c)),
    WIB_BUFFER_OP(SearchReplaceB, SearchReplaceB(c)),
    WIB_BUFFER_OP(SearchReplaceRx, SearchReplaceRx(c)),
    WIB_BUFFER_CMD(ShowPosition),
    WIB_BUFFER_CMD(CompleteWord),
    // Brackets and words.
    WIB_BUFFER_CMD(MatchBracket),
    WIB_BUFFER_OP(SearchWordPrev, SearchWord(0x21)),
    WIB_BUFFER_OP(SearchWordNext, SearchWord(0x20)),
    WIB_BUFFER_CMD(HilitMatchBracket),
    WIB_BUFFER_OP(TagFindWord, TagFindWord(c)),
    // Printing.
    WIB_BUFFER_CMD(BlockPrint),
    WIB_BUFFER_CMD(FilePrint),
    // Highlighted words.
    WIB_BUFFER_CMD(HilitWord),
    // The commands that take their value from the macro or else ask in the buffer's view.
    WIB_BUFFER_PROMPTING(ScrollLeft),
    WIB_BUFFER_PROMPTING(ScrollRight),
    WIB_BUFFER_PROMPTING(ScrollDown),
    WIB_BUFFER_PROMPTING(ScrollUp),
    WIB_BUFFER_PROMPTING(MoveToLine),
    WIB_BUFFER_PROMPTING(MoveToColumn),
    WIB_BUFFER_PROMPTING(BlockRead),
    WIB_BUFFER_PROMPTING(BlockReadStream),
    WIB_BUFFER_PROMPTING(BlockReadLine),
    WIB_BUFFER_PROMPTING(BlockReadColumn),
    WIB_BUFFER_PROMPTING(BlockWrite),
    WIB_BUFFER_PROMPTING(FoldCreateByRegexp),
    WIB_BUFFER_PROMPTING(PlaceBookmark),
    WIB_BUFFER_PROMPTING(RemoveBookmark),
    WIB_BUFFER_PROMPTING(GotoBookmark),
    WIB_BUFFER_PROMPTING(PlaceGlobalBookmark),
    WIB_BUFFER_PROMPTING(PushGlobalBookmark),
    WIB_BUFFER_PROMPTING(InsertString),
    WIB_BUFFER_PROMPTING(InsertChar),
    WIB_BUFFER_PROMPTING(TypeChar),
    WIB_BUFFER_PROMPTING(SelfInsert),
    WIB_BUFFER_PROMPTING(FileReload),
    WIB_BUFFER_PROMPTING(FileSaveAs),
    WIB_BUFFER_PROMPTING(FileWriteTo),
    WIB_BUFFER_PROMPTING(Find),
    WIB_BUFFER_PROMPTING(FindReplace),
    WIB_BUFFER_PROMPTING(FindRepeat),
    WIB_BUFFER_PROMPTING(FindRepeatOnce),
    WIB_BUFFER_PROMPTING(FindRepeatReverse),
    WIB_BUFFER_PROMPTING(TagFind),
    WIB_BUFFER_PROMPTING(ChangeTabSize),
    WIB_BUFFER_PROMPTING(ChangeLeftMargin),
    WIB_BUFFER_PROMPTING(ChangeRightMargin),
    WIB_BUFFER_PROMPTING(ChangeMode),
    WIB_BUFFER_PROMPTING(ChangeFlags),
    WIB_BUFFER_PROMPTING(ASCIITable),
    WIB_BUFFER_PROMPTING(InsertDate),
    WIB_BUFFER_PROMPTING(InsertUid),
    WIB_BUFFER_PROMPTING(ShowHelpWord),
    WIB_BUFFER_PROMPTING(SetIndentWithTabs),
    WIB_BUFFER_PROMPTING(SetCIndentStyle),
};
// clang-format on

constexpr int kBufferCommandCount = int(sizeof kBufferCommands / sizeof kBufferCommands[0]);
// The lowest command id a buffer takes. FindBufferCommand rejects anything below it before the
// by-id table is touched.
constexpr int kFirstBufferCommand = 2;
// The highest command id a buffer takes. It also sizes the by-id table as kLastBufferCommand + 1
// slots, so an id indexes its slot directly. Every Id in kBufferCommands must be at most this
// value for the table to hold it.
constexpr int kLastBufferCommand = 294;

// Builds, once, a table from command id to its entry, so a lookup is one index instead of a scan
// over all the entries. Being a function-local static, it is filled on the first call, and C++
// runs that initialization only once even when calls race.
const std::array<const BufferCommand *, kLastBufferCommand + 1> &ById() {
    // The lambda runs once, and its result is copied into the static. Later calls return the same
    // array without rebuilding it.
    static const auto table = [] {
        // The braces value-initialize every slot to nullptr. An id that no entry uses stays null,
        // and FindBufferCommand returns that null as "no such command".
        std::array<const BufferCommand *, kLastBufferCommand + 1> t{};
        // Entries are stored in table order. If two entries carried the same Id, the later one
        // would overwrite the earlier and be the only one found.
        for (const BufferCommand &c : kBufferCommands)
            t[c.Id] = &c;
        // The filled array is returned to initialize the static. The pointers it holds refer to
        // kBufferCommands, which lives for the whole program, so they stay valid.
        return t;
    }();
    // The reference stays valid for the program's lifetime, because it refers to a static.
    return table;
}

} // namespace

// The count comes from the array's size at compile time, so adding or removing an entry changes it
// with no other edit.
int BufferCommandCount() {
    // Callers use this count with BufferCommandAt to walk every entry, for example to check the
    // table against the command list.
    return kBufferCommandCount;
}

// Gives an entry by its position in the table, which is unrelated to its command id. Callers keep
// 0 <= index < BufferCommandCount(), since the index is used as it is.
const BufferCommand &BufferCommandAt(int index) {
    // Entries come back in the order the table lists them, grouped as in its comments.
    return kBufferCommands[index];
}

// Returns the entry of a command id, or nullptr when the buffer has no such command. The caller
// can then treat the command as one a buffer does not take.
const BufferCommand *FindBufferCommand(int id) {
    // The range check comes first, so the by-id array is never indexed outside its
    // kLastBufferCommand + 1 slots. For example, 295 or -1 returns nullptr here without building
    // the table.
    if (id < kFirstBufferCommand || id > kLastBufferCommand) return nullptr;
    // An id within range that no entry uses reads a null slot. For example, an id between 2 and
    // 294 that the table omits still yields nullptr.
    return ById()[id];
}
