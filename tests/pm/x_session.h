#pragma once

// The whole windowed program under an X server of the test's own: Xvfb on a free display (it
// picks the number itself), wibpm started with its home, configuration and state in a temporary
// folder, driven with xdotool and read back by screenshots through GDK. Nothing is shared
// between tests; everything started is stopped at the end.
//
// "Monospace" is the family that WIB_TEST_FONT names (DejaVu Sans Mono when unset), chosen by a
// fontconfig file in the folder, for the program and for the cells this thread measures, so that
// a test computes its sizes from the font the program draws with.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "temp_dir.h"

class XSession {
  public:
    XSession();
    ~XSession(); // stops wibpm (when still running) and the server
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ServerUp() const { return !Display.empty(); }
    // Whether fontconfig has the family; without it, it would quietly take another.
    bool FontInstalled() const { return FontFound; }
    // Starts wibpm in the temporary folder with the arguments; its standard output goes to a file.
    bool Start(const std::vector<std::string> &args);
    // The window whose title holds text, waited for up to a minute; 0 when none came.
    unsigned long WaitForWindow(const std::string &title);
    // Until no window whose title holds text (a regular expression, as for WaitForWindow, letter
    // case aside) is shown, up to a minute; false if one stays.
    bool WaitForWindowGone(const std::string &title);
    // Runs xdotool with the arguments on this display; its output.
    std::string Xdotool(const std::vector<std::string> &args);
    // Runs another tool (xprop, say) on this display; its output.
    std::string Tool(const std::vector<std::string> &argv);
    // Where the window lies on the screen and how big it is.
    bool Geometry(unsigned long window, int &x, int &y, int &w, int &h);
    // Gives a spare key the keysym (an X keysym name) for good. xdotool otherwise maps a character
    // that no key has onto a spare key only while it types it, and a program on a busy machine may
    // read the keyboard map after it was put back and see a key with no symbol.
    bool MapKey(const std::string &keysym);
    // Asks the window to close, as a window manager's close button does.
    void Close(unsigned long window);
    // A picture of the window's content, or none.
    GdkPixbuf *Shot(unsigned long window);
    // Until the program ends (up to ms): its exit status, -1 when it is still running.
    int WaitForExit(int ms);
    std::string Output() const; // what the program wrote to its standard output
    std::string Errors() const; // and to its standard error
    // Another program on this display; stopped by Stop (SIGTERM, then SIGKILL).
    pid_t Spawn(const std::vector<std::string> &argv);
    static void Stop(pid_t &pid);
    // Ends the X server under the program, as at the end of a session; the test's own connection
    // is closed first, so shots and xdotool no longer work.
    void StopServer();

    TempDir Dir;
    std::vector<std::string> ProgramEnv; // NAME=value for the program, set before Start
    std::string Display;                 // ":N"
    pid_t Program = -1;
    std::string FontFamily;

  private:
    pid_t Server = -1;
    void *GdkDisplayHandle = nullptr;
    std::string FontConfigFile;
    bool FontFound = false;
    void ChooseFont();
};

// Everything that comes from the descriptor, which is closed.
std::string ReadToEnd(int fd);
// The colour of a pixel as 0xRRGGBB.
unsigned PixelOf(GdkPixbuf *pixbuf, int x, int y);
// Polls check every 50 ms for up to ms; true as soon as it holds.
template <class F> bool WaitUntil(int ms, F check);
#include "x_session_wait.h"
