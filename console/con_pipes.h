#pragma once

// Child programs on pipes: four slots, each announcing new output to the event loop, which turns
// it into a NotifyPipeData event for the slot's model.
//
// Only the slots and their polling stand here; starting children, their reader threads and the
// reading and closing of the pipes are still to come, and until then OpenPipe refuses (-1).

#include <atomic>

#include "views/g_event.h"

struct PipeSlot {
    int Used = 0;
    int Id = 0;
    EModel *NotifyModel = nullptr;
    std::atomic<bool> NewData{false}; // set by the slot's reader, taken by PollPipes
};

constexpr int kPipeSlots = 4;
PipeSlot &PipeSlotAt(int id);

// The first slot in use with a notify model whose new data was announced: a notify event, 1;
// else 0.
int PollPipes(GEvent *event);
// A notification that was taken but could not be delivered is announced again.
void RepostPipeData(int id);
