#pragma once

#include <string>
#include <string_view>
#include <vector>

// Compiles a configuration source into the compiled format. fileName names the source in messages
// and is where files it includes are looked for; sourcePath is the path the image records for
// ConfigRecompile. True with the image in out; false with at least one error in messages
// (warnings may come either way).
bool CompileConfig(std::string_view source, const std::string &fileName, const std::string &sourcePath,
                   std::vector<unsigned char> &out, std::vector<std::string> &messages);

// A source file's text: true when it is a regular file and was read whole.
bool ReadSourceFile(const std::string &path, std::string &text);
