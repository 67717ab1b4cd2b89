// wibpm told to end by a signal: every unsaved change is written beside its file, never over a
// file or through a link, and the program ends with 128 + the signal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "ending_signals.h"
#include "program_fixture.h"

namespace {

struct SignalCase {
    const char *Name;
    const char *File;
    int Signal;
    bool Modify;                 // type into the buffer first
    std::vector<std::string> In; // names taken before: "=" a file, "@" a link to outside
    int Status;
    std::string Copy; // the copy expected, empty for none
    bool Ask = false; // the window closed first, so that a choice box waits for an answer
};

class PmSignals : public PmProgram {};

TEST_F(PmSignals, WriteUnsavedChangesBesideTheirFiles) {
    const SignalCase cases[] = {
        {"SIGTERM", "a.txt", SIGTERM, true, {}, 143, "a.txt.save"},
        {"SIGHUP", "b.txt", SIGHUP, true, {}, 129, "b.txt.save"},
        {"SIGTERM, the name taken by a file", "c.txt", SIGTERM, true, {"=c.txt.save"}, 143, "c.txt.save.1"},
        {"SIGHUP, the name taken by a link", "d.txt", SIGHUP, true, {"@d.txt.save"}, 129, "d.txt.save.1"},
        {"SIGTERM with nothing modified", "e.txt", SIGTERM, false, {}, 143, ""},
        {"SIGTERM while a choice box asks", "f.txt", SIGTERM, true, {}, 143, "f.txt.save", true},
    };
    TempDir outside;
    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string target = outside.File(std::string(c.File) + ".target");
        for (const std::string &taken : c.In) {
            if (taken[0] == '=')
                X.Dir.Write(taken.substr(1), "old");
            else
                ASSERT_EQ(symlink(target.c_str(), X.Dir.File(taken.substr(1)).c_str()), 0);
        }
        Open(c.File, "one\r\ntwo\r\n");
        if (c.Modify) {
            Type("abc");
            ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return CellHas(5, 0, kGray); })) << "the typing shows";
        }
        if (c.Ask) {
            X.Close(Window);
            ASSERT_NE(X.WaitForWindow("File Modified"), 0u);
        }
        kill(X.Program, c.Signal);
        EXPECT_EQ(X.WaitForExit(kWaitMs), c.Status);
        std::string errors = X.Errors();
        EXPECT_EQ(X.Dir.Read(c.File), "one\r\ntwo\r\n") << "the file itself is untouched";
        EXPECT_FALSE(std::filesystem::exists(target)) << "nothing was written through the link";
        if (c.Copy.empty()) {
            EXPECT_FALSE(std::filesystem::exists(X.Dir.File(std::string(c.File) + ".save"))) << "no copy";
            EXPECT_EQ(errors.find(".save"), std::string::npos) << "no copy is named";
            continue;
        }
        EXPECT_EQ(X.Dir.Read(c.Copy), "abcone\r\ntwo\r\n") << "the text as a save writes it";
        struct stat st {};
        ASSERT_EQ(lstat(X.Dir.File(c.Copy).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        for (const std::string &taken : c.In) {
            if (taken[0] == '=') {
                EXPECT_EQ(X.Dir.Read(taken.substr(1)), "old") << "a file taken stays";
            }
        }
        EXPECT_NE(errors.find(X.Dir.File(c.File) + " written to " + X.Dir.File(c.Copy)), std::string::npos)
            << errors;
    }
}

class PmEndingSignal : public PmProgram, public ::testing::WithParamInterface<int> {};

// Every signal that would end the program goes the way of a hang-up, Ctrl+C in the terminal that
// started it (SIGINT) too.
TEST_P(PmEndingSignal, WritesTheCopyFirst) {
    Open("a.txt", "one\ntwo\n");
    Type("abc");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return CellHas(5, 0, kGray); })) << "the typing shows";
    kill(X.Program, GetParam());
    EXPECT_EQ(X.WaitForExit(kWaitMs), 128 + GetParam());
    EXPECT_EQ(X.Dir.Read("a.txt.save"), "abcone\ntwo\n");
    EXPECT_EQ(X.Dir.Read("a.txt"), "one\ntwo\n");
    EXPECT_NE(X.Errors().find(X.Dir.File("a.txt") + " written to " + X.Dir.File("a.txt.save")),
              std::string::npos)
        << X.Errors();
}

// Each starts a server and the program: of the real-time signals, whose handling is one loop,
// the first and the last (the console's test takes them all).
std::vector<int> PmEndingSignals() {
    std::vector<int> some;
    for (int sig : EndingSignals())
        if (sig < SIGRTMIN || sig == SIGRTMIN || sig == SIGRTMAX) some.push_back(sig);
    return some;
}

INSTANTIATE_TEST_SUITE_P(, PmEndingSignal, ::testing::ValuesIn(PmEndingSignals()),
                         [](const auto &info) { return SignalName(info.param); });

// GTK's own answer to a lost display is to end at once; the unsaved text is kept as on a hang-up,
// also when the display goes while a dialog waits for an answer in the middle of a command.
struct DisplayLostCase {
    const char *Name;
    const char *Keys;   // what opens the dialog: "close" closes the window; none for no dialog
    const char *Dialog; // its title
};

void PrintTo(const DisplayLostCase &c, std::ostream *os) {
    *os << c.Name;
}

class PmDisplayLost : public PmProgram, public ::testing::WithParamInterface<DisplayLostCase> {};

TEST_P(PmDisplayLost, UnsavedChangesAreWritten) {
    const DisplayLostCase &c = GetParam();
    Open("a.txt", "one\ntwo\n");
    Type("abc");
    ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return CellHas(5, 0, kGray); })) << "the typing shows";
    if (c.Dialog) {
        if (std::string(c.Keys) == "close")
            X.Close(Window);
        else
            Keys(c.Keys);
        ASSERT_NE(X.WaitForWindow(c.Dialog), 0u) << "no dialog";
    }
    X.StopServer();
    EXPECT_EQ(X.WaitForExit(kWaitMs), 129);
    EXPECT_EQ(X.Dir.Read("a.txt.save"), "abcone\ntwo\n");
    EXPECT_EQ(X.Dir.Read("a.txt"), "one\ntwo\n");
    EXPECT_NE(X.Errors().find(X.Dir.File("a.txt") + " written to " + X.Dir.File("a.txt.save")),
              std::string::npos)
        << X.Errors();
}

INSTANTIATE_TEST_SUITE_P(, PmDisplayLost,
                         ::testing::Values(DisplayLostCase{"BetweenTwoCommands", nullptr, nullptr},
                                           DisplayLostCase{"WhileAChoiceBoxAsks", "close", "File Modified"},
                                           DisplayLostCase{"WhileTheFindDialogIsOpen", "ctrl+f",
                                                           "Find text"}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
