#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class EModel;
class EView;
struct MacroCursor;

// The command line, the configuration search and the places the editor keeps its files.

extern std::string ConfigFile;  // the configuration file: "-C" or the search
extern std::string DesktopFile; // the desktop file; empty = none
extern std::string HistoryFile; // the history file: "-H", else in the state directory

// Prints the usage text on the standard output.
void Usage();

// Both passes over the options around the loading of the configuration: the first reads the usage
// and configuration options, the second the desktop and history options. 0 when the usage text was
// shown, else 1. A configuration that cannot be loaded ends the program.
int CmdLoadConfiguration(int &argc, char **argv);

// The passes one by one. The first reads the usage and configuration options: 0 when the usage
// text was shown.
struct ConfigChoice {
    bool Builtin = false; // "-!", "-c" or "-C" alone
    bool Named = false;   // "-C" or "-c" with a file name, now in ConfigFile
};
int ScanConfigOptions(int argc, char **argv, ConfigChoice &choice);
// The configuration search and the loading: the built-in configuration when it was asked for or
// no file was named and none was found.
void LoadConfiguration(const char *programPath, const ConfigChoice &choice);
// The second pass: the desktop and history options.
void ScanDesktopOptions(int argc, char **argv);

// The full path of the running program, or argv0 when it cannot be had; the text lives for the run.
char *GetProgramPath(char *argv0);
// The index of the extension's "." in path (the last "." after the last "/"), else its length.
std::size_t FindExtension(std::string_view path);
// When file is empty: the first of ConfigSearchPlaces that exists, else the program's path with
// ".cnf" for its extension.
void FindConfigFile(const char *programPath, std::string &file);
// Where a configuration is looked for, in order: the user's own ($XDG_CONFIG_HOME/wib/wib.cnf,
// XDG_CONFIG_HOME defaulting to $HOME/.config), each of $XDG_CONFIG_DIRS (default /etc/xdg) with
// wib/wib.cnf, and for a program in <prefix>/bin, <prefix>/share/wib/wib.cnf.
std::vector<std::string> ConfigSearchPlaces(const std::string &programPath);
// The folders of the editor's own state, in the order they are tried, each with a trailing "/":
// $XDG_STATE_HOME/wib/ when that is absolute, then $HOME/.local/state/wib/, HOME from the password
// entry when it is unset, empty or relative. Never the program's folder: none at all without a home.
std::vector<std::string> StateFolders();
// Where the history, desktop and window-position files live by default: the first state folder,
// "" when there is none (nothing is then kept).
std::string StateDirectory();

// The directory of a model with a trailing "/": its path text, else the current directory; 0 only
// when the current directory cannot be had.
int ModelDirectory(EModel *m, std::string &out);
// The same into buf, cut to size - 1 characters.
int ModelDirectory(EModel *m, char *buf, int size);
// Makes the model's directory the current one; 1, or 0 on failure.
int ChangeToModelDirectory(EModel *m);

// The command ShowHelp (word none) and the worker of ShowHelpWord: the help command runs with the
// help file and the keyword as arguments that can be neither options nor shell syntax. 1 when it
// ran, else 0.
int ShowHelp(EView *view, MacroCursor &cursor, const char *word);

// text as one word for /bin/sh: in single quotes, each quote written as '\''.
std::string ShellQuote(std::string_view text);
