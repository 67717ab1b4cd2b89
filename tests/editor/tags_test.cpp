// Tags: the lines of a tags file as they are parsed; real tags files read with their line ends,
// damage and size; and lookup, next, previous and the tag stack through the headless front end,
// with the files named by the tags opened from a temporary directory.

#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "config/c_commands.h"
#include "config/c_mode.h"
#include "editor/e_tags.h"
#include "highlight/c_hilit.h"
#include "temp_dir.h"
#include "views/editor_fixture.h"

namespace {

using namespace std::string_literals;

// Each case gives one raw tags line and what TagsParseLine must make of it. A pattern keeps its
// escaped slash and backslash unescaped, loses its ^ and $ and a trailing FOLD comment, and ends
// at its closing slash, at a ;" or at the line's end. A number skips leading blanks, takes a sign,
// stops at the first non-digit and clamps to INT_MAX. A CR or NUL anywhere, or fewer than two
// TABs, rejects the line.
TEST(TagsParseLine, FieldsAddressesAndWhereReadingStops) {
    struct Case {
        std::string Line;
        int Ok;
        const char *Name = "";
        const char *File = "";
        int Line1 = -1; // the line number, -1 for a pattern
        // Null means the case expects a line number, so HasPattern must be false; any string, even
        // an empty one, means a pattern was found.
        const char *Pattern = nullptr;
    } cases[] = {
        {"main\ta.c\t/^int main(void)$/", 1, "main", "a.c", -1, "int main(void)"},
        {"main\tb.c\t12", 1, "main", "b.c", 12},
        {"n\tf\t  -7", 1, "n", "f", -7},
        {"n\tf\t+15x", 1, "n", "f", 15},
        {"n\tf\t99999999999999", 1, "n", "f", INT_MAX},
        {"n\tf\t12;\"\tkind:f", 1, "n", "f", 12},
        {"n\tf\t?back?", 1, "n", "f", 0},
        {"n\tf\t", 1, "n", "f", 0},
        {"\t\t1", 1, "", "", 1},
        {"n\tf\t/a\\/b/", 1, "n", "f", -1, "a/b"},
        {"n\tf\t/a\\\\/b/", 1, "n", "f", -1, "a\\"},
        {"n\tf\t/x ^ $ y/", 1, "n", "f", -1, "x   y"},
        {"n\tf\t/a.*b[/;\"\tf", 1, "n", "f", -1, "a.*b["},
        {"n\tf\t/no end", 1, "n", "f", -1, "no end"},
        {"n\tf\t/tab\tinside/", 1, "n", "f", -1, "tab\tinside"},
        {"n\tf\t/ends\\", 1, "n", "f", -1, "ends"},
        {"n\tf\t/int x; \\/*fold00*\\/$/", 1, "n", "f", -1, "int x;"},
        {"n\tf\t/x\\/*FOLD00*\\//", 1, "n", "f", -1, ""},
        {"n\tf\t/\\/*FOLD00*\\//", 1, "n", "f", -1, "/*FOLD00*/"},
        {"n\tf\t/a/*FOLD01*/", 1, "n", "f", -1, "a"},
        {"no tabs at all", 0},
        {"one\ttab", 0},
        {"stray\tcr\r\t1", 0},
        {"n\tf\t1\r", 0},
        {"nul\0\tf\t1"s, 0},
        {"n\tf\t/nul\0/"s, 0},
    };
    for (const Case &c : cases) {
        TagLine tag;
        // ASSERT rather than EXPECT: if the accept or reject answer is wrong, the field checks
        // below would only add noise.
        ASSERT_EQ(TagsParseLine(c.Line, tag), c.Ok) << c.Line;
        // A rejected line's fields are left unchecked; only the return value counts for it.
        if (!c.Ok) continue;
        EXPECT_EQ(tag.Name, c.Name) << c.Line;
        EXPECT_EQ(tag.File, c.File) << c.Line;
        EXPECT_EQ(tag.Line, c.Line1) << c.Line;
        EXPECT_EQ(tag.HasPattern, c.Pattern != nullptr) << c.Line;
        if (c.Pattern) {
            EXPECT_EQ(tag.Pattern, c.Pattern) << c.Line;
        }
    }
}

// A tags file for each case, read at the first query.
class TagsFileTest : public ::testing::Test {
  protected:
    // The tag list is global, so it is cleared on both sides of every test; otherwise tags from
    // one case would answer another's queries.
    TagsFileTest() { TagClear(); }
    ~TagsFileTest() override { TagClear(); }
    // Replaces every listed file with one "tags" file. TagsAddFile returns 1 even for damaged
    // content, since reading waits for the first query.
    void List(const std::string &content) {
        TagClear();
        ASSERT_EQ(TagsAddFile(Dir.Write("tags", content).c_str()), 1);
    }
    // The desktop text lists the tags files still known, one "T|path" line each.
    std::string Desktop() {
        std::string out;
        TagsWriteDesktop(out);
        return out;
    }
    TempDir Dir;
};

// Damage stops reading at the first bad line: names before it stay defined and names from it on
// are missing, even good ones after it. The file itself stays listed, so damage is never a read
// failure.
TEST_F(TagsFileTest, ReadingKeepsTheLinesBeforeTheFirstDamagedOne) {
    struct Case {
        const char *Name;
        std::string Content;
        std::vector<std::string> Defined, Missing;
    } cases[] = {
        {"LF and CR LF", "a\tf\t1\r\nb\tf\t2\nc\tf\t3\r\n", {"a", "b", "c"}, {}},
        {"a last line without its end", "a\tf\t1\nlast\tf\t2", {"a"}, {"last"}},
        {"a line without its second TAB", "a\tf\t1\nb\tf\nc\tf\t3\n", {"a"}, {"b", "c"}},
        {"a CR without LF", "a\tf\t1\nb\tf\r\t2\nc\tf\t3\n", {"a"}, {"b", "c"}},
        {"a CR before CR LF", "a\tf\t1\nb\tf\t2\r\r\nc\tf\t3\n", {"a"}, {"b", "c"}},
        {"a NUL byte", "a\tf\t1\nb\0x\tf\t2\nc\tf\t3\n"s, {"a"}, {"b", "b\0x"s, "c"}},
        {"binary bytes",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0\t\t\xff\xfe\n\x01\x02"s,
         {},
         {"ELF", "\x7f"
                 "ELF"}},
        {"empty", "", {}, {"a"}},
        {"a long name", std::string(1 << 20, 'x') + "\tf\t1\n", {std::string(1 << 20, 'x')}, {"x"}},
    };
    // List clears the tags each time, so every case is checked on its own file alone.
    for (const Case &c : cases) {
        List(c.Content);
        for (const std::string &name : c.Defined)
            EXPECT_EQ(TagsDefined(name), 1) << c.Name << ": " << name.substr(0, 20);
        for (const std::string &name : c.Missing)
            EXPECT_EQ(TagsDefined(name), 0) << c.Name << ": " << name.substr(0, 20);
        // The expected text is the same for every case, the empty file included: one line naming
        // the file.
        EXPECT_EQ(Desktop(), "T|" + Dir.File("tags") + "\n") << c.Name << ": a damaged file is no failure";
    }
}

// The names are written in descending order, so lookup and completion only work if reading sorts
// them.
TEST_F(TagsFileTest, AHugeFileIsReadAndSorted) {
    std::string content;
    const int n = 50000; // enough that work quadratic in the lines would stall
    for (int i = n - 1; i >= 0; i--)
        content += "t" + std::to_string(i) + "\tsrc/f.c\t" + std::to_string(i + 1) + "\n";
    List(content);
    EXPECT_EQ(TagsDefined("t0"), 1);
    EXPECT_EQ(TagsDefined("t49999"), 1);
    EXPECT_EQ(TagsDefined("t50000"), 0);
    std::vector<std::string> list;
    int count = 0;
    // The prefix "t4999" matches t4999 itself and t49990 to t49999. An exact match offers no
    // longer name, so ten suffixes come back, in sorted order.
    EXPECT_EQ(TagsComplete(&list, &count, 300, "t4999"), 10);
    EXPECT_EQ(list.front(), "0");
    EXPECT_EQ(list.back(), "9");
}

// Each bad path is a FIFO, the directory itself, or a missing file. Adding it succeeds, but the
// read at the first query fails and drops the good file's tags as well. Opening the FIFO must not
// block while it waits for a writer.
TEST_F(TagsFileTest, AFileThatCannotBeReadClearsEveryTag) {
    const std::string good = Dir.Write("good", "a\tf\t1\n");
    const std::string fifo = Dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &bad : {fifo, Dir.Path, Dir.File("missing")}) {
        TagClear();
        ASSERT_EQ(TagsAddFile(good.c_str()), 1);
        ASSERT_EQ(TagsAddFile(bad.c_str()), 1);
        // The first query triggers the read; the desktop check and the second query then confirm
        // that both files left the list.
        EXPECT_EQ(TagsDefined("a"), 0) << bad << ": never waits for a writer";
        EXPECT_EQ(Desktop(), "") << bad;
        EXPECT_EQ(TagsDefined("a"), 0) << "nothing is listed any more";
    }
}

