#pragma once

#include <string>

// The configuration source path of the last compiled configuration read; empty for the built-in one.
extern std::string ConfigSourcePath;

// Reads a compiled configuration file: 0, or -1 when it cannot be read.
int LoadConfigFile(const char *path);
// Reads the configuration built into the program: 0.
int LoadBuiltinConfig();
