#pragma once

#include <string>
#include <string_view>

// The names the source language gives to the numbers of the compiled format: settings, colour
// slots, view variables, commands, highlighters, transition flags and state options.

enum class SettingScope { Global, Mode, EventMap, Colorizer };

struct SettingName {
    const char *Name; // none for an id that is accepted but has no name (a reserved setting)
    int NumberId;     // the id when the value is a number, else -1
    int TextId;       // the id when the value is a text, else -1
    int Capacity;     // the bytes a text setting holds with its NUL; 0 for no limit
    bool Pattern;     // the text is a regular expression
};

// The setting of that exact name in the scope, or none.
const SettingName *FindSetting(SettingScope scope, std::string_view name);
// The setting with that number (text or number id) in the scope, or none.
const SettingName *FindSettingById(SettingScope scope, int id, bool text);
// Every named setting of a scope, for a message: "AutoIndent, Insert, ...".
std::string SettingNames(SettingScope scope);

// A colorizer's colour slot by name ("Comment") or -1.
int ColorSlotByName(std::string_view name);
// A view variable by name ("FileName") or -1.
int VariableByName(std::string_view name);
// A built-in command's id by its exact name, or -1.
int CommandByName(std::string_view name);
bool IsHighlighterName(std::string_view name);
bool IsIndenterName(std::string_view name);
std::string HighlighterNames();
std::string IndenterNames();
// A transition flag word ("linestart") or 0.
int TransFlagByName(std::string_view name);
// A state option word ("nocase") or 0.
int StateOptionByName(std::string_view name);