// main appears in two files but is offered once. Completions are the suffixes after the prefix, in
// sorted order. Count entries already in the list are kept, Max caps the list's total size, and
// the return value counts only the new entries. For example, "ma" with one entry present and Max 2
// adds just "in".
TEST_F(TagsFileTest, CompletionOffersEachLongerNameOnce) {
    List("main\tf\t1\nmake\tf\t2\nmain\tg\t3\nma\tf\t4\nmb\tf\t5\nm\tf\t6\n");
    struct Case {
        const char *Prefix;
        int Count, Max;
        int Added;
        std::vector<std::string> List;
    } cases[] = {
        {"ma", 0, 300, 2, {"in", "ke"}},
        {"m", 0, 300, 4, {"a", "ain", "ake", "b"}},
        {"m", 0, 2, 2, {"a", "ain"}},
        {"ma", 1, 2, 1, {"", "in"}},
        {"ma", 2, 2, 0, {"", ""}},
        {"main", 0, 300, 0, {}},
        {"z", 0, 300, 0, {}},
    };
    for (const Case &c : cases) {
        // The preset entries are empty strings, which is why they show up as "" in the expected
        // lists.
        std::vector<std::string> list(std::size_t(c.Count));
        int count = c.Count;
        EXPECT_EQ(TagsComplete(&list, &count, c.Max, c.Prefix), c.Added) << c.Prefix << " max " << c.Max;
        EXPECT_EQ(count, int(list.size())) << c.Prefix;
        EXPECT_EQ(list, c.List) << c.Prefix << " max " << c.Max;
    }
}

