/*
 * Keeps the file names that source places index and builds each message as file:line:column: kind:
 * text; only Error raises the error count.
 */
#include "zore/z_diag.h"

int Diagnostics::AddFile(std::string name) {
    Files.push_back(std::move(name));
    return int(Files.size()) - 1;
}

void Diagnostics::Error(const SourcePlace &at, const std::string &text) {
    Errors++;
    Add(at, "error", text);
}

void Diagnostics::Warning(const SourcePlace &at, const std::string &text) {
    Add(at, "warning", text);
}

void Diagnostics::Add(const SourcePlace &at, const char *kind, const std::string &text) {
    Lines.push_back(Files[at.File] + ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": " +
                    kind + ": " + text);
}
