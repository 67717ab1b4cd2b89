#include "config/c_globals.h"

int InitialWidth = -1;
int InitialHeight = -1;
int SysClipboard = 0;
int FilePromptSelect = 0;
int CloseToDirectory = 1;
int UseDialogs = 1;

char CompileCommand[kCompileCommandSize] = "make";
