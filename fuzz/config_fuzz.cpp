// libFuzzer target for the reader of the compiled configuration. Input: an image, header
// included; the reader must refuse anything malformed without reading outside it, and what a good
// read builds must hold together.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWIB_FUZZ=ON -DWIB_TESTS=OFF
//   cmake --build build-fuzz --target config_fuzz && build-fuzz/config_fuzz -max_len=4096 CORPUS
// A corpus to start from: any image zore writes, such as build/builtin.cnf.

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_config.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "config/g_menu.h"
#include "highlight/c_hilit.h"
#include "highlight/h_machine.h"
#include "views/o_messages.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckKeys(const EKeyMap *map) {
    for (const EKey *k = map ? map->fKeys.get() : nullptr; k; k = k->next.get()) {
        Check(k->Cmd == -1 || IsMacroIndex(k->Cmd));
        CheckKeys(k->fKeyMap.get());
    }
}

void CheckTables() {
    Check(Modes != nullptr);
    for (const Macro &m : Macros)
        for (const MacroItem &item : m.Items)
            if (item.type == MacroItemType::Command && (item.value & kCommandMacroBit))
                Check(IsMacroIndex(item.value & ~kCommandMacroBit));
    for (const MenuEntry &menu : Menus)
        for (const MenuItem &item : menu.Items)
            Check(item.Cmd < 0 || IsMacroIndex(item.Cmd - kMenuMacroBase));
    for (const EEventMap *e = EventMaps; e; e = e->next)
        CheckKeys(e->KeyMap.get());
    for (const EColorize *c = Colorizers; c; c = c->next) {
        if (!c->hm) continue;
        int states = c->hm->stateCount();
        for (const HTrans &t : c->hm->trans)
            Check(t.nextState >= 0 && t.nextState < states && t.color >= 0 && t.color < hc::Count);
        for (const HState &s : c->hm->state)
            for (int next : {s.nextKwdMatchedState, s.nextKwdNotMatchedState, s.nextKwdNoCharState})
                Check(next >= -1 && next < states);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    {
        ConfigObjects objects;
        ConfigResult r = ReadConfigImage(data, size, true, objects);
        Check(r.Status != ConfigStatus::Malformed || (r.Offset >= 0 && std::size_t(r.Offset) <= size));
        if (r.Status == ConfigStatus::Ok) CheckTables();
        // What the read built goes before the next input: the lists first, then the objects.
        Modes = nullptr;
    }
    Macros.clear();
    Menus.clear();
    for (CRegexp &e : ErrorRegexps)
        e = CRegexp();
    ErrorRegexpCount = 0;
    return 0;
}