TEST_F(TagsFileTest, KnownTagsAreColoured) {
    // Built once for the whole process: a keyword table that colours "int" 0x0C, so that a tag
    // name which is also a keyword can be told apart.
    static EMode *mode = [] {
        auto *colorize = new EColorize("TAGSTEST", nullptr); // colorizers and modes live for the whole run
        AddKeyword(colorize->keywords, 0x0C, "int");
        auto *m = new EMode(nullptr, nullptr, "TAGSTEST");
        m->fColorize = colorize;
        return m;
    }();
    // "int" is made a tag as well as a keyword, so the keyword's precedence is tested.
    List("known\tf\t1\nint\tf\t2\n");
    // Gives the global mode list an entry if it has none, before the buffer is constructed.
    if (!Modes) Modes = new EMode(nullptr, nullptr, "TEST");
    EModel *ring = nullptr;
    EBuffer b(0, &ring, "");
    b.Mode = mode;
    unsigned char colour = 0x55;
    // A known tag that is not a keyword is coloured 10 and the call returns 1.
    EXPECT_EQ(b.WordColor(5, "known", &colour, 0), 1);
    EXPECT_EQ(colour, 10);
    EXPECT_EQ(b.WordColor(3, "int", &colour, 0), 1);
    EXPECT_EQ(colour, 0x0C) << "a keyword keeps its own colour";
    colour = 0x55;
    // An unknown word returns 0 and leaves the colour exactly as it was passed in.
    EXPECT_EQ(b.WordColor(5, "other", &colour, 0), 0);
    EXPECT_EQ(colour, 0x55);
}

