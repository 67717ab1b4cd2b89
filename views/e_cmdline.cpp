/*
 * Reads the command line in two passes around the loading of the configuration, searches the
 * places a configuration may be, and works out the folders for the editor's state, the directory
 * of a model and the launch of the help program. CmdLoadConfiguration runs them in order.
 * ScanConfigOptions fills ConfigFile from "-C" or "-c". LoadConfiguration then calls
 * FindConfigFile, which searches only while ConfigFile is still empty, so a named file must be set
 * before it runs. ScanDesktopOptions then sets DesktopFile, HistoryFile, DesktopLoad,
 * DesktopAutoSave and HistoryEnabled from "-D" and "-H".
 */
#include "views/e_cmdline.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/c_config.h"
#include "config/c_globals.h"
#include "config/c_macro.h"
#include "editor/e_model.h"
#include "views/e_view.h"
#include "views/ex_view.h"
#include "views/gui.h"
#include "views/gx_view.h"
#include "views/s_files.h"

std::string ConfigFile;
std::string DesktopFile;
std::string HistoryFile;

namespace {

// Any argument that begins with prefix matches, so "-help" counts as "-h" and "-Cfile" as "-C".
bool StartsWith(const char *arg, const char *prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// An environment variable that is set and not empty, else null.
const char *Env(const char *name) {
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The directory of the program, with a trailing "/".
std::string ProgramDirectory(const char *programPath) {
    std::string dir;
    DirectoryPart(programPath ? programPath : "", dir);
    return dir;
}

std::string JoinedPath(const std::string &dir, const char *name) {
    std::string out;
    JoinPath(out, dir, name);
    return out;
}

// An absolute folder with one trailing "/", or empty: a relative one would depend on the current
// folder, and the XDG rules say to ignore it.
std::string AbsoluteFolder(const char *path) {
    // For example "/home/u//" gives "/home/u/", "/" stays "/", and "rel/dir" or null gives "".
    if (!path || path[0] != '/') return "";
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p == "/" ? p : p + "/";
}

// HOME when it is absolute, else the home of the user's entry in the password database.
std::string HomeFolder() {
    if (std::string home = AbsoluteFolder(std::getenv("HOME")); !home.empty()) return home;
    passwd entry{}, *found = nullptr;
    // getpwuid_r writes the entry's strings into buf. Any nonzero return or a missing entry gives
    // "" with no retry.
    std::vector<char> buf(16384);
    if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found) return "";
    return AbsoluteFolder(found->pw_dir);
}

// Clears both flags and the name, so no desktop is loaded or saved.
void DesktopOff() {
    DesktopLoad = 0;
    DesktopAutoSave = 0;
    DesktopFile.clear();
}

} // namespace

void Usage() {
    std::fputs("Usage: wib [-?] [-h] [--help] [-CDHTmlrt] files...\n"
               "\n"
               "Options:\n"
               "  --                End of options, only files remain.\n"
               "  -+                Next option is file.\n"
               "  -? -h --help      Display usage.\n"
               "  -!                Ignore config file, use builtin defaults (also -c).\n"
               "  -C[<.cnf>]        Use specified configuration file (no arg=builtin).\n"
               "  -D[<.dsk>]        Load/Save desktop from <.dsk> file (no arg=disable desktop).\n"
               "  -H[<.his>]        Load/Save history from <.his> file (no arg=disable history).\n"
               "  -m[<mode>]        Override mode for remaining files (no arg=no override).\n"
               "  -l<line>[,<col>]  Go to line (and column) in next file.\n"
               "  -r                Open next file as read-only.\n"
               "  -T[<tagfile>]     Load tags file at startup.\n"
               "  -t<tag>           Locate specified tag.\n",
               stdout);
}

int ScanConfigOptions(int argc, char **argv, ConfigChoice &choice) {
    bool endOptions = false;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        // Arguments that are not options, and everything after "--" or "-+", are of no concern to
        // this pass.
        if (endOptions || a[0] != '-') continue;
        // Help is tested before anything else, so "-h" anywhere before the end marker stops the
        // scan and returns 0, even after other options.
        if (std::strcmp(a, "--help") == 0 || StartsWith(a, "-?") || StartsWith(a, "-h")) {
            Usage();
            return 0;
        }
        if (StartsWith(a, "--") || std::strcmp(a, "-+") == 0) {
            endOptions = true;
        } else if (StartsWith(a, "-!")) {
            choice.Builtin = true;
        } else if (StartsWith(a, "-c") || StartsWith(a, "-C")) {
            // "-Cmy.cnf" sets ConfigFile to "my.cnf" and clears Builtin. A later "-C" alone sets
            // Builtin again but leaves Named set, so the last of these options decides.
            if (a[2]) {
                ConfigFile = a + 2;
                choice.Named = true;
                choice.Builtin = false;
            } else {
                choice.Builtin = true;
            }
        }
    }
    return 1;
}

