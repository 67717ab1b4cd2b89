// The least of the configuration reader: no compiled configuration is read yet, so both entries
// give the one mode every file needs, "PLAIN" with the default settings.
#include "config/c_config.h"

#include <unistd.h>

#include "config/c_mode.h"

std::string ConfigSourcePath;

namespace {

void EnsurePlainMode() {
    if (LookupMode("PLAIN")) return;
    auto *mode = new EMode(nullptr, nullptr, "PLAIN"); // modes live for the whole run
    mode->next = Modes;
    Modes = mode;
}

} // namespace

int LoadConfigFile(const char *path) {
    if (!path || access(path, R_OK) != 0) return -1;
    EnsurePlainMode();
    return 0;
}

int LoadBuiltinConfig() {
    EnsurePlainMode();
    return 0;
}
