#include "zore/z_diag.h"

void Diagnostics::Error(int line, int column, const std::string &text) {
    Errors++;
    Add(line, column, "error", text);
}

void Diagnostics::Warning(int line, int column, const std::string &text) {
    Add(line, column, "warning", text);
}

void Diagnostics::Add(int line, int column, const char *kind, const std::string &text) {
    Lines.push_back(FileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + kind +
                    ": " + text);
}