// The editor with a first buffer home.c and a tags file in src/ that names files relative to it.
class TagsTest : public EditorTest {
  protected:
    // In src/a.c, "foo" sits at row 2 and "main" at row 4, column 4. In src/b.c, "main" sits at
    // row 11, column 6, after eleven empty lines. Tag jumps land on the name within the line.
    TagsTest() {
        TagClear();
        std::filesystem::create_directories(Dir.File("src/sub"));
        Dir.Write("src/a.c", "// a\n\nint foo;\n\nint main(void)\n{\n");
        Dir.Write("src/b.c", std::string(11, '\n') + "  x = main;\n");
        Home = NewBuffer(Dir.File("home.c"), {"one", "two three"});
        OpenFrame(Home);
        // Column 4, row 1 of home.c, at "three": every test that pops back to the start expects
        // "home.c 1:4".
        Home->MoveToReal(4, 1, 0);
    }
    ~TagsTest() override { TagClear(); }

    // Returns the full path of the written file, ready to pass to TagsAddFile or as a macro
    // argument.
    std::string Tags(const std::string &name, const std::string &content) { return Dir.Write(name, content); }

    // Runs the command with its string arguments as a key's macro would.
    int Run(int command, std::vector<std::string> args = {}) {
        // A one-command macro whose string arguments follow the command, as a key binding would
        // supply them. It runs on the current pane and returns the command's result.
        int m = NewMacro(nullptr);
        AddMacroCommand(m, command, 1, 0);
        for (const std::string &a : args)
            AddMacroString(m, a);
        return app.RunMacro(Pane(), m);
    }
    // The file shown, relative to the directory, and the cursor's real row and column.
    std::string Where() {
        auto *b = dynamic_cast<EBuffer *>(ActiveView->Model);
        if (!b) return "not a buffer";
        // Names inside the temp directory are shown relative to it; any other name is shown
        // unchanged.
        std::string name = b->FileName.substr(0, Dir.Path.size() + 1) == Dir.Path + "/"
                               ? b->FileName.substr(Dir.Path.size() + 1)
                               : b->FileName;
        // The cursor holds a visible row, so it is converted to the real line number that the
        // expectations use.
        return name + " " + std::to_string(b->VisToReal(b->Cursor.Row)) + ":" + std::to_string(b->Cursor.Col);
    }

    struct Step {
        int Command;
        const char *Arg;
        int Result;
        const char *Where;
        const char *Message = nullptr; // none: not checked (loading a file says so)
    };
    void RunSteps(const std::vector<Step> &steps) {
        for (const Step &s : steps) {
            SCOPED_TRACE(std::string(CommandName(s.Command)) + " " + s.Arg);
            // An empty Arg means the command is run with no arguments at all, not with one empty
            // string.
            EXPECT_EQ(Run(s.Command, *s.Arg ? std::vector<std::string>{s.Arg} : std::vector<std::string>{}),
                      s.Result);
            EXPECT_EQ(Where(), s.Where);
            if (s.Message) {
                EXPECT_EQ(Message(ActiveView), s.Message);
            }
        }
    }

    TempDir Dir;
    EBuffer *Home = nullptr;
};

