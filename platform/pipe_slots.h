#pragma once

// Child programs on pipes: four slots, each a child whose output a reader thread collects a block
// at a time (platform/child_pipe). Each new block, and the end, is announced to the event loop,
// which turns it into a NotifyPipeData event for the slot's model; the model then takes the bytes
// with ReadPipe until the end and the exit status with ClosePipe. Both programs use these slots:
// the loop that is woken (platform/loop_wake) is the console's, or wibpm's editor thread.

#include <atomic>
#include <memory>
#include <string>

#include "views/g_event.h"

class ChildPipe;

struct PipeSlot {
    int Used = 0;
    int Id = 0;
    EModel *NotifyModel = nullptr;    // main thread only
    std::atomic<bool> NewData{false}; // set by the slot's reader, taken by PollPipes
    std::string Command;
    std::unique_ptr<ChildPipe> Child;
};

constexpr int kPipeSlots = 4;
PipeSlot &PipeSlotAt(int id);

// The first slot in use with a notify model whose new data was announced: a notify event, 1;
// else 0.
int PollPipes(GEvent *event);
// A notification that was taken but could not be delivered is announced again.
void RepostPipeData(int id);
