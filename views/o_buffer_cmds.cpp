// The buffer's command table: every command id that a buffer takes, with the one operation it runs.
#include <array>

#include "config/c_commands.h"
#include "config/c_macro.h"
#include "editor/e_buffer.h"
#include "views/o_buffer.h"

namespace {

// One entry: the command, the operation as called on the buffer b (with the argument cursor c).
#define WIB_BUFFER_OP(name, call)                                                                     \
    BufferCommand {                                                                                   \
        cmd::name, #call, [](EBuffer &b, MacroCursor &c) -> int {                                    \
            (void)c;                                                                                  \
            return b.call;                                                                            \
        }                                                                                             \
    }
// The many commands that run the operation of their own name without an argument.
#define WIB_BUFFER_CMD(name) WIB_BUFFER_OP(name, name())

// clang-format off
const BufferCommand kBufferCommands[] = {
    // Cursor movement.
    WIB_BUFFER_CMD(MoveTabStart),
    WIB_BUFFER_CMD(MoveTabEnd),
    // Block selection.
    WIB_BUFFER_CMD(BlockBegin),
    WIB_BUFFER_CMD(BlockEnd),
    WIB_BUFFER_CMD(BlockUnmark),
    WIB_BUFFER_CMD(BlockExtendBegin),
    WIB_BUFFER_CMD(BlockExtendEnd),
};
// clang-format on

constexpr int kBufferCommandCount = int(sizeof kBufferCommands / sizeof kBufferCommands[0]);
constexpr int kFirstBufferCommand = 2;
constexpr int kLastBufferCommand = 294;

const std::array<const BufferCommand *, kLastBufferCommand + 1> &ById() {
    static const auto table = [] {
        std::array<const BufferCommand *, kLastBufferCommand + 1> t{};
        for (const BufferCommand &c : kBufferCommands)
            t[c.Id] = &c;
        return t;
    }();
    return table;
}

} // namespace

int BufferCommandCount() {
    return kBufferCommandCount;
}

const BufferCommand &BufferCommandAt(int index) {
    return kBufferCommands[index];
}

const BufferCommand *FindBufferCommand(int id) {
    if (id < kFirstBufferCommand || id > kLastBufferCommand) return nullptr;
    return ById()[id];
}
