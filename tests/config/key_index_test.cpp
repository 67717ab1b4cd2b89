// The key lookup finds a key among the bindings of its character; the walk over the whole list,
// the first binding that KeyMatch accepts, is what it must agree with everywhere.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "config/c_builtin.h"
#include "config/c_keys.h"
#include "config_fixture.h"

namespace {

const EKey *Walk(const EKeyMap &map, TKeyCode code) {
    for (const EKey *k = map.fKeys.get(); k; k = k->next.get())
        if (KeyMatch(code, k->fKey.Mask, k->fKey.Key)) return k;
    return nullptr;
}

void CollectMaps(const EKeyMap *map, std::vector<const EKeyMap *> &maps) {
    if (!map) return;
    maps.push_back(map);
    for (const EKey *k = map->fKeys.get(); k; k = k->next.get())
        CollectMaps(k->fKeyMap.get(), maps);
}

// The codes a front end may deliver near each bound key: every mix of the modifiers, the other
// letter case and the control character of a letter; then random codes.
std::set<TKeyCode> CodesNear(const std::vector<const EKeyMap *> &maps, std::mt19937 &random) {
    const TKeyCode mods[] = {KeyModAlt, KeyModCtrl, KeyModShift, KeyModGray, KeyNoScanCode};
    std::set<TKeyCode> codes;
    for (const EKeyMap *map : maps)
        for (const EKey *k = map->fKeys.get(); k; k = k->next.get()) {
            const TKeyCode ch = k->fKey.Key & 0xFFFF, special = k->fKey.Key & KeySpecial;
            std::vector<TKeyCode> chars = {ch};
            if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') chars.insert(chars.end(), {ch ^ 0x20, ch & 0x1F});
            for (TKeyCode c : chars)
                for (unsigned set = 0; set < 32; set++) {
                    TKeyCode code = c | special;
                    for (unsigned b = 0; b < 5; b++)
                        if (set & (1u << b)) code |= mods[b];
                    codes.insert(code);
                }
        }
    for (int i = 0; i < 20000; i++) {
        const TKeyCode r = random(), mods = TKeyCode(random()) & 0x0FFF0000;
        codes.insert(mods | ((i % 4 == 0) ? r & 0xFFFF : (i % 4 == 1) ? r & 0x4FF : r & 0xFF));
    }
    return codes;
}

std::string Hex(TKeyCode code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", code);
    return text;
}

std::string Found(const EKey *k) {
    return k ? GetKeyName(k->fKey) + " (macro " + std::to_string(k->Cmd) + ")" : "none";
}

class KeyIndex : public ConfigTest {
  protected:
    // Every key map of every event map against the walk, for the codes near their keys.
    void ExpectTheWalksAnswers(const char *what) {
        std::vector<const EKeyMap *> maps;
        for (const EEventMap *m = EventMaps; m; m = m->next)
            CollectMaps(m->KeyMap.get(), maps);
        ASSERT_FALSE(maps.empty()) << what;
        std::mt19937 random(24);
        const std::set<TKeyCode> codes = CodesNear(maps, random);
        int failures = 0;
        for (const EKeyMap *map : maps)
            for (TKeyCode code : codes) {
                const EKey *want = Walk(*map, code), *got = map->FindKey(code);
                if (want == got) continue;
                ADD_FAILURE() << what << ": code " << Hex(code) << " found " << Found(got) << ", the walk "
                              << Found(want);
                if (++failures == 10) return;
            }
    }
};

TEST_F(KeyIndex, AgreesWithTheWalkOverTheShippedConfigurations) {
    ASSERT_EQ(Read({BuiltinConfigImage, BuiltinConfigImage + BuiltinConfigSize}, false).Status,
              ConfigStatus::Ok);
    ExpectTheWalksAnswers("built-in");

    Reset();
    std::ifstream in(WIB_DEFAULT_CONFIG, std::ios::binary);
    std::vector<unsigned char> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(Read(image).Status, ConfigStatus::Ok) << WIB_DEFAULT_CONFIG;
    ExpectTheWalksAnswers("wib.zore");
}

// Keys bound one by one with lookups in between, the way the configuration reader alternates them:
// the same characters with different modifiers and masks, bound again and again.
TEST(KeyIndexGrowth, AgreesWithTheWalkAfterEveryBinding) {
    std::mt19937 random(7);
    const char *keys[] = {"a", "A", "x", "Space", "F1", "Left", "Tab", "_", "1", "\xe9"};
    const char *mods[] = {"", "C+", "A+", "S+", "C-", "S-", "A-", "G+", "X-", "C+S-", "A+C+", "S+C-"};
    EEventMap map("GROW", nullptr);
    std::vector<TKeyCode> probes;
    for (const char *k : keys) {
        TKeyCode code = ParseKey(k).Key;
        for (TKeyCode m : {0u, KeyModCtrl, KeyModAlt, KeyModShift, KeyModCtrl | KeyModShift, KeyModGray})
            probes.push_back(code | m);
    }
    for (int i = 0; i < 300; i++) {
        std::string text = std::string(mods[random() % std::size(mods)]) + keys[random() % std::size(keys)];
        SetKey(&map, text)->Cmd = i;
        for (TKeyCode code : probes) {
            const EKey *want = Walk(*map.KeyMap, code), *got = map.KeyMap->FindKey(code);
            ASSERT_EQ(got, want) << "after binding " << i << " (" << text << "), code " << Hex(code)
                                 << ": found " << Found(got) << ", the walk " << Found(want);
        }
    }
}

} // namespace
