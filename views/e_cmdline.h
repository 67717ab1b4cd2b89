#pragma once

// Prints the usage text on the standard output.
void Usage();

// 1 when the arguments ask for the usage text: "--help" exactly, or an argument starting with "-?"
// or "-h", met before "--" or "-+" ends the options.
int CmdLineAsksUsage(int argc, char **argv);

class EModel;

// The directory of a model with a trailing "/": its path text, else the current directory; 0 only
// when the current directory cannot be had.
int ModelDirectory(EModel *m, char *buf, int size);

class EView;
struct MacroCursor;

constexpr int kConfigFileSize = 260;
// The configuration file in use; empty for the built-in configuration.
extern char ConfigFile[kConfigFileSize];

// The command ShowHelp (word none) and the worker of ShowHelpWord; 1 when the help program ran.
int ShowHelp(EView *view, MacroCursor &cursor, const char *word);
