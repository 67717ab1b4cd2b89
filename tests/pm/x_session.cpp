/*
 * Runs an Xvfb server on a free display for one test, starts the program under test and helper
 * tools against it with a controlled environment, and reads back windows, pixels and exit
 * statuses. The constructor first writes a fontconfig file that puts the chosen family in front of
 * monospace and makes a Pango map built from it this thread's default. It then starts the server
 * and opens a GDK connection, which Geometry, MapKey, Close and Shot use. Start hands the program
 * that Display and font file and sends its output and errors to files in Dir, which Output and
 * Errors read back. The destructor stops the program before it closes the connection and stops the
 * server.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The current environment is copied so that a child gets the test's variables, with only the named
// ones replaced.
extern char **environ;

namespace {

// The longest wait for each further byte of the display number from the server.
constexpr int kServerStartMs = 10000;
constexpr int kWindowWaitMs = 60000; // a program under the sanitizers on a busy machine starts slowly
// This family is used when WIB_TEST_FONT is unset or empty.
constexpr const char *kDefaultTestFont = "DejaVu Sans Mono";

// Escapes the three characters that would break XML element text. Both values are placed in
// element text only, never in attributes.
std::string XmlEscaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The system's own configuration, then family in front of whatever "monospace" would give.
std::string FontConfigText(const std::string &family) {
    // The generated file includes the system's own configuration so that the machine's fonts stay
    // known; ignore_missing keeps a missing file from failing the parse.
    FcChar8 *system = FcConfigFilename(nullptr);
    std::string base = system ? reinterpret_cast<const char *>(system) : "";
    FcStrFree(system);
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
           "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <include ignore_missing=\"yes\">" +
           XmlEscaped(base) +
           "</include>\n"
           "  <match target=\"pattern\">\n"
           "    <test name=\"family\"><string>monospace</string></test>\n"
           "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>" +
           XmlEscaped(family) +
           "</string></edit>\n"
           "  </match>\n</fontconfig>\n";
}

// The family that "Monospace" comes to under the configuration.
std::string MonospaceOf(FcConfig *config) {
    std::string family;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("Monospace"));
    // The configuration's rules and then the defaults are applied before matching, as a real
    // lookup does, so the prepend rule takes effect.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcChar8 *name = nullptr;
    // The family stays empty when nothing matches, so the caller's comparison fails.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char *>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// Runs argv with the environment changes; the child's pid, its output on outFd and its errors on
// errFd when given.
pid_t SpawnWith(const std::vector<std::string> &argv, const std::vector<std::string> &env, int outFd,
                int keepFd = -1, int errFd = -1) {
    std::vector<std::string> envText;
    for (char **e = environ; *e; e++)
        envText.push_back(*e);
    // Each "NAME=value" removes every entry beginning with "NAME=" and appends itself. Keeping the
    // '=' in the prefix stops DISPLAY from also removing a DISPLAYX. A later setting of the same
    // name replaces an earlier one.
    for (const std::string &set : env) {
        std::string name = set.substr(0, set.find('=') + 1);
        std::erase_if(envText, [&](const std::string &e) { return e.compare(0, name.size(), name) == 0; });
        envText.push_back(set);
    }
    // The pointer arrays are built before the fork, so the child only makes system calls.
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (std::string &e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // Only system calls from here: a test that dies takes its server and program with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the death signal would never come, so the
        // child ends at once.
        if (getppid() != parent) _exit(127);
        dup2(devNull, 0);
        // When errFd is given it takes standard error. Otherwise a given keepFd leaves the test's
        // own standard error in place, and with neither, errors go to /dev/null.
        dup2(outFd >= 0 ? outFd : devNull, 1);
        if (errFd >= 0)
            dup2(errFd, 2);
        else if (keepFd < 0)
            dup2(devNull, 2);
        execvpe(args[0], args.data(), envp.data());
        // This is reached only when exec fails, and the child leaves with status 127.
        _exit(127);
    }
    close(devNull);
    return pid;
}

// Sends SIGTERM and polls up to 40 times 50 ms, 2 seconds in all, then sends SIGKILL and waits.
// pid becomes -1, so a second call does nothing.
void StopProcess(pid_t &pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 40; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

XSession::XSession() {
    ChooseFont();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // -displayfd: the server takes a free display number and writes it to that descriptor.
    int keep = fcntl(fds[1], F_DUPFD, 10); // without close-on-exec
    Server = SpawnWith({"Xvfb", "-displayfd", std::to_string(keep), "-nolisten", "tcp", "-screen", "0",
                        "1280x1024x24", "-noreset"},
                       {}, -1, keep);
    // Closing both write ends in the parent lets read see end of file if the server dies without
    // writing.
    close(keep);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Collects bytes until a newline, end of file, an error, or kServerStartMs without input.
    while (Server > 0 && poll(&p, 1, kServerStartMs) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // Without a number the server is stopped and no display is set.
    if (number.empty()) {
        StopProcess(Server);
        return;
    }
    Display = ":" + number;
    // The test's own connection only reads the screen and sends events. Without this GDK probes
    // GL at every display opened, and Mesa's driver, unloaded when the display closes, leaves an
    // allocation that the leak check cannot tell from ours.
    static const bool glOff = [] {
        // The lambda is static, so this setting and the argument parsing happen once per process,
        // however many sessions are made.
        g_setenv("GDK_GL", "disable", TRUE);
        int argc = 0;
        char **argv = nullptr;
        gdk_parse_args(&argc, &argv);
        return true;
    }();
    (void)glOff;
    GdkDisplayHandle = gdk_display_open(Display.c_str());
    // On failure the server is stopped and Display cleared, so callers see that there is no
    // display.
    if (!GdkDisplayHandle) {
        StopProcess(Server);
        Display.clear();
    }
}

XSession::~XSession() {
    // The program stops first, before its display is closed and the server is gone.
    StopProcess(Program);
    if (GdkDisplayHandle) gdk_display_close(static_cast<GdkDisplay *>(GdkDisplayHandle));
    StopProcess(Server);
}

// Cells measured on this thread after this use the same font map as the program: a CellFont
// made now takes the thread's default map.
void XSession::ChooseFont() {
    const char *wanted = std::getenv("WIB_TEST_FONT");
    FontFamily = wanted && *wanted ? wanted : kDefaultTestFont;
    FontConfigFile = Dir.Write(".fonts.conf", FontConfigText(FontFamily));
    FcConfig *config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8 *>(FontConfigFile.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return;
    }
    // This records whether "Monospace" now resolves to the wanted family.
    FontFound = MonospaceOf(config) == FontFamily;
    PangoFontMap *map = pango_cairo_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);
    // The map becomes this thread's default, which holds its own reference to it, so dropping ours
    // next keeps it in use.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    g_object_unref(map);
}

bool XSession::Start(const std::vector<std::string> &args) {
    std::vector<std::string> argv{WIBPM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    int out = open(Dir.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> env{"DISPLAY=" + Display,
                                 "HOME=" + Dir.Path,
                                 "XDG_CONFIG_HOME=" + Dir.File("config"),
                                 "XDG_STATE_HOME=" + Dir.File("state"),
                                 "XDG_CACHE_HOME=" + Dir.File("cache"),
                                 "XDG_RUNTIME_DIR=" + Dir.Path,
                                 "NO_AT_BRIDGE=1",
                                 "GSETTINGS_BACKEND=memory", // the file chooser keeps its settings
                                 "GTK_IM_MODULE=gtk-im-context-simple",
                                 "FONTCONFIG_FILE=" + FontConfigFile};
    // These come after the defaults, so SpawnWith lets a test's entry replace a default of the
    // same name.
    env.insert(env.end(), ProgramEnv.begin(), ProgramEnv.end());
    // The program runs in the folder, so relative names are the test's files.
    std::string cwd = std::filesystem::current_path().string();
    // The working directory is changed around the fork so the child starts in Dir, then restored.
    std::filesystem::current_path(Dir.Path);
    int err = open(Dir.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Program = SpawnWith(argv, env, out, -1, err);
    close(err);
    std::filesystem::current_path(cwd);
    close(out);
    // This is true once the fork has succeeded; a failed exec shows up later as status 127 from
    // WaitForExit.
    return Program > 0;
}

std::string XSession::Xdotool(const std::vector<std::string> &args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Tool(argv);
}

std::string XSession::Tool(const std::vector<std::string> &argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t pid = SpawnWith(argv, {"DISPLAY=" + Display}, fds[1]);
    // The parent's write end must be closed, or ReadToEnd would never see end of file.
    close(fds[1]);
    std::string out = ReadToEnd(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return out;
}

unsigned long XSession::WaitForWindow(const std::string &title) {
    unsigned long window = 0;
    WaitUntil(kWindowWaitMs, [&] {
        std::string out = Xdotool({"search", "--onlyvisible", "--name", title});
        // strtoul stops at the first newline, so the first matching window is taken; the result is
        // 0 if none appears within kWindowWaitMs.
        window = std::strtoul(out.c_str(), nullptr, 10);
        return window != 0;
    });
    return window;
}

bool XSession::WaitForWindowGone(const std::string &title) {
    return WaitUntil(kWindowWaitMs, [&] {
        return Xdotool({"search", "--onlyvisible", "--name", title}).empty();
    });
}

// Asked of the server each time: GDK's wrapper of a foreign window keeps the size it first saw.
bool XSession::Geometry(unsigned long window, int &x, int &y, int &w, int &h) {
    // Asking about no window is an X error, which would end the test program.
    if (!window || !GdkDisplayHandle) return false;
    ::Display *xd = GDK_DISPLAY_XDISPLAY(static_cast<GdkDisplay *>(GdkDisplayHandle));
    ::Window root = 0, child = 0;
    int gx = 0, gy = 0;
    unsigned gw = 0, gh = 0, border = 0, depth = 0;
    if (!XGetGeometry(xd, window, &root, &gx, &gy, &gw, &gh, &border, &depth)) return false;
    // XGetGeometry gives a position relative to the parent, so the origin is translated into root
    // coordinates.
    if (!XTranslateCoordinates(xd, window, root, 0, 0, &x, &y, &child)) return false;
    w = int(gw);
    h = int(gh);
    return true;
}

bool XSession::MapKey(const std::string &keysym) {
    if (!GdkDisplayHandle) return false;
    ::Display *xd = GDK_DISPLAY_XDISPLAY(static_cast<GdkDisplay *>(GdkDisplayHandle));
    KeySym sym = XStringToKeysym(keysym.c_str());
    if (sym == NoSymbol) return false;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(xd, &first, &last);
    KeySym *map = XGetKeyboardMapping(xd, KeyCode(first), last - first + 1, &perCode);
    if (!map) return false;
    int spare = -1;
    // Searches from the highest keycode down for one with no symbols at any level.
    for (int code = last; code >= first && spare < 0; code--) {
        bool empty = true;
        for (int i = 0; i < perCode; i++)
            if (map[(code - first) * perCode + i] != NoSymbol) empty = false;
        if (empty) spare = code;
    }
    XFree(map);
    if (spare < 0) return false;
    // One keycode with two symbols, the same sym at both levels, so Shift does not change it.
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(xd, spare, 2, syms, 1);
    // XSync makes the server hold the new mapping before the caller sends the key.
    XSync(xd, False);
    return true;
}

void XSession::Close(unsigned long window) {
    ::Display *xd = GDK_DISPLAY_XDISPLAY(static_cast<GdkDisplay *>(GdkDisplayHandle));
    // A WM_DELETE_WINDOW message, the request a window manager sends when a window's close button
    // is used.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(xd, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(xd, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(xd, window, False, NoEventMask, &event);
    XFlush(xd);
}

GdkPixbuf *XSession::Shot(unsigned long window) {
    int x, y, w, h;
    if (!Geometry(window, x, y, w, h)) return nullptr;
    GdkWindow *root = gdk_screen_get_root_window(
        gdk_display_get_default_screen(static_cast<GdkDisplay *>(GdkDisplayHandle)));
    // The area is copied from the root window, so anything lying over the window shows too; the
    // caller owns the returned pixbuf.
    return gdk_pixbuf_get_from_window(root, x, y, w, h);
}

int XSession::WaitForExit(int ms) {
    int status = -1;
    WaitUntil(ms, [&] {
        int s = 0;
        if (Program > 0 && waitpid(Program, &s, WNOHANG) == Program) {
            Program = -1;
            // A normal exit gives its code and death by a signal gives 128 plus the signal:
            // SIGTERM, 15, gives 143. The result is -1 if nothing ends within ms, and Program is
            // cleared so the child is not reaped twice.
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            return true;
        }
        return false;
    });
    return status;
}

pid_t XSession::Spawn(const std::vector<std::string> &argv) {
    // The helper's output and errors go to /dev/null.
    return SpawnWith(argv, {"DISPLAY=" + Display, "NO_AT_BRIDGE=1", "FONTCONFIG_FILE=" + FontConfigFile}, -1);
}

void XSession::Stop(pid_t &pid) {
    StopProcess(pid);
}

void XSession::StopServer() {
    if (GdkDisplayHandle) gdk_display_close(static_cast<GdkDisplay *>(GdkDisplayHandle));
    // A null handle makes Geometry and MapKey return false instead of using the closed connection.
    GdkDisplayHandle = nullptr;
    StopProcess(Server);
}

std::string XSession::Output() const {
    return TempDir::ReadFile(Dir.File("stdout"));
}

std::string XSession::Errors() const {
    return TempDir::ReadFile(Dir.File("stderr"));
}

std::string ReadToEnd(int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, std::size_t(n));
    // The descriptor is closed here, so the caller gives it up.
    close(fd);
    return out;
}

unsigned PixelOf(GdkPixbuf *pixbuf, int x, int y) {
    if (!pixbuf || x < 0 || y < 0 || x >= gdk_pixbuf_get_width(pixbuf) || y >= gdk_pixbuf_get_height(pixbuf))
        return 0xFFFFFFFF;
    const guchar *p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                      x * gdk_pixbuf_get_n_channels(pixbuf);
    // The first three channels are packed as 0xRRGGBB; any alpha channel is ignored.
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
}
