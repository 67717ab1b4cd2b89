// Child programs on a pipe: their whole output and exit status, ending a child that still runs
// (with its process group, no zombie left), and the descriptors they get.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/child_pipe.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child with a notification counter, read the way the editor reads it: whenever notified.
class Child {
    // Before the pipe, whose reader may still announce its end while the pipe is destroyed.
    std::mutex Mutex;
    std::condition_variable Changed;
    int Notifies = 0;

  public:
    Child()
        : Pipe([this] {
              std::lock_guard lock(Mutex);
              Notifies++;
              Changed.notify_all();
          }) {}

    // Everything up to the end, chunk bytes at a time; false when it does not end within 10 s.
    bool ReadAll(int chunk = 4096) {
        std::string buf(std::size_t(chunk), '\0');
        auto deadline = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            int seen = NotifyCount();
            int n = Pipe.Read(buf.data(), chunk);
            if (n == -1) return true;
            if (n > 0) {
                EXPECT_LE(n, chunk);
                Output.append(buf, 0, std::size_t(n));
                continue;
            }
            std::unique_lock lock(Mutex);
            if (!Changed.wait_until(lock, deadline, [&] { return Notifies != seen; })) return false;
        }
    }
    // Waits until the output holds a whole line; false after 10 s.
    bool ReadLine() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        char buf[256];
        while (Output.find('\n') == std::string::npos && Clock::now() < deadline) {
            int n = Pipe.Read(buf, sizeof buf);
            if (n < 0) return false;
            if (n > 0)
                Output.append(buf, std::size_t(n));
            else
                usleep(1000);
        }
        return Output.find('\n') != std::string::npos;
    }
    int NotifyCount() {
        std::lock_guard lock(Mutex);
        return Notifies;
    }

    ChildPipe Pipe;
    std::string Output;
};

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

std::string Numbers(int last) {
    std::string s;
    for (int i = 1; i <= last; i++)
        s += std::to_string(i) + "\n";
    return s;
}

int OpenDescriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

