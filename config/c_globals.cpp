#include "config/c_globals.h"

int SysClipboard = 0;
int FilePromptSelect = 0;
int UseDialogs = 1;
int AsciiDrawChars = 0;