void LoadConfiguration(const char *programPath, const ConfigChoice &choice) {
    FindConfigFile(programPath, ConfigFile);
    // A configuration file that was only searched for and is not there leaves the built-in one.
    if (choice.Builtin || (!choice.Named && !FileExists(ConfigFile.c_str()))) {
        if (LoadBuiltinConfig() == -1) FatalError(1, "Error in internal configuration??? FATAL!");
    } else if (LoadConfigFile(ConfigFile.c_str()) == -1) {
        FatalError(1, "Failed to load configuration file '%s'.\nUse '-C' option.", ConfigFile.c_str());
    }
}

void ScanDesktopOptions(int argc, char **argv) {
    bool endOptions = false;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        // While DesktopLoad is 2, the first file argument turns the desktop off. A "-D" file
        // placed before it sets DesktopLoad to 1, so later files no longer do this.
        if (endOptions || a[0] != '-') {
            if (DesktopLoad == 2) DesktopOff();
        } else if (StartsWith(a, "--") || std::strcmp(a, "-+") == 0) {
            endOptions = true;
        } else if (StartsWith(a, "-D")) {
            std::string full;
            // A directory given to "-D" gets "wib.dsk" appended, so "-D/tmp" gives "<full path of
            // /tmp>/wib.dsk". Any other name is used as MakeFullPath leaves it.
            if (a[2] && MakeFullPath(a + 2, full) == 0 && IsDirectory(full.c_str())) {
                SetTrailingSeparator(full, 1);
                full += "wib.dsk";
            }
            DesktopFile = a[2] ? full : std::string();
            if (DesktopFile.empty())
                DesktopOff();
            else
                DesktopLoad = 1;
        } else if (StartsWith(a, "-H")) {
            // "-H" alone clears HistoryFile and disables the history. "-Hname" sets both the file
            // and the flag.
            HistoryFile = a + 2;
            HistoryEnabled = a[2] ? 1 : 0;
        }
    }
    // Without any file argument, the value 2 ends up as 1.
    if (DesktopLoad == 2) DesktopLoad = 1;
}

int CmdLoadConfiguration(int &argc, char **argv) {
    ConfigChoice choice;
    if (!ScanConfigOptions(argc, argv, choice)) return 0;
    LoadConfiguration(argv[0], choice);
    ScanDesktopOptions(argc, argv);
    return 1;
}

char *GetProgramPath(char *argv0) {
    static std::string path;
    std::vector<char> buf(4096);
    for (;;) {
        // readlink does not terminate its result. A result that fills the whole buffer may be cut
        // short, so the buffer doubles (4096, then 8192, and so on) and the call is repeated. The
        // path is static, so the returned pointer stays valid, and each call overwrites it.
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return argv0;
        if (std::size_t(n) < buf.size()) {
            path.assign(buf.data(), std::size_t(n));
            return path.data();
        }
        buf.resize(buf.size() * 2);
    }
}

std::size_t FindExtension(std::string_view path) {
    std::size_t sep = FindLastSeparator(path);
    std::size_t dot = path.rfind('.');
    // "/a.b/wib" has its dot at 2 before the separator at 4 and gives its length, 8.
    // "/usr/bin/wib.exe" gives the index of ".exe".
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return path.size();
    return dot;
}

void FindConfigFile(const char *programPath, std::string &file) {
    if (!file.empty()) return;
    std::string program = programPath ? programPath : "";
    for (const std::string &candidate : ConfigSearchPlaces(program)) {
        if (FileExists(candidate.c_str())) {
            file = candidate;
            return;
        }
    }
    // The fallback is used whether or not it exists: "/opt/bin/wib" gives "/opt/bin/wib.cnf", and
    // LoadConfiguration checks its existence.
    file = program.substr(0, FindExtension(program)) + ".cnf";
}