// Gone, or dead and waiting for its parent to collect it, within a second (a signal takes a
// moment to end a process).
bool Dead(pid_t pid) {
    for (int i = 0; i < 1000; i++) {
        if (kill(pid, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        stat >> pidText >> name >> state;
        if (state == "Z") return true;
        usleep(1000);
    }
    return false;
}

TEST(ChildPipe, GivesTheWholeOutputAndTheExitStatus) {
    struct Case {
        const char *Command;
        int Chunk;
        std::string Output;
        int Status;
    };
    const Case cases[] = {
        {"true", 4096, "", 0},
        {"echo out; echo err >&2; exit 3", 4096, "out\nerr\n", 3},
        {"cat; echo done", 4096, "done\n", 0}, // standard input is empty, not the terminal
        {"seq 1 20000", 4096, Numbers(20000), 0},
        {"seq 1 20000", 7, Numbers(20000), 0},
        // One line of 300000 bytes without a newline.
        {"head -c 300000 /dev/zero | tr '\\0' x", 4096, Repeat('x', 300000), 0},
        {"head -c 300000 /dev/zero | tr '\\0' x", 1000000, Repeat('x', 300000), 0},
        {"kill -9 $$", 4096, "", 128 + SIGKILL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Command) + ", read " + std::to_string(c.Chunk) + " at a time");
        Child child;
        ASSERT_TRUE(child.Pipe.Start(c.Command));
        ASSERT_TRUE(child.ReadAll(c.Chunk)) << "the output did not end";
        EXPECT_EQ(child.Output.size(), c.Output.size());
        EXPECT_TRUE(child.Output == c.Output) << "got: " << child.Output.substr(0, 200);
        EXPECT_GE(child.NotifyCount(), 1) << "the end is announced";
        EXPECT_EQ(child.Pipe.Read(nullptr, 0), -1);
        EXPECT_EQ(child.Pipe.Close(), c.Status);
    }
}

TEST(ChildPipe, AProgramTheShellCannotFindEndsWith127) {
    Child child;
    ASSERT_TRUE(child.Pipe.Start("no-such-program-wib-test"));
    ASSERT_TRUE(child.ReadAll());
    EXPECT_NE(child.Output.find("not found"), std::string::npos) << "got: " << child.Output;
    EXPECT_EQ(child.Pipe.Close(), 127);
}

TEST(ChildPipe, ClosingARunningChildEndsItsGroupAndReapsIt) {
    struct Case {
        const char *Command;
        bool PrintsPid; // its first line is the pid of a background member of the group
        int MinStatus, MaxStatus;
        int MinMs, MaxMs;
    };
    const int delay = ChildPipe::kKillDelayMs;
    const Case cases[] = {
        // Each one writes a line once it is under way.
        {"echo ready; sleep 30", false, 128 + SIGTERM, 128 + SIGTERM, 0, delay - 100},
        {"sleep 30 & echo $!; wait", true, 128 + SIGTERM, 128 + SIGTERM, 0, delay - 100},
        // Never ends and fills the pipe: its writes fail or the signal ends it.
        {"yes", false, 128 + SIGPIPE, 128 + SIGTERM, 0, delay - 100},
        // Deaf to SIGTERM: SIGKILL follows.
        {"trap '' TERM; echo ready; sleep 30", false, 128 + SIGKILL, 128 + SIGKILL, delay - 50, delay + 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Command);
        Child child;
        ASSERT_TRUE(child.Pipe.Start(c.Command));
        pid_t pid = child.Pipe.Pid();
        ASSERT_TRUE(child.ReadLine());
        pid_t member = c.PrintsPid ? pid_t(std::atoi(child.Output.c_str())) : 0;
        if (c.PrintsPid) {
            ASSERT_GT(member, 0) << child.Output;
        }
        auto start = Clock::now();
        int status = child.Pipe.Close();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(status, c.MinStatus);
        EXPECT_LE(status, c.MaxStatus);
        EXPECT_GE(ms, c.MinMs);
        EXPECT_LE(ms, c.MaxMs);
        errno = 0;
        EXPECT_EQ(kill(pid, 0), -1) << "the child is still there (a zombie?)";
        EXPECT_EQ(errno, ESRCH);
        if (member) {
            EXPECT_TRUE(Dead(member)) << "the background member " << member << " still runs";
        }
        EXPECT_EQ(child.Pipe.Read(nullptr, 0), -1);
    }
}

TEST(ChildPipe, ChildrenGetNoDescriptorOfOursAndLeaveNoneOpen) {
    int before = OpenDescriptors();
    // A descriptor opened without close-on-exec still stays out of the child.
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        std::string test = "[ -e /proc/$$/fd/" + std::to_string(fd) + " ] && echo inherited || echo clean";
        Child clean, running, failed;
        ASSERT_TRUE(running.Pipe.Start("sleep 30"));
        ASSERT_TRUE(failed.Pipe.Start("true", "/no/such/directory"));
        ASSERT_TRUE(clean.Pipe.Start(test));
        ASSERT_TRUE(clean.ReadAll());
        EXPECT_EQ(clean.Output, "clean\n");
        EXPECT_EQ(clean.Pipe.Close(), 0);
        running.Pipe.Close();
        failed.Pipe.Close();
    }
    close(fd);
    EXPECT_EQ(OpenDescriptors(), before);
}

// The terminal's handlers (a resize, a suspend) must run on the thread that draws.
TEST(ChildPipe, TheReaderTakesNoSignalOfTheProcess) {
    Child child;
    ASSERT_TRUE(child.Pipe.Start("echo ready; sleep 30"));
    ASSERT_TRUE(child.ReadLine()); // the reader is past its start
    std::vector<std::string> takers;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigBlk:", 0) != 0) continue;
            unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
            bool takes = false;
            for (int sig : {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM})
                takes = takes || !(blocked & (1ull << (sig - 1)));
            if (takes) takers.push_back(task.path().filename().string());
        }
    }
    std::string self = std::to_string(gettid());
    for (const std::string &tid : takers)
        EXPECT_EQ(tid, self) << "thread " << tid << " takes signals of the process";
    child.Pipe.Close();
}

TEST(ChildPipe, RunsInTheDirectoryItIsGiven) {
    TempDir dir;
    char here[PATH_MAX], want[PATH_MAX];
    ASSERT_TRUE(getcwd(here, sizeof here));
    ASSERT_TRUE(realpath(dir.Path.c_str(), want));

    Child child;
    ASSERT_TRUE(child.Pipe.Start("pwd -P", dir.Path));
    ASSERT_TRUE(child.ReadAll());
    EXPECT_EQ(child.Output, std::string(want) + "\n");
    EXPECT_EQ(child.Pipe.Close(), 0);

    Child missing;
    ASSERT_TRUE(missing.Pipe.Start("true", dir.File("gone")));
    ASSERT_TRUE(missing.ReadAll());
    EXPECT_EQ(missing.Output.rfind("wib: cannot start /bin/sh in " + dir.File("gone") + ": ", 0), 0u)
        << "got: " << missing.Output;
    EXPECT_EQ(missing.Pipe.Close(), 127);

    char after[PATH_MAX];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(after, here) << "the editor's own directory changed";
}

} // namespace
