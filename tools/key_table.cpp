// Writes the key bindings of a compiled configuration as the Markdown tables of
// docs/configuration.md, so that the documented keys are read from what the programs load.
//
//   key_table CNF             prints the tables
//   key_table CNF DOC         exits 1 when DOC's tables differ from CNF's
//   key_table --update CNF DOC  rewrites DOC's tables
//
// The tables stand in DOC between the two marker lines below.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "config/c_bind.h"
#include "config/c_commands.h"
#include "config/c_config.h"
#include "config/c_macro.h"

namespace {

const char kBegin[] = "<!-- The tables below are written by tools/key_table; do not edit them. -->\n";
const char kEnd[] = "<!-- End of the written tables. -->\n";

bool ReadFile(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A table cell: "|" would end it.
std::string Cell(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// The items of a macro in the source language's words: commands, their arguments and "+".
std::string MacroText(int macro) {
    std::string out;
    for (const MacroItem &item : Macros[macro].Items) {
        if (!out.empty()) out += ' ';
        switch (item.type) {
        case MacroItemType::Command:
            if (item.ignoreFailure) out += '?';
            out += CommandName(item.value);
            if (item.repeat > 1) out += "*" + std::to_string(item.repeat);
            break;
        case MacroItemType::Number: out += std::to_string(item.value); break;
        case MacroItemType::String: out += "\"" + item.text + "\""; break;
        case MacroItemType::Variable: out += "$" + std::to_string(item.value); break;
        case MacroItemType::Concat: out += '+'; break;
        }
    }
    return out;
}

// One row per key in the order the configuration bound them (a key map lists the newest first);
// a chord's keys are joined with "_" as the configuration writes them.
void KeyRows(const EKeyMap *map, const std::string &prefix, std::string &out) {
    std::vector<const EKey *> keys;
    for (const EKey *k = map ? map->fKeys.get() : nullptr; k; k = k->next.get())
        keys.insert(keys.begin(), k);
    for (const EKey *k : keys) {
        std::string name = prefix + GetKeyName(k->fKey);
        if (k->fKeyMap)
            KeyRows(k->fKeyMap.get(), name + "_", out);
        else if (IsMacroIndex(k->Cmd))
            out += "| `" + Cell(name) + "` | " + Cell(MacroText(k->Cmd)) + " |\n";
    }
}

std::string Tables() {
    std::vector<const EEventMap *> maps;
    for (const EEventMap *m = EventMaps; m; m = m->next)
        maps.insert(maps.begin(), m);
    std::string out, empty;
    for (const EEventMap *m : maps) {
        std::string rows;
        KeyRows(m->KeyMap.get(), "", rows);
        if (rows.empty() && !m->Menu[0]) {
            empty += (empty.empty() ? "" : ", ") + m->Name;
            continue;
        }
        out += "\n#### " + m->Name + "\n\n";
        if (m->Parent) out += "Besides the keys of " + m->Parent->Name + ".";
        if (const char *menu = m->Menu[0] ? m->Menu[0]->c_str() : nullptr)
            out += std::string(m->Parent ? " " : "") + "Menu bar: " + menu + ".";
        if (m->Parent || m->Menu[0]) out += "\n\n";
        if (rows.empty())
            out += "No keys of its own.\n";
        else
            out += "| Key | Commands |\n|---|---|\n" + rows;
    }
    if (!empty.empty()) out += "\nThese maps have only the keys of the maps they are under: " + empty + ".\n";
    return out;
}

} // namespace

int main(int argc, char **argv) {
    bool update = argc > 1 && std::string(argv[1]) == "--update";
    int first = update ? 2 : 1;
    if (argc - first < 1 || argc - first > 2 || (update && argc - first != 2)) {
        std::fputs("usage: key_table [--update] CNF [DOC]\n", stderr);
        return 2;
    }
    std::string image;
    if (!ReadFile(argv[first], image)) {
        std::fprintf(stderr, "key_table: cannot read %s\n", argv[first]);
        return 2;
    }
    ConfigObjects owner;
    ConfigResult r =
        ReadConfigImage(reinterpret_cast<const unsigned char *>(image.data()), image.size(), true, owner);
    if (r.Status != ConfigStatus::Ok) {
        std::fprintf(stderr, "key_table: %s is no good configuration (offset %ld)\n", argv[first], r.Offset);
        return 2;
    }
    std::string tables = Tables();
    if (argc - first == 1) {
        std::fputs(tables.c_str(), stdout);
        return 0;
    }
    const char *docPath = argv[first + 1];
    std::string doc;
    if (!ReadFile(docPath, doc)) {
        std::fprintf(stderr, "key_table: cannot read %s\n", docPath);
        return 2;
    }
    std::size_t begin = doc.find(kBegin), end = doc.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        std::fprintf(stderr, "key_table: %s has no marker lines for the tables\n", docPath);
        return 2;
    }
    begin += sizeof kBegin - 1;
    std::string wanted = tables + "\n";
    if (doc.compare(begin, end - begin, wanted) == 0) return 0;
    if (!update) {
        std::fprintf(stderr,
                     "key_table: the key tables of %s differ from %s; write them again with\n"
                     "    key_table --update %s %s\n",
                     docPath, argv[first], argv[first], docPath);
        return 1;
    }
    doc.replace(begin, end - begin, wanted);
    std::string temp = std::string(docPath) + ".tmp";
    std::ofstream(temp, std::ios::binary) << doc;
    if (std::rename(temp.c_str(), docPath) != 0) {
        std::fprintf(stderr, "key_table: cannot write %s\n", docPath);
        return 2;
    }
    return 0;
}
