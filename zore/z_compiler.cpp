/*
 * Reads source files and runs a compilation: tokens first (includes loaded by ReadSourceFile),
 * then the parser, whose image is kept only when no error was reported.
 */
#include "zore/z_compiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "zore/z_parser.h"

bool ReadSourceFile(const std::string &path, std::string &text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

bool CompileConfig(std::string_view source, const std::string &fileName, const std::string &sourcePath,
                   std::vector<unsigned char> &out, std::vector<std::string> &messages) {
    Diagnostics diag(fileName);
    std::vector<Token> tokens;
    bool ok = Tokenize(source, diag, ReadSourceFile, tokens);
    if (ok) {
        Parser parser(tokens, diag);
        // Run can succeed while value errors were only reported, so the error count decides as
        // well.
        ok = parser.Run(sourcePath) && diag.ErrorCount() == 0;
        if (ok) out = parser.Image().Bytes();
    }
    messages = diag.Messages();
    return ok;
}
