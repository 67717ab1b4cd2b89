#include "config/c_bind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The key lookup of the dispatcher: a level's map, then the same level of each parent.
EKey *Lookup(EKeyMap *map, TKeyCode code) {
    for (; map; map = map->fParent)
        if (EKey *k = map->FindKey(code)) return k;
    return nullptr;
}

// The top-level lookup: the map's own key map, then each parent event map's.
EKey *Lookup(EEventMap *map, TKeyCode code) {
    for (; map; map = map->Parent)
        if (map->KeyMap)
            if (EKey *k = map->KeyMap->FindKey(code)) return k;
    return nullptr;
}

// Follows a chord key by key; the result of the last one, or none when one is missing.
EKey *LookupChord(EEventMap *map, const std::vector<TKeyCode> &codes) {
    EKey *k = nullptr;
    for (size_t i = 0; i < codes.size(); i++) {
        k = i == 0 ? Lookup(map, codes[i]) : (k->fKeyMap ? Lookup(k->fKeyMap.get(), codes[i]) : nullptr);
        if (!k) return nullptr;
    }
    return k;
}

// The macro a lookup found, -1 when it found none.
int BoundCmd(EKey *k) {
    return k ? k->Cmd : -1;
}

int Bind(EEventMap &map, const char *keys, int cmd) {
    EKey *k = SetKey(&map, keys);
    k->Cmd = cmd;
    return cmd;
}

} // namespace

TEST(EventMap, TheLaterBindingWins) {
    EEventMap plain("PLAIN", nullptr);
    Bind(plain, "F2", 1);
    Bind(plain, "F2", 2);
    EXPECT_EQ(BoundCmd(Lookup(&plain, KeyF2)), 2);
    int count = 0;
    for (EKey *k = plain.KeyMap->fKeys.get(); k; k = k->next.get())
        count++;
    EXPECT_EQ(count, 2) << "both bindings stay in the list";
}

TEST(EventMap, KeysAreFoundThroughParents) {
    EEventMap model("MODEL", nullptr);
    Bind(model, "F3", 10);
    Bind(model, "A+X", 11);
    EEventMap plain("PLAIN", &model);
    Bind(plain, "A+X", 20);

    EXPECT_EQ(plain.KeyMap->fParent, model.KeyMap.get());
    EXPECT_EQ(BoundCmd(Lookup(&plain, KeyF3)), 10);
    EXPECT_EQ(BoundCmd(Lookup(&plain, KeyModAlt | 'X')), 20);
    EXPECT_EQ(BoundCmd(Lookup(&model, KeyModAlt | 'X')), 11);
    EXPECT_EQ(Lookup(&plain, KeyF4), nullptr);
}

TEST(EventMap, ChordsOfAParentWorkAfterTheChildsPrefix) {
    EEventMap model("MODEL", nullptr);
    Bind(model, "C+O_C+B", 1);
    Bind(model, "C+K_C+K_X", 2);
    EEventMap plain("PLAIN", &model);
    Bind(plain, "C+O_C+A", 3);
    Bind(plain, "C+K_C+K_Y", 4);
    Bind(plain, "C+O_C+B", 5);
    Bind(plain, "C+O_Tab", 6);

    const TKeyCode ctrlO = KeyModCtrl | 'O', ctrlK = KeyModCtrl | 'K';
    EKey *prefix = Lookup(&plain, ctrlO);
    ASSERT_NE(prefix, nullptr);
    ASSERT_NE(prefix->fKeyMap, nullptr);
    EXPECT_EQ(prefix->fKeyMap->fParent, model.KeyMap->FindKey(ctrlO)->fKeyMap.get());

    struct Case {
        std::vector<TKeyCode> Keys;
        int Cmd; // -1: not bound
    };
    const Case cases[] = {
        {{ctrlO, KeyModCtrl | 'A'}, 3},  {{ctrlO, KeyModCtrl | 0x02}, 5}, {{ctrlO, KeyTab}, 6},
        {{ctrlK, ctrlK, 'X'}, 2},        {{ctrlK, ctrlK, 'Y'}, 4},        {{ctrlK, ctrlK, 'Z'}, -1},
        {{ctrlO, KeyModCtrl | 'Z'}, -1},
    };
    for (const Case &c : cases) {
        EKey *k = LookupChord(&plain, c.Keys);
        std::string keys;
        for (TKeyCode code : c.Keys)
            keys += std::to_string(code) + " ";
        EXPECT_EQ(BoundCmd(k), c.Cmd) << "keys " << keys;
    }
    // The parent alone still has its own binding of C+O C+B.
    EXPECT_EQ(BoundCmd(LookupChord(&model, {ctrlO, KeyModCtrl | 'B'})), 1);

    // A prefix is bound once per map, however many chords share it.
    int ctrlKs = 0;
    for (EKey *k = plain.KeyMap->fKeys.get(); k; k = k->next.get())
        ctrlKs += k->fKey.Key == ctrlK;
    EXPECT_EQ(ctrlKs, 1);
}

