// Long random runs of every buffer command, through the buffer's command dispatch, with random
// macro arguments and random answers to every question, on small buffers with random settings.
// After each command the visible rows must match the folds and every stored position must lie in
// the buffer; a buffer shown as unmodified must hold the text last saved; and undoing everything
// must give back the first text, unmodified. Each run depends on its seed alone. For soak runs,
// WIB_RANDOM_STEPS, WIB_RANDOM_RUNS and WIB_RANDOM_SEED (below); WIB_RANDOM_TRACE writes each step.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/c_commands.h"
#include "temp_dir.h"
#include "views/o_buffer.h"
#include "views/prompt_fixture.h"

namespace {

using TextLines = std::vector<std::string>;

TextLines TextOf(const EBuffer &b) {
    TextLines text;
    for (int i = 0; i < b.RCount; i++)
        text.emplace_back(b.RealLine(i)->Chars.get(), std::size_t(b.RealLine(i)->Count));
    return text;
}

// Commands left out: they print or run programs, wait for keys in a modal prompt of their own, or
// throw the undo history away (a reload, a new mode, Undo switched off).
const std::set<int> kLeftOut = {cmd::BlockPrint,   cmd::FilePrint,  cmd::ShowHelpWord, cmd::ASCIITable,
                                cmd::CompleteWord, cmd::FileReload, cmd::ChangeMode,   cmd::ToggleUndo,
                                cmd::TagFind,      cmd::TagFindWord};
// Commands picked more often than the rest.
const int kFocus[] = {cmd::FoldCreate,
                      cmd::FoldDestroy,
                      cmd::FoldPromote,
                      cmd::FoldDemote,
                      cmd::FoldOpen,
                      cmd::FoldClose,
                      cmd::FoldOpenAll,
                      cmd::FoldCloseAll,
                      cmd::FoldOpenNested,
                      cmd::FoldToggleOpenClose,
                      cmd::FoldDestroyAll,
                      cmd::MoveFoldNext,
                      cmd::MoveFoldPrev,
                      cmd::MoveFoldTop,
                      cmd::BlockMarkStream,
                      cmd::BlockMarkLine,
                      cmd::BlockMarkColumn,
                      cmd::BlockExtendBegin,
                      cmd::BlockExtendEnd,
                      cmd::BlockBegin,
                      cmd::BlockEnd,
                      cmd::BlockCut,
                      cmd::BlockCopy,
                      cmd::BlockPaste,
                      cmd::BlockPasteColumn,
                      cmd::BlockPasteLine,
                      cmd::BlockKill,
                      cmd::BlockIndent,
                      cmd::BlockUnindent,
                      cmd::BlockSort,
                      cmd::BlockEnTab,
                      cmd::BlockUnTab,
                      cmd::Undo,
                      cmd::Undo,
                      cmd::Redo,
                      cmd::Redo,
                      cmd::MoveDown,
                      cmd::MoveUp,
                      cmd::MoveRight,
                      cmd::LineSplit,
                      cmd::LineJoin,
                      cmd::KillLine,
                      cmd::LineNew,
                      cmd::MoveFileEnd};
// Commands that read a key unless the macro gives a number.
const std::set<int> kKeyReaders = {cmd::InsertChar, cmd::TypeChar};
// Commands that write the file their argument names.
const std::set<int> kWriters = {cmd::FileSaveAs, cmd::FileWriteTo, cmd::BlockWrite};
// Commands after which the buffer, when they succeed, holds the text on disk.
const std::set<int> kSaves = {cmd::FileSave, cmd::FileSaveAs};

class RandomCommandsTest : public PromptTest {
  protected:
    RandomCommandsTest() {
        FrontEndCaps = kCapChoiceBox | kCapPrompt | kCapFileDialog | kCapFind | kCapFindReplace;
        UseDialogs = 1;
        SS = new EBuffer(0, nullptr, "Scrap");
        SS->Settings.Num[bf::Undo] = 0;
        SS->Clear();
        Dir.Write("r.txt", "read\n\tme {\n");
        // Relative names the commands are given land in the test's own folder.
        char cwd[4096];
        OldDir = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(Dir.Path.c_str()), 0);
    }
    ~RandomCommandsTest() override {
        EXPECT_EQ(chdir(OldDir.c_str()), 0);
        delete SS;
        SS = nullptr;
    }