std::vector<std::string> ConfigSearchPlaces(const std::string &programPath) {
    std::vector<std::string> places;
    std::string user;
    if (const char *xdg = Env("XDG_CONFIG_HOME"))
        user = xdg;
    else if (const char *home = Env("HOME"))
        user = std::string(home) + "/.config";
    if (!user.empty()) places.push_back(JoinedPath(user, "wib/wib.cnf"));
    std::string dirs = Env("XDG_CONFIG_DIRS") ? Env("XDG_CONFIG_DIRS") : "/etc/xdg";
    // The bound uses <= so the last entry is read even when empty. Tracing "/etc/xdg::rel:/opt",
    // the loop adds /etc/xdg and /opt, skips the empty entry and "rel", and stops when at passes
    // the size.
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        // Relative entries are ignored, as the XDG rules ask: they would depend on the current directory.
        if (end > at && dirs[at] == '/')
            places.push_back(JoinedPath(dirs.substr(at, end - at), "wib/wib.cnf"));
        at = end + 1;
    }
    // An installed program, <prefix>/bin/wib, finds what was installed with it.
    std::string bin = ProgramDirectory(programPath.c_str());
    // Dropping the trailing "/" lets the last separator be the one before "bin". For example
    // "/usr/local/bin/" becomes "/usr/local/bin" with sep at 10, which gives
    // "/usr/local/share/wib/wib.cnf".
    SetTrailingSeparator(bin, 0);
    std::size_t sep = FindLastSeparator(bin);
    if (sep != std::string::npos && bin.substr(sep + 1) == "bin")
        places.push_back(bin.substr(0, sep + 1) + "share/wib/wib.cnf");
    return places;
}

std::vector<std::string> StateFolders() {
    std::vector<std::string> folders;
    if (std::string xdg = AbsoluteFolder(std::getenv("XDG_STATE_HOME")); !xdg.empty())
        folders.push_back(xdg + "wib/");
    if (std::string home = HomeFolder(); !home.empty()) {
        std::string state = home + ".local/state/wib/";
        // When XDG_STATE_HOME names the same folder as the home's default, it is listed only once.
        if (folders.empty() || folders[0] != state) folders.push_back(state);
    }
    return folders;
}

std::string StateDirectory() {
    std::vector<std::string> folders = StateFolders();
    return folders.empty() ? "" : folders[0];
}

int ModelDirectory(EModel *m, std::string &out) {
    out.clear();
    if (m) {
        std::vector<char> buf(8192);
        // A model whose PathText writes nothing leaves the text empty, and the current directory
        // is used instead.
        buf[0] = 0;
        m->PathText(buf.data(), int(buf.size()));
        out = buf.data();
    }
    // A nonzero result from MakeFullPath is a failure, and it is the only case that returns 0.
    if (out.empty() && MakeFullPath(".", out) != 0) return 0;
    SetTrailingSeparator(out, 1);
    return 1;
}

int ModelDirectory(EModel *m, char *buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    std::string dir;
    if (!ModelDirectory(m, dir)) return 0;
    // snprintf cuts the text to size - 1 characters and always terminates it.
    std::snprintf(buf, std::size_t(size), "%s", dir.c_str());
    return 1;
}

int ChangeToModelDirectory(EModel *m) {
    std::string dir;
    if (!ModelDirectory(m, dir)) return 0;
    return ChangeDirectory(dir) == 0 ? 1 : 0;
}

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // For example, "it's" becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

int ShowHelp(EView *view, MacroCursor &cursor, const char *word) {
    GxView *pane = view && view->MView ? view->MView->Win : nullptr;
    char file[260] = "";
    // A macro argument comes first, else a prompt. Without a pane there is nothing to prompt with,
    // and the command returns 0.
    if (!NextStringArgument(cursor, view, file, sizeof file) &&
        (!pane || pane->PromptString("Help file", sizeof file, file, 0) != 1))
        return 0;
    char keyword[64] = "";
    if (word) {
        // A given word skips the prompt and is cut to 63 characters.
        std::snprintf(keyword, sizeof keyword, "%s", word);
    } else if (!NextStringArgument(cursor, view, keyword, sizeof keyword) &&
               (!pane || pane->PromptString("Keyword", sizeof keyword, keyword, 0) != 1)) {
        return 0;
    }
    // The file and the word come from the user's text: quoted, and after "--" so that neither can
    // turn into an option of the help program.
    std::string line = HelpCommand + " -- " + ShellQuote(file) + " " + ShellQuote(keyword);
    // Any nonzero result from RunProgram, or having no gui, counts as a failure to start.
    if (!gui || gui->RunProgram(0, line.c_str()) != 0) {
        if (view) view->Msg(3, "Failed to start view.exe!");
        return 0;
    }
    return 1;
}
