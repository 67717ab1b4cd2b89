#pragma once

// A real terminal model for the console front end: a pseudo-terminal whose output is fed into
// libvterm. The program under test opens the slave side; the test types into the master side and
// reads back what libvterm shows.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct VTerm;
struct VTermScreen;

class PtyTerminal {
  public:
    explicit PtyTerminal(int cols = 80, int rows = 25);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal &) = delete;
    PtyTerminal &operator=(const PtyTerminal &) = delete;

    int Slave() const { return SlaveFd; }

    // Waits until everything written to the slave so far has reached the model.
    void Sync();
    // While the program runs on another thread: what it wrote so far goes into the model, with no
    // mark written that could land inside its output.
    void Drain();
    // Drains until cond holds; false when it does not within ms.
    bool WaitUntil(const std::function<bool()> &cond, int ms = 3000);
    // Bytes as if typed on the terminal's keyboard.
    void Type(std::string_view bytes);
    // The window changes size: the terminal, the model, and SIGWINCH for the program.
    void Resize(int cols, int rows);

    struct Cell {
        char32_t Ch = 0;
        int Fg = -1, Bg = -1; // palette indexes; -1 the terminal's default colour
    };
    Cell At(int x, int y) const;
    std::string Row(int y) const; // as UTF-8, trailing blanks dropped
    int CursorX() const;
    int CursorY() const;
    bool CursorVisible() const { return Visible; }
    int CursorShape() const { return Shape; } // 1 block, 2 underline, 3 bar
    bool AltScreen() const { return Alt; }
    const std::string &Title() const { return TitleText; }
    // fork() with the reader thread parked between reads: a thread caught inside the allocator would
    // leave its locks taken in the child, which then hangs on its first allocation or at exit.
    pid_t Fork();

    // Every byte the program wrote, since the start or the last TakeRaw.
    std::string TakeRaw();
    int Cols() const { return W; }
    int Rows() const { return H; }

    // For libvterm's callbacks.
    void SetProp(int prop, int number, const char *text);

  private:
    void ReadLoop();

    int MasterFd = -1, SlaveFd = -1;
    int W, H;
    VTerm *Vt = nullptr;
    VTermScreen *Screen = nullptr;
    bool Visible = true, Alt = false;
    int Shape = 1;
    std::string TitleText;
    std::string RawBytes;
    int Marks = 0;

    std::thread Reader;
    std::mutex Parked;                    // held by the reader for each round of reading; Fork takes it
    std::atomic<bool> ForkWaiting{false}; // the reader lets Fork have the lock first
    std::atomic<bool> ReaderStarted{false};
    std::mutex Lock;
    std::condition_variable Arrived;
    std::string Pending; // read from the master, not yet in the model
    bool Stop = false;
};
