/*
 * Builds a state machine by appending: each state owns the transitions added after it and before
 * the next state.
 */
#include "highlight/h_machine.h"

#include <string_view>

#include "editor/e_check.h"

static constexpr const char *kCheckUnit = "c_hilit";

int HState::GetHilitWord(int len, const char *word, TAttr &colour) const {
    // Lengths outside 1 to kMaxLength return 0 before any lookup.
    if (len < 1 || len > KeywordTable::kMaxLength) return 0;
    return FindKeyword(keywords, std::string_view(word, std::size_t(len)), options & hso::NoCase, &colour);
}

void HStateMachine::AddState(const HState &s) {
    state.push_back(s);
    // The copy's own run fields are overwritten, so values set by the caller are ignored.
    state.back().firstTrans = transCount();
    state.back().transCount = 0;
}

void HStateMachine::AddTrans(const HTrans &t) {
    E_CHECK_TEXT(stateCount() > 0, "stateCount > 0");
    trans.push_back(t);
    state.back().transCount++;
}
