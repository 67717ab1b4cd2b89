/*
 * Keeps the slots in a static array and links each ChildPipe reader to the event loop. The
 * reader's callback only raises the slot's NewData flag and wakes the loop. PollPipes, on the
 * loop's thread, then turns a raised flag into a NotifyPipeData event for the slot's model.
 */
#include "platform/pipe_slots.h"

#include <array>

#include "platform/child_pipe.h"
#include "platform/loop_wake.h"
#include "views/gui.h"

namespace {

std::array<PipeSlot, kPipeSlots> Slots;

PipeSlot *SlotInUse(int id) {
    if (id < 0 || id >= kPipeSlots) return nullptr;
    PipeSlot &slot = Slots[std::size_t(id)];
    return slot.Used ? &slot : nullptr;
}

} // namespace

PipeSlot &PipeSlotAt(int id) {
    return Slots[std::size_t(id)];
}

int PollPipes(GEvent *event) {
    for (int id = 0; id < kPipeSlots; id++) {
        PipeSlot &slot = Slots[std::size_t(id)];
        // exchange(false) takes the flag in one step, so a block announced while the event is
        // being handled raises it again instead of being lost. Lower slots are scanned first.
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

int GUI::OpenPipe(const char *command, EModel *notify, const char *directory) {
    for (int id = 0; id < kPipeSlots; id++) {
        PipeSlot &slot = Slots[std::size_t(id)];
        if (slot.Used) continue;
        slot.Id = id;
        slot.Command = command ? command : "";
        slot.NotifyModel = notify;
        slot.NewData.store(false);
        // The reader thread only raises the flag and wakes the loop; the loop makes the event.
        slot.Child = std::make_unique<ChildPipe>([&slot] {
            slot.NewData.store(true);
            LoopWake();
        });
        if (!slot.Child->Start(slot.Command, directory ? directory : "")) {
            slot.Child.reset();
            slot.NotifyModel = nullptr;
            return -1;
        }
        // Used is set only after a successful Start, so a failed start leaves the slot free and
        // its model cleared.
        slot.Used = 1;
        return id;
    }
    return -1;
}

int GUI::ReadPipe(int id, void *buf, int len) {
    PipeSlot *slot = SlotInUse(id);
    if (!slot || !slot->Child) return -1;
    return slot->Child->Read(buf, len);
}

int GUI::ClosePipe(int id) {
    PipeSlot *slot = SlotInUse(id);
    if (!slot) return -1;
    // Close reaps the child and joins the reader before the reset, so the callback cannot touch
    // the slot once it is cleared.
    int status = slot->Child ? slot->Child->Close() : 0;
    slot->Child.reset();
    slot->Command.clear();
    slot->NotifyModel = nullptr;
    slot->NewData.store(false);
    slot->Used = 0;
    return status;
}

int GUI::SetPipeTarget(int id, EModel *notify) {
    PipeSlot *slot = SlotInUse(id);
    if (!slot) return -1;
    slot->NotifyModel = notify;
    return 0;
}
