#pragma once

#include <string>

// The configuration source path of the last compiled configuration read; empty for the built-in one.
extern std::string ConfigSourcePath;
