#include "config/c_config.h"

std::string ConfigSourcePath;
