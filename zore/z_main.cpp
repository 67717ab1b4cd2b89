// zore: compiles a configuration source into the file the editor reads.
//   zore [-p PATH | --source-path=PATH] SOURCE OUTPUT
// The image records SOURCE's full path (or PATH) so that the editor can recompile it. OUTPUT is
// written only when the whole source compiled: to a temporary file beside it, then renamed.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "views/e_signals.h"
#include "zore/z_compiler.h"

namespace {

constexpr int kExitErrors = 1; // the source has errors
constexpr int kExitUsage = 2;  // wrong arguments, or a file that cannot be read or written

void Usage() {
    std::fputs("Usage: zore [-p PATH] SOURCE OUTPUT\n"
               "Compiles the configuration SOURCE into OUTPUT for the editor.\n"
               "  -p PATH, --source-path=PATH\n"
               "      the source path the editor keeps for recompiling (default: SOURCE's full path;\n"
               "      an empty PATH means the editor cannot recompile it)\n",
               stderr);
}

// Writes the bytes next to path under a unique name, then renames them over path.
bool WriteOutput(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        std::fprintf(stderr, "zore: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // The compiled file is read by everyone who may run the editor with it, like any config file.
    ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(name.data(), path.c_str()) == 0) return true;
    if (!ok) errno = savedErrno;
    std::fprintf(stderr, "zore: %s: %s\n", path.c_str(), std::strerror(errno));
    unlink(name.data());
    return false;
}

std::string FullPath(const std::string &path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

} // namespace

int main(int argc, char **argv) {
    IgnoreWriteSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> recordedPath;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); i++) {
        if (args[i] == "-h" || args[i] == "--help") {
            Usage();
            return 0;
        }
        if (args[i] == "-p" && i + 1 < args.size()) {
            recordedPath = args[++i];
        } else if (args[i].rfind("--source-path=", 0) == 0) {
            recordedPath = args[i].substr(std::strlen("--source-path="));
        } else if (args[i] == "--") {
            files.insert(files.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            std::fprintf(stderr, "zore: unknown option %s\n", args[i].c_str());
            Usage();
            return kExitUsage;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        Usage();
        return kExitUsage;
    }
    const std::string &source = files[0];
    const std::string &output = files[1];

    std::string text;
    if (!ReadSourceFile(source, text)) {
        std::fprintf(stderr, "zore: %s: cannot read the source\n", source.c_str());
        return kExitUsage;
    }
    std::vector<unsigned char> image;
    std::vector<std::string> messages;
    bool ok = CompileConfig(text, source, recordedPath ? *recordedPath : FullPath(source), image, messages);
    for (const std::string &m : messages)
        std::fprintf(stderr, "%s\n", m.c_str());
    if (!ok) {
        std::fprintf(stderr, "zore: %s not written\n", output.c_str());
        return kExitErrors;
    }
    return WriteOutput(output, image) ? 0 : kExitUsage;
}