    int Pick(int n) { return n <= 0 ? 0 : int(Rng() % unsigned(n)); }

    std::string Text(int n) {
        static const char kAlphabet[] = "ab \t{}X_1,.";
        std::string t;
        for (int i = 0; i < n; i++)
            t += kAlphabet[Pick(int(sizeof kAlphabet) - 1)];
        return t;
    }

    // A text argument or answer: words, patterns, numbers as text, names of files in the folder.
    // Files are read from r.txt only and written to w.txt only: a buffer that read back what it
    // wrote would double at each read.
    std::string Word(int command = 0) {
        switch (Pick(8)) {
        case 0: return "a";
        case 1: return "b.*";
        case 2: return std::to_string(Pick(8));
        case 3: return command >= cmd::BlockRead && command <= cmd::BlockReadColumn ? Dir.File("r.txt") : "x";
        case 4: return kWriters.count(command) ? Dir.File("w.txt") : "y";
        case 5: return "{";
        case 6: return "";
        default: return Text(Pick(3) + 1);
        }
    }

    void Start(unsigned seed) {
        Rng.seed(seed);
        TextLines lines(std::size_t(Pick(6) + 1));
        std::string bytes;
        for (std::string &l : lines) {
            l = Text(Pick(12));
            bytes += l + "\n";
        }
        std::string path = Dir.Write("t.txt", bytes);
        if (!B) Show(path, {});
        B->FileName = path; // a save as may have renamed it
        ASSERT_EQ(B->LoadFrom(path.c_str()), 1);
        // Nothing of an earlier run may leak into this one, so that a seed alone repeats it.
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(Dir.Path, ec))
            if (e.path().filename() != "t.txt") std::filesystem::remove_all(e.path(), ec);
        Dir.Write("r.txt", "read\n\tme {\n");
        if (EEditPort *port = B->ActivePort()) port->TopRow = port->TopCol = 0;
        B->TopPos = EPos{0, 0};
        headless::ForgetAnswers();
        Queued = 0;
        SS->Clear();
        LastSearch = SearchReplaceRecord{};
        GlobalMarks.Clear();
        B->Bookmarks.clear();
        B->HilitWords.clear();
        B->LastMatch = RegexMatch{};
        B->SavedPos = B->PrevPos = B->BB = B->BE = EPos{-1, -1};
        B->AutoExtend = B->ExtendEnds = 0;
        B->Settings = DefaultModeFlags();
        EBufferSettings &s = B->Settings;
        s.Num[bf::Undo] = 1;
        s.Num[bf::UndoLimit] = -1;
        s.Num[bf::ReadOnly] = 0;
        s.Num[bf::WordWrap] = Pick(3);
        s.Num[bf::RightMargin] = 6 + Pick(12);
        s.Num[bf::LeftMargin] = Pick(3);
        s.Num[bf::TabSize] = 1 + Pick(8);
        s.Num[bf::ExpandTabs] = Pick(2);
        s.Num[bf::AutoIndent] = Pick(2);
        s.Num[bf::Insert] = Pick(4) != 0;
        s.Num[bf::KeepBlockOnMove] = Pick(2);
        s.Num[bf::RecordCursorMoves] = Pick(2);
        s.Num[bf::CursorInsideTabs] = Pick(2);
        s.Num[bf::TypingReplacesBlock] = Pick(2);
        s.Num[bf::FoldMarkers] = Pick(2);
        B->BlockMode = Pick(3);
        B->MoveNearReal(Pick(8), Pick(B->RCount), 0);
        First = TextOf(*B);
        Saved = First;
        SavedInRun = false;
    }

    // One command with up to two random arguments, its questions answered at random.
    void Step(std::ostringstream &log) {
        int command = 0, count = 1 + (Pick(6) == 0 ? Pick(3) : 0);
        if (B->RCount > 300) {
            // Pastes of big blocks double the buffer; it shrinks back before the steps slow down.
            command = cmd::KillLine;
            count = 100;
        } else if (B->Settings.Num[bf::ReadOnly] && Pick(6) == 0) {
            command = cmd::ToggleReadOnly;
        } else if (Pick(3) == 0) {
            // Folds, blocks, undo and redo need others of their kind around them to do much.
            command = kFocus[std::size_t(Pick(int(std::size(kFocus))))];
        } else {
            do
                command = 1 + Pick(294);
            while (kLeftOut.count(command));
        }
        int m = NewMacro(nullptr);
        AddMacroCommand(m, command, count, 0);
        log << " " << command;
        if (kKeyReaders.count(command)) {
            int n = Pick(3) == 0 ? Pick(256) : "ab\t {"[Pick(5)];
            AddMacroNumber(m, n);
            log << "(" << n << ")";
        } else {
            for (int i = Pick(3); i > 0; i--) {
                if (Pick(2)) {
                    int n = Pick(14) - 2;
                    AddMacroNumber(m, n);
                    log << "(" << n << ")";
                } else {
                    std::string w = Word(command);
                    AddMacroString(m, w);
                    log << "('" << w << "')";
                }
            }
        }
        while (Queued < 8) {
            headless::AnswerDialog(Pick(4) - 1, Word());
            Queued++;
        }
        std::size_t dialogs = headless::DialogCalls().size();
        MacroCursor cursor{m, 1};
        B->PrepareCommand();
        int done = B->RunCommand(command, cursor);
        Queued -= int(headless::DialogCalls().size() - dialogs);
        Macros.pop_back();
        if (done && kSaves.count(command)) {
            Saved = TextOf(*B);
            SavedInRun = true;
        }
    }

    static std::string Folds(const EBuffer &b) {
        std::ostringstream os;
        os << "; rows " << b.RCount << ", folds";
        for (const EFoldEntry &e : b.FF)
            os << " " << e.Line << ":" << int(e.Level) << (e.Open ? "" : "c");
        os << "; cursor " << b.VisToReal(b.Cursor.Row) << "," << b.Cursor.Col << " (visible " << b.Cursor.Row
           << " of " << b.VCount << "); block " << b.BB.Row << "," << b.BB.Col << " " << b.BE.Row << ","
           << b.BE.Col << " mode " << b.BlockMode;
        return os.str();
    }

    // What must hold after every command.
    void Check(const std::string &where) {
        const EBuffer &b = *B;
        ASSERT_GE(b.RCount, 1) << where;
        // Visibility from the folds alone.
        std::vector<bool> hidden(std::size_t(b.RCount), false);
        for (int f = 0; f < b.FoldCount(); f++) {
            const EFoldEntry &e = b.FF[std::size_t(f)];
            ASSERT_TRUE(e.Line >= 0 && e.Line < b.RCount) << where << ": fold at " << e.Line;
            ASSERT_LE(e.Level, 99) << where;
            if (f > 0) {
                ASSERT_LT(b.FF[std::size_t(f) - 1].Line, e.Line) << where << ": folds out of order";
            }
            if (e.Open) continue;
            int j = f + 1;
            while (j < b.FoldCount() && b.FF[std::size_t(j)].Level > e.Level)
                j++;
            int last = j < b.FoldCount() ? b.FF[std::size_t(j)].Line - 1 : b.RCount - 1;
            for (int r = e.Line + 1; r <= last; r++)
                hidden[std::size_t(r)] = true;
        }
        int v = 0;
        for (int r = 0; r < b.RCount; r++) {
            if (hidden[std::size_t(r)]) {
                ASSERT_EQ(b.RealToVis(r), -1)
                    << where << ": row " << r << " shows inside a closed fold" << Folds(b);
            } else {
                ASSERT_EQ(b.RealToVis(r), v)
                    << where << ": row " << r << " is hidden, no closed fold holds it";
                ASSERT_EQ(b.VisToReal(v), r) << where;
                v++;
            }
        }
        ASSERT_EQ(b.VCount, v) << where;
        // Stored positions.
        auto visible = [&](EPos p, const char *what) {
            ASSERT_TRUE(p.Row >= 0 && p.Row < b.VCount && p.Col >= 0 && p.Col <= kMaxPosition)
                << where << ": " << what << " (" << p.Row << ", " << p.Col << ")";
        };
        auto real = [&](EPos p, const char *what) {
            if (p.Row == -1 && p.Col == -1) return;
            ASSERT_TRUE(p.Row >= 0 && p.Row < b.RCount && p.Col >= 0 && p.Col <= kMaxPosition)
                << where << ": " << what << " (" << p.Row << ", " << p.Col << ")";
        };
        visible(b.Cursor, "cursor");
        real(b.PrevPos, "PrevPos");
        real(b.SavedPos, "SavedPos");
        if (b.BB.Row != -1 || b.BE.Row != -1) {
            real(b.BB, "BB");
            real(b.BE, "BE");
        }
        for (const EBookmarkEntry &m : b.Bookmarks)
            real(EPos{m.Row, m.Col}, "bookmark");
        for (int r : b.RoutineRows)
            ASSERT_TRUE(r >= 0 && r < b.RCount) << where << ": routine row " << r;
        if (b.FoundRow != -1) {
            ASSERT_LT(b.FoundRow, b.RCount) << where;
        }
        // The current view's top follows the cursor when the view is drawn.
        frames->Update();
        if (EEditPort *port = b.ActivePort()) {
            ASSERT_TRUE(port->TopRow >= 0 && port->TopRow < b.VCount) << where << ": top " << port->TopRow;
        }
        // Unmodified means holding the text last saved or loaded.
        if (b.Modified == 0) {
            ASSERT_EQ(TextOf(b), Saved) << where << ": unmodified with other text";
        }
    }

    // Takes everything back: the first text, unmodified unless a save came in between.
    void UndoAll(const std::string &where) {
        B->Settings.Num[bf::ReadOnly] = 0;
        for (int i = 0; i < 100000; i++) {
            B->PrepareCommand();
            if (!B->Undo()) break;
        }
        ASSERT_EQ(TextOf(*B), First) << where << ": everything undone";
        ASSERT_EQ(B->FoldCount(), 0) << where << ": everything undone";
        if (!SavedInRun) {
            ASSERT_EQ(B->Modified, 0) << where << ": everything undone";
        }
        Check(where + ", everything undone");
    }

    void Run(unsigned seed, int steps) {
        Start(seed);
        for (int i = 0; i < steps && !HasFatalFailure(); i++) {
            std::ostringstream log;
            log << "seed " << seed << " step " << i << " command";
            std::string before = Folds(*B);
            Step(log);
            if (HasFatalFailure()) break;
            log << " from" << before;
            if (std::getenv("WIB_RANDOM_TRACE"))
                std::fprintf(stderr, "%s -> %d rows\n", log.str().c_str(), B->RCount);
            Check(log.str());
        }
        if (!HasFatalFailure()) UndoAll("seed " + std::to_string(seed));
    }

    std::mt19937 Rng;
    TempDir Dir;
    std::string OldDir;
    TextLines First, Saved;
    bool SavedInRun = false;
    int Queued = 0;
};

