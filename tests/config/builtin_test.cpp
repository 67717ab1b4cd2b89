/*
 * Checks the configuration that ships built in. One test compiles the configuration source with
 * its Navigate root item swapped for nine drive items, then checks the image's size and what it
 * holds. The other tests read the shipped image into the empty tables ConfigTest gives each test,
 * then check its macros, menus, event maps, mode, colorizer and chords. The helpers turn the
 * global tables into lists of names and counts, so that one comparison covers a whole table.
 */
#include <fstream>
#include <sstream>
#include <utility>

#include "config/c_builtin.h"
#include "config/c_commands.h"
#include "config/c_keys.h"
#include "config/c_modefind.h"
#include "config_fixture.h"

namespace {

// Reads in binary mode so the bytes stay as they are. A file that cannot be opened gives an empty
// string, so DriveSource then finds no root item.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matched byte for byte, indent and spacing included, against the shipped source. The replace
// below removes it by its length without the closing NUL.
const char kRootItem[] = "    item \"&/ Root\"                { DirGoto \"/\" }\n";

// The shipped source with the nine drive items in place of the root item: the data the image of
// 18511 bytes holds.
std::string DriveSource() {
    std::string source = ReadFile(WIB_SOURCE_DIR "/config/builtin.zore");
    std::size_t at = source.find(kRootItem);
    if (at == std::string::npos) return "";
    std::string drives;
    // Appends an item for each drive from A to I. The config text doubles each backslash as an
    // escape, and the compiled string keeps it as one, as the check of Navigate item 13 shows.
    for (char d = 'A'; d <= 'I'; d++)
        drives += std::string("    item \"&") + d + ":\\\\\" { DirGoto \"" + d + ":\\\\\" }\n";
    // Nine items take the place of one. The Navigate menu grows from 6 items to 14, and the one
    // root macro becomes nine, so there are 8 more macros.
    return source.replace(at, sizeof kRootItem - 1, drives);
}

using Counts = std::vector<std::pair<std::string, int>>;

Counts MenuCounts() {
    Counts out;
    for (const MenuEntry &m : Menus)
        out.push_back({m.Name, m.Count()});
    return out;
}

// Event maps in the order the configuration made them (the list is newest first).
Counts KeyCounts() {
    Counts out;
    for (EEventMap *m = EventMaps; m; m = m->next)
        out.insert(out.begin(), {m->Name, CountBindings(m->KeyMap.get())});
    return out;
}

const Counts kEventMaps = {{"MODEL", 39},   {"PLAIN", 165}, {"LIST", 18},     {"BUFFERS", 2},
                           {"ROUTINES", 0}, {"MLIST", 13},  {"DIRECTORY", 8}, {"MESSAGES", 3}};

// Only the Navigate count differs between the two images: 14 with the drive items, 6 with the root
// item.
Counts MenusWithNavigate(int navigate) {
    return {{"File", 11},  {"Edit", 13},     {"Translate", 3},       {"Block", 13},  {"Search", 12},
            {"Tools", 9},  {"Window", 7},    {"Options", 16},        {"Help", 1},    {"Main", 8},
            {"Local", 11}, {"Directory", 6}, {"Navigate", navigate}, {"DirMain", 4}, {"Messages", 6},
            {"MsgMain", 3}};
}

const MenuItem &ItemOf(const char *menu, int item) {
    return Menus[LookupMenu(menu)].Items[item];
}

using BuiltinConfig = ConfigTest;

// The path given to Compile comes back from the image as ConfigSourcePath once the image is read.
TEST_F(BuiltinConfig, DriveDataIsTheImageOf18511BytesWith346Macros) {
    std::string source = DriveSource();
    ASSERT_FALSE(source.empty()) << "the root item of the Navigate menu was not found in builtin.zore";
    std::vector<unsigned char> image = Compile(source, std::string(40, 'p'));
    EXPECT_EQ(image.size(), 18511u);

    ConfigResult r = Read(image);
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "failed at offset " << r.Offset;
    EXPECT_EQ(ConfigSourcePath, std::string(40, 'p'));
    EXPECT_EQ(MacroCount(), 346);
    EXPECT_EQ(MenuCounts(), MenusWithNavigate(14));
    EXPECT_EQ(KeyCounts(), kEventMaps);
    // The drive items fill Navigate items 5 to 13, where the root item was, so item 13 is drive I.
    // Subtracting kMenuMacroBase turns the item's command into a macro index.
    EXPECT_EQ(Commands(ItemOf("Navigate", 13).Cmd - kMenuMacroBase), "DirGoto \"I:\\\"");
}

TEST_F(BuiltinConfig, ShippedImageHasOneRootItemForTheDrives) {
    ConfigResult r = ReadConfigImage(BuiltinConfigImage, BuiltinConfigSize, false, *Objects);
    ASSERT_EQ(r.Status, ConfigStatus::Ok) << "failed at offset " << r.Offset;
    EXPECT_EQ(ConfigSourcePath, "") << "nothing to recompile";
    // Eight fewer macros than the drive image: one root macro instead of nine drive macros.
    EXPECT_EQ(MacroCount(), 346 - 8);
    EXPECT_EQ(MenuCounts(), MenusWithNavigate(6));
    EXPECT_EQ(KeyCounts(), kEventMaps);
    const MenuItem &root = ItemOf("Navigate", 5);
    EXPECT_EQ(root.Name, "&/ Root");
    EXPECT_EQ(Commands(root.Cmd - kMenuMacroBase), "DirGoto \"/\"");
    EXPECT_EQ(ItemOf("Navigate", 3).Name, "&\\ Goto Dir\t\\");
}

TEST_F(BuiltinConfig, MacrosMenusAndSubmenus) {
    ASSERT_EQ(ReadConfigImage(BuiltinConfigImage, BuiltinConfigSize, false, *Objects).Status,
              ConfigStatus::Ok);
    // In the built-in image, no macro has a name, and every command step has repeat 1 and
    // ignoreFailure 0.
    for (int i = 0; i < MacroCount(); i++) {
        EXPECT_FALSE(Macros[i].Name) << "macro " << i << " has a name";
        for (const MacroItem &item : Macros[i].Items)
            if (item.type == MacroItemType::Command) {
                EXPECT_EQ(item.repeat, 1) << "macro " << i;
                EXPECT_EQ(item.ignoreFailure, 0) << "macro " << i;
            }
    }
    struct Case {
        const char *Menu;
        int Item;
        const char *Text;
        const char *Commands;
    };
    const Case cases[] = {
        {"File", 0, "&Open...\tF3", "FileOpen"},
        {"Tools", 0, "&Compile\tF9", "Compile \"make -k \""},
        {"Tools", 3, "Sh&ell", "RunProgram \"\""},
        {"Options", 6, "&Show markers\tC+O C+.", "ToggleShowMarkers WinRefresh"},
        {"Options", 13, "S&how tabs\tC+O   Tab", "ToggleShowTabs WinRefresh"},
        {"Options", 15, "&Print to...               ", "SetPrintDevice"},
        {"Navigate", 2, "Go to &\\\tCtrl+\\", "DirGoRoot"},
    };
    for (const Case &c : cases) {
        const MenuItem &item = ItemOf(c.Menu, c.Item);
        EXPECT_EQ(item.Name, c.Text) << c.Menu << " item " << c.Item;
        EXPECT_EQ(item.SubMenu, -1);
        EXPECT_EQ(Commands(item.Cmd - kMenuMacroBase), c.Commands) << c.Menu << " item " << c.Item;
    }
    // Menu items number their macros from kMenuMacroBase, so the first item of the first menu
    // holds macro 0.
    EXPECT_EQ(Menus[0].Items[0].Cmd, kMenuMacroBase) << "the first macro is the first item's";
    // A separator has no command (-1), and neither does an item that opens a submenu, such as
    // Block item 12.
    EXPECT_TRUE(ItemOf("File", 6).Separator);
    EXPECT_EQ(ItemOf("File", 6).Cmd, -1);
    EXPECT_EQ(ItemOf("Block", 12).SubMenu, LookupMenu("Translate"));
    EXPECT_EQ(ItemOf("Block", 12).Cmd, -1);
    const char *mains[] = {"File", "Edit", "Block", "Search", "Tools", "Window", "Options", "Help"};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(ItemOf("Main", i).SubMenu, LookupMenu(mains[i])) << "Main item " << i;
}

TEST_F(BuiltinConfig, EventMapsModeAndColorizer) {
    ASSERT_EQ(ReadConfigImage(BuiltinConfigImage, BuiltinConfigSize, false, *Objects).Status,
              ConfigStatus::Ok);
    // The image makes exactly one mode, PLAIN, with the default flags. Every file name is matched
    // to it, whatever its extension or path.
    ASSERT_TRUE(Modes);
    EXPECT_EQ(Modes->next, nullptr) << "one mode";
    EXPECT_EQ(Modes->Name, "PLAIN");
    EXPECT_EQ(Modes->fParent, nullptr);
    EXPECT_EQ(Modes->fEventMap, LookupEventMap("PLAIN"));
    for (int i = 0; i < bf::NumberCount; i++)
        EXPECT_EQ(Modes->Flags.Num[i], DefaultModeFlags().Num[i]) << "setting " << i;
    for (const char *file : {"a.c", "Makefile", "/etc/passwd", "no/such/file.txt"})
        EXPECT_EQ(FindModeForFile(file), Modes) << file;

    EColorize *plain = FindColorizer("PLAIN");
    ASSERT_TRUE(plain);
    EXPECT_EQ(Modes->fColorize, plain);
    EXPECT_EQ(plain->SyntaxParent, nullptr);
    EXPECT_EQ(plain->SyntaxParser, 0);
    EXPECT_EQ(plain->Colors[0], 0x07);
    EXPECT_EQ(plain->keywords.total, 0);
    EXPECT_FALSE(plain->hm);

    struct Parents {
        const char *Map, *Parent, *Main, *Local;
    };
    // The parent of each event map and its menus 0 and 1, or null where neither the map nor its
    // parents name one.
    const Parents maps[] = {
        {"MODEL", nullptr, nullptr, nullptr},       {"PLAIN", "MODEL", "Main", "Local"},
        {"LIST", nullptr, nullptr, nullptr},        {"BUFFERS", "LIST", nullptr, nullptr},
        {"ROUTINES", "LIST", nullptr, nullptr},     {"MLIST", "MODEL", nullptr, nullptr},
        {"DIRECTORY", "MLIST", "DirMain", nullptr}, {"MESSAGES", "MLIST", "MsgMain", nullptr}};
    for (const Parents &p : maps) {
        EEventMap *m = LookupEventMap(p.Map);
        ASSERT_TRUE(m) << p.Map;
        EXPECT_EQ(m->Parent, p.Parent ? LookupEventMap(p.Parent) : nullptr) << p.Map;
        EXPECT_STREQ(m->GetMenu(0), p.Main) << p.Map;
        EXPECT_STREQ(m->GetMenu(1), p.Local) << p.Map;
    }
}

TEST_F(BuiltinConfig, ChordsAndInheritedKeys) {
    ASSERT_EQ(ReadConfigImage(BuiltinConfigImage, BuiltinConfigSize, false, *Objects).Status,
              ConfigStatus::Ok);
    // C+O in PLAIN is a prefix key: its own key map holds the second keys of its chords.
    const EKey *prefix = Lookup("PLAIN", KeyModCtrl | 'O');
    ASSERT_TRUE(prefix);
    ASSERT_TRUE(prefix->fKeyMap) << "C+O is a prefix";
    const EKey *autoIndent = Lookup(prefix->fKeyMap.get(), KeyModCtrl | 'A');
    ASSERT_TRUE(autoIndent);
    EXPECT_EQ(Commands(autoIndent->Cmd), "ToggleAutoIndent");
    EXPECT_EQ(Lookup(prefix->fKeyMap.get(), KeyModCtrl | 'Z'), nullptr) << "not bound under C+O";

    const EKey *f10 = Lookup("DIRECTORY", KeyF10);
    ASSERT_TRUE(f10) << "from MODEL through MLIST";
    EXPECT_EQ(Commands(f10->Cmd), "MainMenu");
    const EKey *altD = Lookup("DIRECTORY", KeyModAlt | 'D');
    ASSERT_TRUE(altD);
    EXPECT_EQ(Commands(altD->Cmd), "MainMenu \"D\"");

    const EKey *esc = Lookup("ROUTINES", KeyEsc);
    ASSERT_TRUE(esc) << "ROUTINES inherits LIST";
    EXPECT_EQ(Commands(esc->Cmd), "Cancel");
    EXPECT_EQ(LookupEventMap("ROUTINES")->KeyMap, nullptr) << "and adds nothing";
    const EKey *resize = Lookup("PLAIN", KeyModCtrl | KeyModShift | KeyUp);
    ASSERT_TRUE(resize);
    EXPECT_EQ(Commands(resize->Cmd), "WinResize -1");
}

TEST_F(BuiltinConfig, LoadsThroughThePublicEntry) {
    // The public loader reports success with 0 and leaves the PLAIN mode findable by name.
    EXPECT_EQ(LoadBuiltinConfig(), 0);
    EXPECT_TRUE(LookupMode("PLAIN"));
}

} // namespace