TEST_F(TagsTest, FindNextPrevAndPop) {
    TagsAddFile(Tags("src/tags", "main\ta.c\t/^int main(void)$/\nmain\tb.c\t12\nfoo\ta.c\t3\n").c_str());
    // After a pop, the tag that led to the restored place is current again. So TagNext from a.c
    // moves on to b.c, and popping once more returns to home.c.
    RunSteps({
        {cmd::TagFind, "main", 1, "src/a.c 4:4"},
        {cmd::TagNext, "", 1, "src/b.c 11:6"},
        {cmd::TagNext, "", 0, "src/b.c 11:6", "No next match for tag."},
        {cmd::TagPrev, "", 1, "src/a.c 4:4"},
        {cmd::TagPrev, "", 0, "src/a.c 4:4", "No previous match for tag."},
        {cmd::TagFind, "foo", 1, "src/a.c 2:4"},
        {cmd::TagPop, "", 1, "src/a.c 4:4"},
        {cmd::TagNext, "", 1, "src/b.c 11:6"}, // the tag of that place is current again
        {cmd::TagPop, "", 1, "home.c 1:4"},
        {cmd::TagPop, "", 0, "home.c 1:4", "Tag stack empty."},
        {cmd::TagPrev, "", 0, "home.c 1:4", "No current tag."},
        {cmd::TagFind, "nothere", 0, "home.c 1:4", "Tag 'nothere' not found."},
    });
}

// The second TagFind of the same name steps to its next match instead of the first. It also pushes
// the moved cursor, so the pop returns to a.c 2:1 rather than to the jump's landing point.
TEST_F(TagsTest, RepeatingTheFindStepsOnAndRemembersWhereFrom) {
    TagsAddFile(Tags("src/tags", "main\ta.c\t/^int main(void)$/\nmain\tb.c\t12\n").c_str());
    ASSERT_EQ(Run(cmd::TagFind, {"main"}), 1);
    static_cast<EBuffer *>(ActiveView->Model)->MoveToReal(1, 2, 0);
    RunSteps({
        {cmd::TagFind, "main", 1, "src/b.c 11:6"},
        {cmd::TagPop, "", 1, "src/a.c 2:1"},
        {cmd::TagPop, "", 1, "home.c 1:4"},
    });
}

TEST_F(TagsTest, PatternsAreSearchedAsPlainTextAndNamesOpenOnlyAsFiles) {
    Dir.Write("src/p.c", "axxb[\na.*b[ lit\nx/slash\nint fold;\n");
    Dir.Write("abs.c", "\nabs\n");
    TagsAddFile(Tags("src/tags", "lit\tp.c\t/^a.*b[$/\n"
                                 "slash\tp.c\t/x\\/slash/\n"
                                 "fold\tp.c\t/^int fold; \\/*FOLD00*\\/$/\n"
                                 "gone\tp.c\t/not in the file/\n"
                                 "zero\tp.c\t0\n"
                                 "far\tp.c\t99999999999\n"
                                 "abs\t" +
                                     Dir.File("abs.c") +
                                     "\t2\n"
                                     "new\tnew.c\t7\n"
                                     "newpat\tnew2.c\t/x/\n"
                                     "dir\tsub\t1\n"
                                     "empty\t\t1\n"
                                     "wild\t*.c\t1\n")
                    .c_str());
    RunSteps({
        {cmd::TagFind, "lit", 1, "src/p.c 1:6"},
        {cmd::TagFind, "slash", 1, "src/p.c 2:2"},
        {cmd::TagFind, "fold", 1, "src/p.c 3:4"},
        {cmd::TagFind, "gone", 0, "src/p.c 0:0", "Tag 'gone' not found."},
        {cmd::TagFind, "zero", 1, "src/p.c 0:0"},
        {cmd::TagFind, "far", 1, "src/p.c 4:0"},
        {cmd::TagFind, "abs", 1, "abs.c 1:0"},
        {cmd::TagFind, "new", 1, "src/new.c 0:0"},
        {cmd::TagFind, "newpat", 0, "src/new2.c 0:0"},
        {cmd::TagFind, "dir", 0, "src/new2.c 0:0", "Tag 'dir' not found."},
        {cmd::TagFind, "empty", 0, "src/new2.c 0:0", "Tag 'empty' not found."},
        {cmd::TagFind, "wild", 1, "src/*.c 0:0"},
    });
    // The failed "dir" jump left no buffer open on the directory.
    EXPECT_EQ(EBuffer::FindBufferByName(Dir.File("src/sub").c_str()), nullptr);
    EXPECT_EQ(EBuffer::FindBufferByName(Dir.File("src/a.c").c_str()), nullptr) << "no pattern was expanded";
}

