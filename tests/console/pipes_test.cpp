// Child programs on pipes through the console's loop: the loop wakes on their output and hands it
// to the model that opened the pipe; four at once and no more; what the children inherit.

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <thread>

#include "platform/pipe_slots.h"
#include "console/console_fixture.h"
#include "platform/child_pipe.h"
#include "platform/term_tty.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the entries of /proc/self/fd, including "." and ".." and the descriptor opendir itself
// holds. The result is only compared with another count taken the same way, so these extras cancel
// out. Without /proc both counts are 0.
int OpenDescriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

// A frame holding one RecordingView whose handler drains a pipe each time the loop announces
// output on it.
class Pipes : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        Frame = new GFrame(-1, -1);
        View = new RecordingView(Frame);
        Frame->Repaint();
        // On each notice the handler reads the pipe named by Param1 until ReadPipe returns 0,
        // meaning nothing for now, or -1, meaning the output has ended. On -1 it closes the pipe
        // and keeps the child's exit status. Setting ReadOnNotify to false leaves the data unread.
        View->OnEvent = [this](GEvent &event) {
            if (event.What != EventNotify || !ReadOnNotify) return;
            char buf[1000];
            int id = int(event.Param1), n;
            while ((n = gui->ReadPipe(id, buf, sizeof buf)) > 0)
                Output.append(buf, std::size_t(n));
            if (n == -1) {
                Status = gui->ClosePipe(id);
                Ended = true;
            }
        };
    }
    // Runs the loop until done; a key typed after five seconds ends a loop that was never woken.
    void RunUntil(const std::function<bool()> &done) {
        std::atomic<bool> finished{false};
        // 500 sleeps of 10 ms each make five seconds. The typed "!" wakes a ProcessEvent that
        // would otherwise block, and the loop below recognises it as the failure.
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !finished; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!finished) Term.Type("!");
        });
        // done is checked before every turn, so a condition that already holds runs no turn at
        // all.
        while (!done()) {
            gui->ProcessEvent();
            if (!View->Events.empty() && View->Events.back().What == EventKeyDown &&
                View->Events.back().Code == '!') {
                ADD_FAILURE() << "nothing came for five seconds";
                break;
            }
        }
        finished = true;
        watchdog.join();
    }
    std::vector<GEvent> Notices() const {
        std::vector<GEvent> out;
        for (const GEvent &e : View->Events)
            if (e.What == EventNotify) out.push_back(e);
        return out;
    }

    GFrame *Frame = nullptr;
    RecordingView *View = nullptr;
    bool ReadOnNotify = true;
    std::string Output;
    bool Ended = false;
    int Status = -1;
    // Notices are checked by comparing their Model with this address. Nothing here reads through
    // the pointer.
    int Model = 0; // stands for the model that opened the pipe
    EModel *Notify = reinterpret_cast<EModel *>(&Model);
};

TEST_F(Pipes, TheLoopWakesForOutputAndTheModelReadsItAll) {
    // stderr reaches the same pipe, after stdout, and the 10000 bytes need more than one read of
    // 1000. ClosePipe returns the exit status 4 and frees the slot.
    int id = gui->OpenPipe("printf 'one\\ntwo'; head -c 10000 /dev/zero | tr '\\0' z; echo err >&2; exit 4",
                           Notify);
    ASSERT_EQ(id, 0);
    RunUntil([&] { return Ended; });
    EXPECT_EQ(Output, "one\ntwo" + std::string(10000, 'z') + "err\n");
    EXPECT_EQ(Status, 4);
    std::vector<GEvent> notices = Notices();
    ASSERT_FALSE(notices.empty());
    for (const GEvent &e : notices) {
        EXPECT_EQ(e.Model, Notify);
        EXPECT_EQ(e.Command, NotifyPipeData);
        EXPECT_EQ(e.Param1, id);
    }
    EXPECT_FALSE(PipeSlotAt(id).Used);
}

TEST_F(Pipes, FourAtOnceThenRefusedAndNoDescriptorLeft) {
    int before = OpenDescriptors();
    // The sleepers take ids 0 and up. Only "0 1 2" in the lister's output shows that the children
    // inherit just the standard three descriptors.
    for (int i = 0; i < kPipeSlots - 1; i++)
        EXPECT_EQ(gui->OpenPipe("sleep 30", Notify), i);
    // The fourth lists its shell's descriptors: the terminal's and the other pipes' stay out.
    int lister = gui->OpenPipe("ls /proc/$$/fd", Notify);
    EXPECT_EQ(lister, kPipeSlots - 1);
    EXPECT_EQ(gui->OpenPipe("true", Notify), -1) << "a fifth at once";
    RunUntil([&] { return Ended; });
    EXPECT_EQ(Output, "0\n1\n2\n") << "the terminal is descriptor " << TtyFd();
    EXPECT_EQ(Status, 0);

    char buf[16];
    // Once closed, the lister's id is refused just like ids out of range.
    for (int bad : {-1, kPipeSlots, lister}) {
        EXPECT_EQ(gui->ReadPipe(bad, buf, sizeof buf), -1) << "pipe " << bad;
        EXPECT_EQ(gui->ClosePipe(bad), -1) << "pipe " << bad;
        EXPECT_EQ(gui->SetPipeTarget(bad, Notify), -1) << "pipe " << bad;
    }
    EXPECT_EQ(gui->ReadPipe(1, buf, sizeof buf), 0) << "a silent child: nothing yet, and no wait";
    for (int i = 0; i < kPipeSlots - 1; i++)
        EXPECT_EQ(gui->ClosePipe(i), 128 + SIGTERM) << "pipe " << i;
    Ended = false;
    EXPECT_EQ(gui->OpenPipe("exit 5", Notify), 0) << "a closed slot is free again";
    RunUntil([&] { return Ended; });
    EXPECT_EQ(Status, 5);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(Pipes, AFloodThatIsNotTakenLeavesTheLoopFree) {
    // With nothing read, "yes" fills the pipe. The loop must still deliver the key, and it
    // announces the waiting data once only. ClosePipe must end the child in less than the kill
    // delay.
    ReadOnNotify = false;
    int id = gui->OpenPipe("yes", Notify);
    ASSERT_GE(id, 0);
    RunUntil([&] { return !Notices().empty(); });
    Term.Type("k");
    RunUntil([&] { return !View->Events.empty() && View->Events.back().What == EventKeyDown; });
    EXPECT_EQ(View->Events.back().Code, TKeyCode('k'));
    EXPECT_EQ(Notices().size(), 1u) << "one block waits, announced once, until it is taken";
    auto start = Clock::now();
    int status = gui->ClosePipe(id);
    EXPECT_TRUE(status == 128 + SIGPIPE || status == 128 + SIGTERM) << "status " << status;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(ChildPipe::kKillDelayMs));
}

TEST_F(Pipes, AnotherModelCanTakeOverTheNotifications) {
    int id = gui->OpenPipe("sleep 0.1; echo late", Notify);
    ASSERT_GE(id, 0);
    int other = 0;
    EModel *otherModel = reinterpret_cast<EModel *>(&other);
    // Retargeting before any output means every notice names the other model. The handler still
    // reads, since it does not check which model a notice names.
    EXPECT_EQ(gui->SetPipeTarget(id, otherModel), 0);
    RunUntil([&] { return Ended; });
    EXPECT_EQ(Output, "late\n");
    for (const GEvent &e : Notices())
        EXPECT_EQ(e.Model, otherModel);
}

} // namespace
