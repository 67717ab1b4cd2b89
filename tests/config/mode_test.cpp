/*
 * Tests modes against the fixture's own mode list. The tests cover what a child copies from its
 * parent when it is created, the refusal of a match expression that does not compile, and how
 * event maps and abbreviations are looked up. They also cover how FindModeForFile chooses by file
 * name, by first line, by the default mode name and by age. ModeFiles adds a temporary directory
 * so the choice can be tried on real files, including a FIFO.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "config/c_bind.h"
#include "config/c_modefind.h"
#include "highlight/c_hilit.h"
#include "mode_fixture.h"

namespace {

using ModeList = ModeTest;

// The checks on the child show what it took over: the tab size, the routine text, the word set
// given as "a-z" ('q' in, '_' out), the colorizer found by its name, and both match expressions.
TEST_F(ModeList, ChildCopiesSettingsColorizerAndMatchExpressions) {
    EColorize colorizer("ModeTestColors", nullptr);
    EEventMap plainMap("ModeTestPlain", nullptr), childMap("ModeTestChild", nullptr);
    EMode *plain = AddMode("PLAIN", nullptr, &plainMap);
    ASSERT_EQ(SetModeNumber(plain, bf::TabSize, 3), 0);
    ASSERT_EQ(SetModeString(plain, 256, "routine"), 0);
    ASSERT_EQ(SetModeString(plain, 356, "a-z"), 0);
    ASSERT_EQ(SetModeString(plain, 7, "ModeTestColors"), 0);
    ASSERT_EQ(SetModeString(plain, 261, "\\.txt$"), 0);
    ASSERT_EQ(SetModeString(plain, 262, "^\\#!"), 0);

    EMode *child = AddMode("CHILD", plain, &childMap);
    EXPECT_EQ(child->Flags.Num[bf::TabSize], 3);
    EXPECT_STREQ(child->Flags.Text(bf::RoutinePattern), "routine");
    EXPECT_TRUE(child->Flags.WordChars.Has('q'));
    EXPECT_FALSE(child->Flags.WordChars.Has('_'));
    EXPECT_EQ(child->fColorize, &colorizer);
    EXPECT_EQ(child->fEventMap, &childMap) << "its own event map";
    EXPECT_EQ(child->fParent, plain);
    EXPECT_EQ(child->MatchName, "\\.txt$");
    EXPECT_EQ(child->MatchLine, "^\\#!");
    ASSERT_NE(child->MatchNameRx, nullptr);
    ASSERT_NE(child->MatchLineRx, nullptr);
    EXPECT_NE(child->MatchNameRx.get(), plain->MatchNameRx.get()) << "compiled again for the child";

    // Later changes of the parent do not reach the child.
    ASSERT_EQ(SetModeNumber(plain, bf::TabSize, 5), 0);
    ASSERT_EQ(SetModeString(plain, 261, "\\.doc$"), 0);
    EXPECT_EQ(child->Flags.Num[bf::TabSize], 3);
    // a.txt does not exist, so only the names are compared. The child, now the only mode matching
    // ".txt", is chosen, while the parent matches ".doc".
    EXPECT_EQ(FindModeForFile("a.txt"), child) << "the child still matches by its own copy";
    EXPECT_EQ(FindModeForFile("a.doc"), plain);

    // Without a parent: the defaults, no expressions, no colorizer.
    EMode *lone = AddMode("LONE");
    // A mode without a parent starts from the defaults, including a tab size of 8.
    EXPECT_EQ(lone->Flags.Num[bf::TabSize], 8);
    EXPECT_TRUE(lone->MatchName.empty());
    EXPECT_EQ(lone->MatchNameRx, nullptr);
    EXPECT_EQ(lone->fColorize, nullptr);
}

TEST_F(ModeList, MatchExpressionThatDoesNotCompileIsRefused) {
    EMode *m = AddMode("M");
    ASSERT_EQ(SetModeString(m, 261, "\\.c$"), 0);
    const RegexNode *good = m->MatchNameRx.get();
    // "[abc" does not compile, so the call returns -1 and both the text and the compiled
    // expression stay as they were.
    EXPECT_EQ(SetModeString(m, 261, "[abc"), -1);
    EXPECT_EQ(m->MatchName, "\\.c$");
    EXPECT_EQ(m->MatchNameRx.get(), good) << "the old expression stays";
    EXPECT_EQ(SetModeString(m, 262, ""), 0) << "an empty expression is none";
    EXPECT_EQ(m->MatchLineRx, nullptr);
}

// GetEventMap climbs the mode's parents to find a map. FindAbbrev climbs only the parents of the
// mode's own event map, so a child without a map finds nothing.
TEST_F(ModeList, EventMapAndAbbreviationsFollowTheirOwnChains) {
    EEventMap base("ModeTestBase", nullptr), top("ModeTestTop", &base);
    base.AddAbbrev(std::make_unique<EAbbrev>("teh", "the"));
    EMode *parent = AddMode("P", nullptr, &top);
    EMode *child = AddMode("C", parent, nullptr);
    EMode *grandChild = AddMode("G", child, nullptr);

    EXPECT_EQ(grandChild->GetEventMap(), &top) << "the nearest ancestor's map";
    EXPECT_EQ(AddMode("N")->GetEventMap(), nullptr);

    ASSERT_NE(FindAbbrev(parent, "teh"), nullptr) << "found through the event map's parent";
    EXPECT_EQ(*FindAbbrev(parent, "teh")->Replace, "the");
    EXPECT_EQ(FindAbbrev(parent, "Teh"), nullptr) << "letter case counts";
    EXPECT_EQ(FindAbbrev(child, "teh"), nullptr)
        << "a mode's own event map only, none inherited from its parent";
    // The cast selects the EMode overload for the null pointer.
    EXPECT_EQ(FindAbbrev(static_cast<EMode *>(nullptr), "teh"), nullptr);
}

// A directory of files for one test, removed afterwards.
class ModeFiles : public ModeTest {
  protected:
    std::filesystem::path Dir;
    ModeFiles() {
        char pattern[] = "/tmp/wib_mode_test_XXXXXX";
        // mkdtemp replaces the X characters in the pattern in place and returns the name of the
        // directory it created.
        Dir = mkdtemp(pattern);
    }
    ~ModeFiles() override { std::filesystem::remove_all(Dir); }

    // Writing in binary mode puts exactly the given bytes in the file, with no line ends added.
    std::string File(const std::string &name, const std::string &content) {
        std::string path = (Dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A null expression is left unset. EXPECT is used rather than ASSERT so that the helper can
    // still return its mode.
    EMode *ModeMatching(const char *name, const char *nameExpr, const char *lineExpr) {
        EMode *m = AddMode(name);
        if (nameExpr) {
            EXPECT_EQ(SetModeString(m, 261, nameExpr), 0) << nameExpr;
        }
        if (lineExpr) {
            EXPECT_EQ(SetModeString(m, 262, lineExpr), 0) << lineExpr;
        }
        return m;
    }
};

// AddMode puts each mode at the head of the list, so "later" means added later and FIRST is the
// oldest. A matching name beats the first line. When nothing matches, the default name decides,
// and if that name is unknown or empty the oldest mode is used.
TEST_F(ModeFiles, ChoiceByNameFirstLineDefaultAndAge) {
    EMode *first = AddMode("FIRST");
    EMode *text = ModeMatching("TEXT", "\\.txt$", nullptr);
    EMode *notes = ModeMatching("NOTES", "notes.*\\.txt$", nullptr);
    EMode *shell = ModeMatching("SHELL", nullptr, "^\\#!.*sh");
    EMode *late = ModeMatching("LATE", nullptr, "X$");
    EMode *fallback = AddMode("FALLBACK");
    // The 79 padding bytes put the "X" of case "c" at byte 80, just inside what is read, and the
    // one of case "d" at byte 81, just outside it.
    const std::string padding(79, 'p');

    struct Case {
        std::string file, content, defaultName;
        EMode *expected;
        const char *why;
    } cases[] = {
        {"a.txt", "#!/bin/sh\n", "", text, "the name wins over the first line"},
        {"notes1.txt", "", "", notes, "two names match: the later mode wins"},
        {"a.TXT", "", "", first, "names compare with letter case"},
        {"run", "#!/bin/sh\necho\n", "", shell, "first line"},
        {"run2", "#!/bin/bash", "", shell, "first line without a line end"},
        {"b", "echo\n#!/bin/sh\n", "", first, "only the first line is read"},
        {"c", padding + "X", "", late, "the 80th byte is read"},
        {"d", padding + "pX", "", first, "the 81st byte is not"},
        {"e", "#!/bin/shX\n", "", late, "a first line matching two modes: the later one"},
        {"f", "\n#!/bin/sh", "FALLBACK", fallback, "an empty first line matches nothing here"},
        {"g", "plain\n", "FALLBACK", fallback, "the default mode name"},
        {"h", "plain\n", "NoSuchMode", first, "an unknown default name: the oldest mode"},
    };
    for (const Case &c : cases) {
        DefaultModeName = c.defaultName;
        std::string path = File(c.file, c.content);
        EMode *got = FindModeForFile(path.c_str());
        EXPECT_EQ(got, c.expected) << c.why << ": '" << c.file << "' got " << (got ? got->Name : "none")
                                   << ", expected " << c.expected->Name;
    }
    DefaultModeName = "FALLBACK";
    // A file that does not exist is still matched by its name, and otherwise falls to the default
    // mode.
    EXPECT_EQ(FindModeForFile((Dir / "new.txt").c_str()), text) << "a file that does not exist, by name";
    EXPECT_EQ(FindModeForFile((Dir / "new").c_str()), fallback) << "and else the default";
    EXPECT_EQ(FindModeForFile(""), fallback);
    EXPECT_EQ(FindModeForFile(Dir.c_str()), fallback) << "a directory has no first line";
}

// A file starting with "\n" has an empty first line, which "^$" matches. An empty file has no
// first line, and with no default name the oldest mode is chosen.
TEST_F(ModeFiles, EmptyLineMatchesAnExpressionForIt) {
    EMode *first = AddMode("FIRST");
    EMode *blank = ModeMatching("BLANK", nullptr, "^$");
    EXPECT_EQ(FindModeForFile(File("a", "\nrest").c_str()), blank);
    EXPECT_EQ(FindModeForFile(File("b", "").c_str()), first) << "an empty file has no first line";
}

TEST_F(ModeList, NoModeAtAll) {
    EXPECT_EQ(FindModeForFile("a.c"), nullptr);
}

// LINE would match any non-empty line, so a result other than FIRST would mean the FIFO was read.
// The choice runs on its own thread with a five-second wait, so that a blocking open fails the
// test instead of hanging it.
TEST_F(ModeFiles, FifoIsNeverRead) {
    EMode *first = AddMode("FIRST");
    ModeMatching("ANY", nullptr, "");
    ModeMatching("LINE", nullptr, ".");
    std::string fifo = (Dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto chosen = std::async(std::launch::async, [&] { return FindModeForFile(fifo.c_str()); });
    if (chosen.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Opening the writing end releases a reader blocked on the FIFO, so the test can end.
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        ADD_FAILURE() << "choosing a mode blocked on a FIFO";
    }
    // get() waits for the task either way, after the FIFO has been released if that was needed.
    EXPECT_EQ(chosen.get(), first);
}

} // namespace