// The jump has already shown another file when its pattern is missing: the failure is reported in
// the view the user now sees, over the file's own "Loaded"/"New file" message.
TEST_F(TagsTest, APatternMissingFromTheFileItOpensIsReportedInTheView) {
    // TagFindWord takes the word at the cursor, "three" in home.c, then opens p.c where the
    // pattern is missing. The failure message must replace the load message in that view, and the
    // push still happened, so TagPop returns home.
    Dir.Write("src/p.c", "nothing here\n");
    TagsAddFile(Tags("src/tags", "three\tp.c\t/int three/\nnew\tnew.c\t/int new/\n").c_str());
    RunSteps({
        {cmd::TagFindWord, "", 0, "src/p.c 0:0", "Tag 'three' not found."},
        {cmd::TagPop, "", 1, "home.c 1:4"},
        {cmd::TagFind, "three", 0, "src/p.c 0:0", "Tag 'three' not found."},
        {cmd::TagPop, "", 1, "home.c 1:4"},
        {cmd::TagFind, "new", 0, "src/new.c 0:0", "Tag 'new' not found."},
    });
}

// With no tags file known, TagFind reads its second argument as a tags file and loads it before
// searching.
TEST_F(TagsTest, TagLoadAfterAJumpReadsAtOnceAndEmptiesTheStack) {
    const std::string first = Tags("src/tags", "main\ta.c\t5\n");
    const std::string second = Tags("src/more", "foo\ta.c\t3\n");
    // No tags at all: TagFind loads the file that the macro names next, then finds.
    ASSERT_EQ(Run(cmd::TagFind, {"main", first}), 1);
    EXPECT_EQ(Where(), "src/a.c 4:4");
    // TagLoad reads the new file at once and clears the tag stack, so the pop finds nothing and
    // TagNext has no current tag. TagClear forgets every file, which leaves the desktop text
    // empty.
    RunSteps({
        {cmd::TagLoad, second.c_str(), 1, "src/a.c 4:4"},
        {cmd::TagPop, "", 0, "src/a.c 4:4", "Tag stack empty."},
        {cmd::TagNext, "", 0, "src/a.c 4:4"},
        {cmd::TagFind, "foo", 1, "src/a.c 2:4"},
        {cmd::TagFind, "main", 1, "src/a.c 4:4"},
        {cmd::TagClear, "", 1, "src/a.c 4:4"},
        {cmd::TagPop, "", 0, "src/a.c 4:4", "Tag stack empty."},
    });
    std::string desktop;
    TagsWriteDesktop(desktop);
    EXPECT_EQ(desktop, "");
}

// TagsGotoFirst jumps without pushing the starting place. TagNext still walks the matches, but the
// stack stays empty, and a missing name returns 0.
TEST_F(TagsTest, TheCommandLinesFirstTagRemembersNoPosition) {
    TagsAddFile(Tags("src/tags", "main\ta.c\t/^int main(void)$/\nmain\tb.c\t12\n").c_str());
    EXPECT_EQ(TagsGotoFirst(ActiveView, "main"), 1);
    EXPECT_EQ(Where(), "src/a.c 4:4");
    RunSteps({
        {cmd::TagNext, "", 1, "src/b.c 11:6"},
        {cmd::TagPop, "", 0, "src/b.c 11:6", "Tag stack empty."},
    });
    EXPECT_EQ(TagsGotoFirst(ActiveView, "none"), 0);
}

} // namespace
