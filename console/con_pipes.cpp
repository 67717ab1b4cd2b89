/*
 * Holds the table of pipe slots and turns each slot's announced output into a NotifyPipeData event
 * for the slot's model. A reader sets NewData, PollPipes takes it, and RepostPipeData puts it back
 * and wakes the loop.
 */
#include "console/con_pipes.h"

#include <array>

#include "platform/loop_wake.h"
#include "views/gui.h"

namespace {
std::array<PipeSlot, kPipeSlots> Slots;
} // namespace

PipeSlot &PipeSlotAt(int id) {
    return Slots[std::size_t(id)];
}

int PollPipes(GEvent *event) {
    for (int id = 0; id < kPipeSlots; id++) {
        PipeSlot &slot = Slots[std::size_t(id)];
        // The exchange clears the flag as it reads it, so one announcement yields one event; slots
        // are scanned from 0, so lower ids go first.
        if (!slot.Used || !slot.NotifyModel || !slot.NewData.exchange(false)) continue;
        *event = GEvent{};
        event->What = EventNotify;
        event->Model = slot.NotifyModel;
        event->Command = NotifyPipeData;
        event->Param1 = id;
        return 1;
    }
    event->What = EventNone;
    return 0;
}

void RepostPipeData(int id) {
    if (id < 0 || id >= kPipeSlots) return;
    Slots[std::size_t(id)].NewData.store(true);
    LoopWake();
}

int GUI::OpenPipe(const char *, EModel *) {
    return -1;
}

int GUI::ReadPipe(int id, void *, int) {
    if (id < 0 || id >= kPipeSlots || !Slots[std::size_t(id)].Used) return -1;
    return -1;
}

int GUI::ClosePipe(int id) {
    if (id < 0 || id >= kPipeSlots || !Slots[std::size_t(id)].Used) return -1;
    Slots[std::size_t(id)].Used = 0;
    return 0;
}