// Runs that found faults, kept as they were found: seed and steps.
const std::pair<unsigned, int> kFound[] = {
    {135, 300},    // a split above a closed fold inside a closed fold showed a hidden row
    {400039, 500}, // a block killed above closed folds left the cursor below the last row
};

// WIB_RANDOM_STEPS (steps of each run), WIB_RANDOM_RUNS and WIB_RANDOM_SEED (the first seed) make
// a longer soak run.
TEST_F(RandomCommandsTest, EveryCommandKeepsFoldsPositionsAndUndoWhole) {
    auto env = [](const char *name, int otherwise) {
        const char *v = std::getenv(name);
        return v ? std::atoi(v) : otherwise;
    };
    const bool soak = std::getenv("WIB_RANDOM_STEPS") != nullptr;
    const int steps = env("WIB_RANDOM_STEPS", 120), runs = env("WIB_RANDOM_RUNS", soak ? 2000 : 40);
    const unsigned first = unsigned(env("WIB_RANDOM_SEED", 1));
    for (unsigned seed = first; seed < first + unsigned(runs) && !HasFatalFailure(); seed++) {
        // An internal check ends the program: the seed it happened in is the last one written.
        if (soak) std::fprintf(stderr, "seed %u\n", seed);
        Run(seed, steps);
    }
    for (auto [seed, n] : kFound)
        if (!HasFatalFailure()) Run(seed, n);
}

} // namespace
