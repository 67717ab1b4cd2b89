// wibpm that cannot start: the reason in a box as well as on standard error, for a user who
// started it from a launcher, and a status that tells the launcher it failed.

#include <csignal>
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace {

using PmStartup = PmProgram;

TEST_F(PmStartup, AConfigurationThatCannotBeUsedIsShownInABoxAndEndsWithOne) {
    struct Case {
        const char *Name;
        std::string Bytes; // none: no such file
        const char *Message;
    } cases[] = {
        {"missing.cnf", "", "Failed to load configuration file"},
        {"text.cnf", "not a configuration\n", "Bad .CNF signature"},
        {"old.cnf", std::string("\xE1\x70\x1D\x1A\x00\x03\x49\x00", 8), "Bad .CNF version."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Bytes.empty()) X.Dir.Write(c.Name, c.Bytes);
        ASSERT_TRUE(X.Start({std::string("-C") + c.Name}));
        unsigned long box = X.WaitForWindow("WIB");
        ASSERT_NE(box, 0u) << "no box; standard error: " << X.Errors();
        EXPECT_EQ(X.WaitForExit(300), -1) << "the box waits for the user";
        X.Close(box);
        EXPECT_EQ(X.WaitForExit(kWaitMs), 1);
        EXPECT_NE(X.Errors().find(c.Message), std::string::npos) << X.Errors();
    }
}

// The box of an unknown option, which comes once the display is up: an ending signal ends the
// program as it ends the running editor, and the keyboard answers the box with no window manager
// to give it the focus and the pointer elsewhere.
TEST_F(PmStartup, TheBoxOfAnUnknownOptionEndsOnASignalOrOnReturn) {
    struct Case {
        const char *Name;
        int Signal; // 0: Return is pressed
        int Status;
    } cases[] = {
        {"SIGTERM", SIGTERM, 143},
        {"SIGHUP", SIGHUP, 129},
        {"Return", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(X.Start({"-Q"}));
        unsigned long box = X.WaitForWindow("^WIB$");
        ASSERT_NE(box, 0u) << "no box; standard error: " << X.Errors();
        int x, y, w, h;
        ASSERT_TRUE(X.Geometry(box, x, y, w, h));
        ASSERT_FALSE(x + w > 1270 && y + h > 1014) << "the box lies under the corner";
        X.Xdotool({"mousemove", "1275", "1019"});
        if (c.Signal) {
            kill(X.Program, c.Signal);
        } else {
            ASSERT_TRUE(WaitUntil(kWaitMs, [&] { return FocusedWindow() == box; }))
                << "the keyboard is on " << FocusedWindow();
            X.Xdotool({"key", "Return"});
        }
        EXPECT_EQ(X.WaitForExit(kWaitMs), c.Status);
        EXPECT_NE(X.Errors().find("Invalid command line option -Q"), std::string::npos) << X.Errors();
    }
}

} // namespace
