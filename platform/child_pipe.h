#pragma once

// A child program whose output the editor collects: "/bin/sh -c command" with its standard output
// and error on one pipe, standard input on /dev/null, a process group of its own, default signal
// handling, and no other descriptor of ours. A reader thread holds at most one block of the output
// at a time and reads the next only when the last one was taken, so a child that writes more than
// the editor takes waits on its full pipe; the editor never waits for the child.
//
// Owns the child until it is reaped, the read end of the pipe and the reader thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

class ChildPipe {
  public:
    static constexpr int kBlockSize = 4096;
    // A child that is still running when it is closed gets SIGTERM, then SIGKILL this much later.
    static constexpr int kKillDelayMs = 1000;

    // onData runs on the reader thread for every new block and once more at the end; it must not
    // block or call back into this object.
    explicit ChildPipe(std::function<void()> onData);
    ~ChildPipe(); // Close()
    ChildPipe(const ChildPipe &) = delete;
    ChildPipe &operator=(const ChildPipe &) = delete;

    // Starts the child, in dir unless it is empty (set by the spawn; the editor's own directory
    // stays). A shell that cannot be started gives a child whose output says why and whose status
    // is 127. false (nothing started) when no pipe or thread can be had.
    bool Start(const std::string &command, const std::string &dir = "");
    // n > 0 bytes copied; 0 when none is waiting and the child runs; -1 once it has ended and
    // everything was read. Never waits.
    int Read(void *buf, int len);
    // Ends a child that still runs (its process group), reaps it and joins the reader; the exit
    // status: the exit code, 128 + the signal that ended it, 127 when it could not start.
    int Close();
    pid_t Pid() const { return ChildPid; }

  private:
    void ReaderThread();
    int WaitForChild();
    void SignalGroup(int sig);

    std::function<void()> OnData;
    std::mutex Mutex; // guards the fields below it
    std::condition_variable Changed;
    char Buffer[kBlockSize];
    int BufCount = 0; // bytes in Buffer from the last read
    int BufPos = 0;   // of them handed out
    bool Running = false;
    bool Stop = false;
    bool Reaped = false;
    int ExitStatus = 0;
    pid_t ChildPid = -1;
    int ReadFd = -1;
    int StopFd = -1; // an eventfd that wakes the reader out of its wait for output
    std::thread Reader;
};
