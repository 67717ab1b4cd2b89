// The buffer's command table against the command table: every command a buffer takes reaches the
// one operation named for it, and every other command fails in a buffer.

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "config/c_commands.h"
#include "views/editor_fixture.h"
#include "views/o_buffer.h"

namespace {

// The commands a buffer takes, as its command table must list them.
const char *const kBufferCommandNames[] = {
    // Cursor movement
    "MoveDown",
    "MoveUp",
    "MoveLeft",
    "MoveRight",
    "MovePrev",
    "MoveNext",
    "MoveWordLeft",
    "MoveWordRight",
    "MoveWordPrev",
    "MoveWordNext",
    "MoveWordEndLeft",
    "MoveWordEndRight",
    "MoveWordEndPrev",
    "MoveWordEndNext",
    "MoveWordOrCapLeft",
    "MoveWordOrCapRight",
    "MoveWordOrCapPrev",
    "MoveWordOrCapNext",
    "MoveWordOrCapEndLeft",
    "MoveWordOrCapEndRight",
    "MoveWordOrCapEndPrev",
    "MoveWordOrCapEndNext",
    "MoveLineStart",
    "MoveLineEnd",
    "MovePageStart",
    "MovePageEnd",
    "MovePageUp",
    "MovePageDown",
    "MoveFileStart",
    "MoveFileEnd",
    "MovePageLeft",
    "MovePageRight",
    "MoveBlockStart",
    "MoveBlockEnd",
    "MoveFirstNonWhite",
    "MoveLastNonWhite",
    "MovePrevEqualIndent",
    "MoveNextEqualIndent",
    "MovePrevTab",
    "MoveNextTab",
    "MoveTabStart",
    "MoveTabEnd",
    "MoveLineTop",
    "MoveLineCenter",
    "MoveLineBottom",
    "MoveBeginOrNonWhite",
    "MoveBeginLinePageFile",
    "MoveEndLinePageFile",
    "MoveSavedPosCol",
    "MoveSavedPosRow",
    "MoveSavedPos",
    "SavePos",
    "MovePrevPos",
    // Line editing
    "KillLine",
    "KillChar",
    "KillCharPrev",
    "KillWord",
    "KillWordPrev",
    "KillWordOrCap",
    "KillWordOrCapPrev",
    "KillToLineStart",
    "KillToLineEnd",
    "KillBlock",
    "KillBlockOrChar",
    "KillBlockOrCharPrev",
    "LineInsert",
    "LineAdd",
    "LineSplit",
    "LineJoin",
    "LineNew",
    "LineIndent",
    "LineTrim",
    "LineDuplicate",
    "LineCenter",
    "BlockTrim",
    "FileTrim",
    // Typing
    "Delete",
    "BackSpace",
    "InsertSpace",
    "InsertTab",
    "InsertSpacesToTab",
    "WrapPara",
    "InsPrevLineChar",
    "InsPrevLineToEol",
    // Settings and modes
    "ToggleAutoIndent",
    "ToggleInsert",
    "ToggleExpandTabs",
    "ToggleShowTabs",
    "ToggleUndo",
    "ToggleReadOnly",
    "ToggleKeepBackups",
    "ToggleMatchCase",
    "ToggleBackSpKillTab",
    "ToggleDeleteKillTab",
    "ToggleSpaceTabs",
    "ToggleIndentWithTabs",
    "ToggleBackSpUnindents",
    "ToggleWordWrap",
    "ToggleTrim",
    "ToggleShowMarkers",
    "SetLeftMargin",
    "SetRightMargin",
    // Block selection
    "BlockBegin",
    "BlockEnd",
    "BlockUnmark",
    "BlockMarkStream",
    "BlockMarkLine",
    "BlockMarkColumn",
    "BlockExtendBegin",
    "BlockExtendEnd",
    "BlockSelectWord",
    "BlockSelectLine",
    "BlockSelectPara",
    // Block operations
    "BlockCut",
    "BlockCopy",
    "BlockCutAppend",
    "BlockCopyAppend",
    "BlockClear",
    "BlockPaste",
    "BlockKill",
    "BlockIndent",
    "BlockUnindent",
    "BlockReIndent",
    "BlockPasteStream",
    "BlockPasteLine",
    "BlockPasteColumn",
    "BlockSort",
    "BlockSortReverse",
    "BlockUnTab",
    "BlockEnTab",
    "ClipClear",
    // Routines
    "BlockMarkFunction",
    "IndentFunction",
    "MoveFunctionPrev",
    "MoveFunctionNext",
    // Translation
    "CharCaseUp",
    "CharCaseDown",
    "CharCaseToggle",
    "CharTrans",
    "LineCaseUp",
    "LineCaseDown",
    "LineCaseToggle",
    "LineTrans",
    "BlockCaseUp",
    "BlockCaseDown",
    "BlockCaseToggle",
    "BlockTrans",
    // Undo
    "Undo",
    "Redo",
    // Folds
    "MoveFoldTop",
    "MoveFoldPrev",
    "MoveFoldNext",
    "FoldCreate",
    "FoldCreateAtRoutines",
    "FoldDestroy",
    "FoldDestroyAll",
    "FoldPromote",
    "FoldDemote",
    "FoldOpen",
    "FoldOpenNested",
    "FoldClose",
    "FoldOpenAll",
    "FoldCloseAll",
    "FoldToggleOpenClose",
    // Files
    "FileSave",
    // Search and replace
    "CompleteWord",
    "Search",
    "SearchB",
    "SearchRx",
    "SearchAgain",
    "SearchAgainB",
    "SearchReplace",
    "SearchReplaceB",
    "SearchReplaceRx",
    "ShowPosition",
    // Brackets and words
    "MatchBracket",
    "SearchWordPrev",
    "SearchWordNext",
    "HilitMatchBracket",
    "TagFindWord",
    // Printing
    "BlockPrint",
    "FilePrint",
    // Highlighted words
    "HilitWord",
    // Prompting commands
    "ScrollLeft",
    "ScrollRight",
    "ScrollDown",
    "ScrollUp",
    "MoveToLine",
    "MoveToColumn",
    "BlockRead",
    "BlockReadStream",
    "BlockReadLine",
    "BlockReadColumn",
    "BlockWrite",
    "FoldCreateByRegexp",
    "PlaceBookmark",
    "RemoveBookmark",
    "GotoBookmark",
    "PlaceGlobalBookmark",
    "PushGlobalBookmark",
    "InsertString",
    "InsertChar",
    "TypeChar",
    "SelfInsert",
    "FileReload",
    "FileSaveAs",
    "FileWriteTo",
    "Find",
    "FindReplace",
    "FindRepeat",
    "FindRepeatOnce",
    "FindRepeatReverse",
    "TagFind",
    "ChangeTabSize",
    "ChangeLeftMargin",
    "ChangeRightMargin",
    "ChangeMode",
    "ChangeFlags",
    "ASCIITable",
    "InsertDate",
    "InsertUid",
    "ShowHelpWord",
    "SetIndentWithTabs",
    "SetCIndentStyle",
};

// The operations that are not named after their command or that take arguments.
const std::map<std::string, std::string> kOperationOf = {
    {"BlockCut", "BlockCut(0)"},
    {"BlockCutAppend", "BlockCut(1)"},
    {"BlockCopy", "BlockCopy(0)"},
    {"BlockCopyAppend", "BlockCopy(1)"},
    {"BlockSort", "BlockSort(0)"},
    {"BlockSortReverse", "BlockSort(1)"},
    {"Search", "Search(c)"},
    {"SearchB", "SearchB(c)"},
    {"SearchRx", "SearchRx(c)"},
    {"SearchAgain", "SearchAgain(c)"},
    {"SearchAgainB", "SearchAgainB(c)"},
    {"SearchReplace", "SearchReplace(c)"},
    {"SearchReplaceB", "SearchReplaceB(c)"},
    {"SearchReplaceRx", "SearchReplaceRx(c)"},
    {"TagFindWord", "TagFindWord(c)"},
    {"SearchWordPrev", "SearchWord(0x21)"},
    {"SearchWordNext", "SearchWord(0x20)"},
    {"FoldCreate", "FoldCreate(CursorLine(b))"},
    {"FoldDestroy", "FoldDestroy(CursorLine(b))"},
    {"FoldPromote", "FoldPromote(CursorLine(b))"},
    {"FoldDemote", "FoldDemote(CursorLine(b))"},
    {"FoldOpen", "FoldOpen(CursorLine(b))"},
    {"FoldClose", "FoldClose(CursorLine(b))"},
    {"InsertSpacesToTab", "InsertSpacesToTab(NumberArg(c, b.View))"},
};

// The other commands that read the macro's arguments and may prompt in the buffer's view.
const std::set<std::string> kWithCursorAndView = {
    "CharTrans",
    "LineTrans",
    "BlockTrans",
    "SetCIndentStyle",
    "ScrollLeft",
    "ScrollRight",
    "ScrollDown",
    "ScrollUp",
    "MoveToLine",
    "MoveToColumn",
    "BlockRead",
    "BlockReadStream",
    "BlockReadLine",
    "BlockReadColumn",
    "BlockWrite",
    "FoldCreateByRegexp",
    "PlaceBookmark",
    "RemoveBookmark",
    "GotoBookmark",
    "PlaceGlobalBookmark",
    "PushGlobalBookmark",
    "InsertString",
    "InsertChar",
    "TypeChar",
    "SelfInsert",
    "FileReload",
    "FileSaveAs",
    "FileWriteTo",
    "Find",
    "FindReplace",
    "FindRepeat",
    "FindRepeatOnce",
    "FindRepeatReverse",
    "TagFind",
    "ChangeTabSize",
    "ChangeLeftMargin",
    "ChangeRightMargin",
    "ChangeMode",
    "ChangeFlags",
    "ASCIITable",
    "InsertDate",
    "InsertUid",
    "ShowHelpWord",
    "SetIndentWithTabs",
};

// Commands whose operations are not in the buffer yet: the table leaves them out until they are.
const std::set<std::string> kNotYetThere = {};

// Builds the text a table entry's Op must hold: a kOperationOf entry wins, then commands that take
// the macro cursor and view, then a bare call. For example BlockCutAppend gives "BlockCut(1)",
// MoveToLine gives "MoveToLine(c, b.View)" and MoveDown gives "MoveDown()".
std::string ExpectedOperation(const std::string &name) {
    // Checked first, so an irregular name such as InsertSpacesToTab gets its argument form instead
    // of falling through to the plain call.
    if (auto it = kOperationOf.find(name); it != kOperationOf.end()) return it->second;
    if (kWithCursorAndView.count(name)) return name + "(c, b.View)";
    return name + "()";
}

// Walks the buffer table one way and the list the other way. Each entry must be a listed command,
// mapped to its expected operation, and present only once. Each listed command must have an id and
// be found by FindBufferCommand.
TEST(BufferCommandTable, EveryEntryRunsTheOperationOfItsCommand) {
    // The list as a set, for lookups by the name each table entry reports.
    std::set<std::string> listed(std::begin(kBufferCommandNames), std::end(kBufferCommandNames));
    // Ids met so far; insert().second is false on a repeat, which flags a command entered twice.
    std::set<int> seen;
    for (int i = 0; i < BufferCommandCount(); i++) {
        const BufferCommand &c = BufferCommandAt(i);
        std::string name = CommandName(c.Id);
        // An entry outside kBufferCommandNames is reported with its id as well as its name.
        EXPECT_TRUE(listed.count(name)) << name << " (" << c.Id << ") is no buffer command";
        // Compares the recorded operation text, not behaviour; for example, the entry for
        // SearchWordNext must read "SearchWord(0x20)".
        EXPECT_EQ(c.Op, ExpectedOperation(name)) << "command " << name;
        EXPECT_TRUE(seen.insert(c.Id).second) << name << " is in the table twice";
        // A lookup by id must return this very entry, not another row with the same id, so the
        // pointers are compared.
        EXPECT_EQ(FindBufferCommand(c.Id), &c) << name;
        // Fires when a command still on kNotYetThere has reached the table, so the set has to be
        // kept in step; while the set is empty this check cannot fail.
        EXPECT_FALSE(kNotYetThere.count(name)) << name << " is dispatched now: take it off kNotYetThere";
    }
    for (const char *name : kBufferCommandNames) {
        // Every listed name must exist in the command table; the test treats 0 as a name the table
        // lacks, and ASSERT stops here because later checks would use that id.
        int id = CommandId(name);
        ASSERT_NE(id, 0) << name << " is not in the command table";
        // Commands still waiting for their operation are excused from being dispatched.
        if (kNotYetThere.count(name)) continue;
        // Together with the loop above, this makes the table and the list hold the same commands,
        // apart from kNotYetThere.
        EXPECT_NE(FindBufferCommand(id), nullptr) << name << " is not dispatched";
    }
}

// The reverse direction: every command-table entry not in kBufferCommandNames must return 0 from
// RunCommand on a buffer and have no buffer table entry.
TEST(BufferCommandTable, EveryOtherCommandFailsInABuffer) {
    std::set<std::string> listed(std::begin(kBufferCommandNames), std::end(kBufferCommandNames));
    EModel *ring = nullptr;
    // Created only if no earlier test in the process made one, and never deleted here, so later
    // tests can keep using it.
    if (!Modes) Modes = new EMode(nullptr, nullptr, "TEST"); // modes live for the whole run
    // A buffer built directly on the stack, with ring as the local list pointer it is constructed
    // against; no frame is opened for it in this test.
    EBuffer b(0, &ring, "");
    // Goes over the whole command table by index, buffer commands included; those are skipped just
    // below.
    for (int i = 0; i < CommandTableCount; i++) {
        const CommandEntry &e = CommandTable[i];
        // Buffer commands are covered by the test above; only the rest must fail here.
        if (listed.count(e.Name)) continue;
        // A fresh default cursor for each command, so nothing one command reads from it carries
        // over into the next.
        MacroCursor none;
        // Zero is the failure result; anything else would mean the buffer ran a command it must
        // refuse.
        EXPECT_EQ(b.RunCommand(e.Id, none), 0) << e.Name << " must fail in a buffer";
        // A command that fails here must also be absent from the buffer's table, so the two
        // lookups agree.
        EXPECT_EQ(FindBufferCommand(e.Id), nullptr) << e.Name;
    }
    MacroCursor none;
    // A negative id and a large one must fail as well.
    EXPECT_EQ(b.RunCommand(-5, none), 0);
    EXPECT_EQ(b.RunCommand(5000, none), 0);
}

} // namespace
