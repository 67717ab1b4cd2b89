/*
 * Checks the built-in command table against a fixture file of id and name pairs. Also checks that
 * names are found with case, and how macro ids are named and found; a macro id is a macro index
 * with kCommandMacroBit set.
 */
#include "config/c_commands.h"

#include "macro_fixture.h"

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

std::map<int, std::string> LoadCommandFixture() {
    std::map<int, std::string> rows;
    std::ifstream in(WIB_TEST_DATA "/config/commands.txt");
    int id;
    std::string name;
    // Reading stops at the first line that is not an id followed by a name, so a missing file
    // gives an empty map and the size check fails.
    while (in >> id >> name)
        rows[id] = name;
    return rows;
}

} // namespace

TEST(CommandTable, EveryNameAndIdMatchesTheList) {
    const std::map<int, std::string> expected = LoadCommandFixture();
    ASSERT_EQ(expected.size(), 294u) << "fixture not read";
    EXPECT_EQ(CommandTableCount, 294);

    for (const auto &[id, name] : expected) {
        EXPECT_STREQ(CommandName(id), name.c_str()) << "id " << id;
        EXPECT_EQ(CommandId(name), id) << "name " << name;
    }
    std::set<int> seen;
    for (int i = 0; i < CommandTableCount; i++) {
        const CommandEntry &row = CommandTable[i];
        EXPECT_TRUE(expected.count(row.Id)) << "extra row " << row.Id << " " << row.Name;
        EXPECT_TRUE(seen.insert(row.Id).second) << "duplicate id " << row.Id;
        EXPECT_EQ(row.Reserved, 0);
    }
    // Unknown built-in ids print in lower case, unlike the "?INVALID?" that bad macro ids give
    // below.
    for (int id = 0; id <= 300; id++) {
        if (!expected.count(id)) {
            EXPECT_STREQ(CommandName(id), "?invalid?") << "id " << id;
        }
    }
}

TEST(CommandTable, NamesMatchWithCase) {
    for (const char *name : {"movelEFT", "MOVELEFT", "moveleft", "MoveLeft ", "", "?invalid?"})
        EXPECT_EQ(CommandId(name), 0) << '"' << name << '"';
}

using CommandMacroTest = MacroTableTest;

TEST_F(CommandMacroTest, MacroIdsNameTheirMacros) {
    int anon = NewMacro(nullptr);
    int named = NewMacro("Compile2");
    NewMacro("MoveLeft");
    ASSERT_EQ(anon, 0);

    // An unnamed macro prints as "?NONE?". An index at MacroCount, or an id outside both ranges,
    // prints "?INVALID?".
    EXPECT_STREQ(CommandName(anon | kCommandMacroBit), "?NONE?");
    EXPECT_STREQ(CommandName(named | kCommandMacroBit), "Compile2");
    EXPECT_STREQ(CommandName(MacroCount() | kCommandMacroBit), "?INVALID?");
    EXPECT_STREQ(CommandName(-1), "?INVALID?");
    EXPECT_STREQ(CommandName(0x3000), "?INVALID?");

    EXPECT_EQ(CommandId("Compile2"), named | kCommandMacroBit);
    EXPECT_EQ(CommandId("compile2"), 0);
    // A built-in command of the same name comes first.
    EXPECT_EQ(CommandId("MoveLeft"), cmd::MoveLeft);
}
