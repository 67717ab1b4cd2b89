#include "views/c_history.h"

#include <algorithm>
#include <cstring>

std::deque<InputHistoryEntry> InputHistory;

int AddToInputHistory(int id, const char *text) {
    if (int(InputHistory.size()) >= kInputHistoryMax) InputHistory.pop_back();
    InputHistory.push_front({id, text ? text : ""});
    return 1;
}

int CountInputHistory(int id) {
    return int(std::count_if(InputHistory.begin(), InputHistory.end(),
                             [id](const InputHistoryEntry &e) { return e.Id == id; }));
}

int GetInputHistory(int id, char *buf, int len, int nth) {
    if (len < 1 || nth < 1) return 0;
    for (const InputHistoryEntry &e : InputHistory) {
        if (e.Id != id || --nth > 0) continue;
        std::size_t n = std::min(e.Text.size(), std::size_t(len - 1));
        std::memcpy(buf, e.Text.data(), n);
        buf[n] = 0;
        return 1;
    }
    return 0;
}

// Positions are not kept until the history file is read and written.
int UpdateFilePos(const char *, int, int) {
    return 1;
}

int RetrieveFilePos(const char *, int *, int *) {
    return 0;
}
