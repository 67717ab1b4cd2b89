#include "config/c_globals.h"
#include "views/e_cmdline.h"
#include "views/e_signals.h"
#include "views/egui.h"

int main(int argc, char **argv) {
    IgnoreWriteSignals();
    argv[0] = GetProgramPath(argv[0]);
    if (!CmdLoadConfiguration(argc, argv)) return 1;
    // The application object brings the front end up and becomes gui.
    new EGUI(argc, argv, InitialWidth, InitialHeight);
    if (!gui) FatalError(1, "Failed to initialize display\n");
    gui->Run();
    delete gui;
    gui = nullptr;
    return 0;
}
