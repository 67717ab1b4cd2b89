#pragma once

class EMode;

// The mode for a file, by its name, its first line or the default mode; null only when no mode
// exists at all.
EMode *FindModeForFile(const char *fileName);
