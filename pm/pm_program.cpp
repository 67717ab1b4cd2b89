// Programs the user runs from wibpm: each in a terminal window of its own (platform's launcher);
// the editor goes on at once.

#include <string>

#include "platform/terminal_launch.h"
#include "views/e_view.h"
#include "views/gui.h"

int GUI::RunProgram(int, const char *command) {
    std::string error;
    if (StartInTerminal(command ? command : "", error) == 0) return 0;
    if (ActiveView) ActiveView->Msg(3, "%s", error.c_str());
    return -1;
}
