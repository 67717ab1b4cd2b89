#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "config/c_bind.h"
#include "config/c_color.h"
#include "config/c_commands.h"
#include "config/c_config.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "config/g_menu.h"
#include "highlight/c_hilit.h"
#include "views/gui.h"
#include "views/o_messages.h"
#include "zore/z_compiler.h"

// The global settings a configuration may change, put back when the snapshot goes.
class GlobalSettingsSnapshot {
  public:
    GlobalSettingsSnapshot()
        : Texts{DefaultModeName, PrintDevice, CompileCommand, WindowFont, HelpCommand},
          Ignore(std::move(CompletionIgnore)) {
        for (int *n : Numbers())
            Values.push_back(*n);
    }
    ~GlobalSettingsSnapshot() {
        std::vector<int *> numbers = Numbers();
        for (std::size_t i = 0; i < numbers.size(); i++)
            *numbers[i] = Values[i];
        DefaultModeName = Texts[0];
        PrintDevice = Texts[1];
        CompileCommand = Texts[2];
        WindowFont = Texts[3];
        HelpCommand = Texts[4];
        CompletionIgnore = std::move(Ignore);
    }

  private:
    static std::vector<int *> Numbers() {
        std::vector<int *> n = {
            &InitialWidth,     &InitialHeight,   &CursorInsertStart,     &CursorInsertEnd,
            &CursorOverStart,  &CursorOverEnd,   &SysClipboard,          &FilePromptSelect,
            &CloseToDirectory, &HistoryEnabled,  &DesktopLoad,           &DesktopAutoSave,
            &KeepMessages,     &ScrollBorderX,   &ScrollBorderY,         &ScrollJumpX,
            &ScrollJumpY,      &UseDialogs,      &AltFunctionKeysToView, &AsciiDrawChars,
            &ScrollPastEnd,    &DesktopLocation, &ShowVScroll,           &ShowHScroll,
            &ShowMenuBar,      &ToolBarMode,     &RexxIndentParams[0],   &RexxIndentParams[1]};
        for (int &p : CIndentParams)
            n.push_back(&p);
        return n;
    }
    std::vector<int> Values;
    std::string Texts[5];
    RegexPtr Ignore;
};

// Gives each test empty configuration tables (macros, menus, event maps, modes, colorizers, error
// expressions), the default interface colours and its own global settings, and puts the
// program's own back afterwards. What the test's
// reads build is owned by Objects and freed at the end.
class ConfigTest : public ::testing::Test {
  protected:
    ConfigTest() { Save(); }
    ~ConfigTest() override {
        Objects.reset();
        Restore();
    }

    // Empties the tables again and frees what earlier reads of the test built.
    void Reset() {
        Objects.reset();
        Macros.clear();
        Menus.clear();
        EventMaps = nullptr;
        Modes = nullptr;
        Colorizers = nullptr;
        std::memcpy(UIColors, SavedColors, sizeof UIColors);
        ClearErrorRegexps();
        Objects = std::make_unique<ConfigObjects>();
    }

    ConfigResult Read(const std::vector<unsigned char> &image, bool checkHeader = true) {
        return ReadConfigImage(image.data(), image.size(), checkHeader, *Objects);
    }

    // The image of a source in the configuration language; the test fails when it does not compile.
    std::vector<unsigned char> Compile(const std::string &source, const std::string &path = "test.zore") {
        std::vector<unsigned char> image;
        std::vector<std::string> messages;
        bool ok = CompileConfig(source, "test.zore", path, image, messages);
        std::string all;
        for (const std::string &m : messages)
            all += m + "\n";
        EXPECT_TRUE(ok) << all;
        return image;
    }

    std::unique_ptr<ConfigObjects> Objects;

  private:
    void Save() {
        SavedMacros.swap(Macros);
        SavedMenus.swap(Menus);
        SavedEventMaps = EventMaps;
        SavedModes = Modes;
        SavedColorizers = Colorizers;
        SavedSourcePath = ConfigSourcePath;
        std::memcpy(SavedColors, UIColors, sizeof UIColors);
        EventMaps = nullptr;
        Modes = nullptr;
        Colorizers = nullptr;
        for (int i = 0; i < kMaxErrorRegexps; i++)
            SavedErrorRegexps[i] = std::move(ErrorRegexps[i]);
        SavedErrorRegexpCount = ErrorRegexpCount;
        ClearErrorRegexps();
        Objects = std::make_unique<ConfigObjects>();
    }

    static void ClearErrorRegexps() {
        for (CRegexp &e : ErrorRegexps)
            e = CRegexp();
        ErrorRegexpCount = 0;
    }

    void Restore() {
        SavedMacros.swap(Macros);
        SavedMenus.swap(Menus);
        EventMaps = SavedEventMaps;
        Modes = SavedModes;
        Colorizers = SavedColorizers;
        ConfigSourcePath = SavedSourcePath;
        std::memcpy(UIColors, SavedColors, sizeof UIColors);
        for (int i = 0; i < kMaxErrorRegexps; i++)
            ErrorRegexps[i] = std::move(SavedErrorRegexps[i]);
        ErrorRegexpCount = SavedErrorRegexpCount;
    }

    GlobalSettingsSnapshot SavedSettings;
    std::deque<Macro> SavedMacros;
    std::vector<MenuEntry> SavedMenus;
    EEventMap *SavedEventMaps = nullptr;
    EMode *SavedModes = nullptr;
    EColorize *SavedColorizers = nullptr;
    std::string SavedSourcePath;
    UIColorEntry SavedColors[int(UiColor::Count)];
    CRegexp SavedErrorRegexps[kMaxErrorRegexps];
    int SavedErrorRegexpCount = 0;
};

// Counts the bindings of a key map and the maps under its prefix keys.
inline int CountBindings(const EKeyMap *map) {
    int n = 0;
    for (const EKey *k = map ? map->fKeys.get() : nullptr; k; k = k->next.get()) {
        if (k->Cmd >= 0) n++;
        n += CountBindings(k->fKeyMap.get());
    }
    return n;
}

// The commands of a macro by name, with their arguments, as the listing of a menu shows them.
inline std::string Commands(int macro) {
    std::string out;
    for (const MacroItem &item : Macros[macro].Items) {
        if (!out.empty()) out += " ";
        if (item.type == MacroItemType::Command)
            out += CommandName(item.value);
        else if (item.type == MacroItemType::String)
            out += "\"" + item.text + "\"";
        else if (item.type == MacroItemType::Number)
            out += std::to_string(item.value);
    }
    return out;
}

// The key that a key code reaches in a key map of a chord and the same level of the parents.
inline const EKey *Lookup(const EKeyMap *map, TKeyCode code) {
    for (; map; map = map->fParent)
        if (const EKey *k = map->FindKey(code)) return k;
    return nullptr;
}

// The key that a key code reaches in an event map and its parents, as the dispatcher looks it up.
inline const EKey *Lookup(const char *eventMap, TKeyCode code) {
    for (const EEventMap *m = LookupEventMap(eventMap); m; m = m->Parent)
        if (const EKey *k = m->KeyMap ? m->KeyMap->FindKey(code) : nullptr) return k;
    return nullptr;
}
