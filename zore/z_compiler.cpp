#include "zore/z_compiler.h"

#include "zore/z_parser.h"

bool CompileConfig(std::string_view source, const std::string &fileName, const std::string &sourcePath,
                   std::vector<unsigned char> &out, std::vector<std::string> &messages) {
    Diagnostics diag(fileName);
    std::vector<Token> tokens;
    bool ok = Tokenize(source, diag, tokens);
    if (ok) {
        Parser parser(tokens, diag);
        ok = parser.Run(sourcePath) && diag.ErrorCount() == 0;
        if (ok) out = parser.Image().Bytes();
    }
    messages = diag.Messages();
    return ok;
}
