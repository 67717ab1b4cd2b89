// wibpm that cannot start: the reason in a box as well as on standard error, for a user who
// started it from a launcher, and a status that tells the launcher it failed.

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

} // namespace