TEST(EventMap, KeyTextsSplitAtUnderscores) {
    struct Case {
        const char *Keys;
        std::vector<std::string> Printed; // the keys of the chord, as printed
    };
    const Case cases[] = {
        {"C+O_C+A", {"C+O", "C+A"}},
        {"C+_", {"C+_"}},
        {"_", {"_"}},
        {"C+__X", {"C+_", "X"}},
        {"C+O_C+__A+F1", {"C+O", "C+_", "A+F1"}},
        {"A+1_2_3", {"A+1", "2", "3"}},
        {"C+X__", {"C+X", ""}},
    };
    for (const Case &c : cases) {
        EEventMap map("SPLIT", nullptr);
        SetKey(&map, c.Keys);
        std::vector<std::string> printed;
        for (EKeyMap *m = map.KeyMap.get(); m && m->fKeys; m = m->fKeys->fKeyMap.get())
            printed.push_back(GetKeyName(m->fKeys->fKey));
        EXPECT_EQ(printed, c.Printed) << c.Keys;
    }
}

// A chord of very many keys nests a key map for each: they are all freed without nesting a
// destructor for each level.
TEST(EventMap, AChordOfManyKeysIsFreed) {
    std::string chord = "a";
    for (int i = 1; i < 200000; i++)
        chord += "_a";
    auto map = std::make_unique<EEventMap>("T", nullptr);
    Bind(*map, chord.c_str(), 7);
    Bind(*map, "a_b", 8);
    EXPECT_EQ(BoundCmd(LookupChord(map.get(), {'a', 'b'})), 8);
    map.reset();
}

TEST(EventMap, MenusComeFromTheNearestMapNamingOne) {
    EEventMap model("MODEL", nullptr);
    EEventMap list("LIST", nullptr);
    EEventMap buffers("BUFFERS", &list);
    EEventMap plain("PLAIN", &model);
    plain.SetMenu(0, "Main");
    plain.SetMenu(1, "Local");
    EEventMap mlist("MLIST", &model);
    EEventMap directory("DIRECTORY", &mlist);
    directory.SetMenu(0, "DirMain");
    directory.SetMenu(2, "Ignored");
    EEventMap messages("MESSAGES", &mlist);
    messages.SetMenu(0, "Msg");
    messages.SetMenu(0, "MsgMain");

    EXPECT_STREQ(directory.GetMenu(0), "DirMain");
    EXPECT_EQ(directory.GetMenu(1), nullptr);
    EXPECT_EQ(buffers.GetMenu(0), nullptr);
    EXPECT_STREQ(plain.GetMenu(1), "Local");
    EXPECT_STREQ(messages.GetMenu(0), "MsgMain");
    EEventMap child("CHILD", &plain);
    EXPECT_STREQ(child.GetMenu(0), "Main");
    for (int bad : {-1, 2, 3})
        EXPECT_EQ(directory.GetMenu(bad), nullptr) << bad;
}

TEST(EventMap, LookupByExactName) {
    EEventMap list("LIST", nullptr);
    {
        EEventMap plain("PLAIN", nullptr);
        EXPECT_EQ(LookupEventMap("PLAIN"), &plain);
        EXPECT_EQ(LookupEventMap("LIST"), &list);
        EXPECT_EQ(LookupEventMap("plain"), nullptr);
        EXPECT_EQ(LookupEventMap("PLAI"), nullptr);
    }
    EXPECT_EQ(LookupEventMap("PLAIN"), nullptr) << "a map leaves the list with its end";
    EXPECT_EQ(LookupEventMap("LIST"), &list);
}

TEST(Abbrev, FoundExactlyInTheMapOrItsParents) {
    EEventMap model("MODEL", nullptr);
    model.AddAbbrev(std::make_unique<EAbbrev>("teh", "the"));
    model.AddAbbrev(std::make_unique<EAbbrev>("wib", 7));
    EEventMap plain("PLAIN", &model);
    plain.AddAbbrev(std::make_unique<EAbbrev>("wib", "the editor"));
    plain.AddAbbrev(std::make_unique<EAbbrev>("adn", "and"));
    plain.AddAbbrev(std::make_unique<EAbbrev>("adn", "AND"));

    // What an abbreviation does, as text: its replacement, or the macro it runs.
    auto expansion = [](EAbbrev *a) -> std::string {
        if (!a) return "(none)";
        return a->Replace ? "text " + *a->Replace : "macro " + std::to_string(a->Cmd);
    };
    EXPECT_EQ(expansion(FindAbbrev(&plain, "teh")), "text the") << "from the parent";
    EXPECT_EQ(expansion(FindAbbrev(&plain, "wib")), "text the editor");
    EXPECT_EQ(expansion(FindAbbrev(&model, "wib")), "macro 7");
    EXPECT_EQ(expansion(FindAbbrev(&plain, "adn")), "text AND") << "the newest one wins";
    for (const char *absent : {"Teh", "TEH", "te", "tehx", "", "adn "})
        EXPECT_EQ(FindAbbrev(&plain, absent), nullptr) << '"' << absent << '"';
    EXPECT_EQ(FindAbbrev(&model, "adn"), nullptr) << "a parent does not see its child's";
}

TEST(Abbrev, HashTakesCharactersAsSignedBytes) {
    struct Case {
        const char *Text;
        unsigned Bucket;
        unsigned Full; // modulo 0xFFFFFFFF, which keeps every bit of the hash
    };
    const Case cases[] = {
        {"", 1, 1},
        {"a", 9, 105},
        {"abc", 1, 8657},
        {"ifdef", 10, 580362},
        // \xE9 is -23 as a signed byte; as an unsigned one this would land in bucket 2.
        {"\xC3\xA9t\xC3\xA9", 7, 3010650023u},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HashString(c.Text, 16), c.Bucket) << '"' << c.Text << '"';
        EXPECT_EQ(HashString(c.Text, 0xFFFFFFFFu), c.Full) << '"' << c.Text << '"';
    }
}
