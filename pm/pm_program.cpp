// Programs the user runs from wibpm: each in a terminal window of its own (platform's launcher);
// the editor goes on at once. A command that shows nothing runs without one and is waited for on
// the editor thread, which holds no lock of the window thread's meanwhile, so the windows are
// still drawn.

#include <string>

#include "platform/shell_run.h"
#include "platform/terminal_launch.h"
#include "views/e_view.h"
#include "views/gui.h"

int GUI::RunProgram(int, const char *command) {
    std::string error;
    if (StartInTerminal(command ? command : "", error) == 0) return 0;
    if (ActiveView) ActiveView->Msg(3, "%s", error.c_str());
    return -1;
}

int GUI::RunAndWait(const char *command) {
    return RunHiddenShellCommand(command);
}
