#include "editor/e_print.h"

char PrintDevice[kPrintDeviceSize] = "|lpr";
