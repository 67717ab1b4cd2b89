// The configured state machine over one line.
//
// Some steps consume nothing: a NoConsume transition, the restart of a state at a character that is
// no word character, and the re-scan of a word. Each depends only on the state and the position, so
// more of them in a row than there are states means the machine is going round a cycle; the
// character is then drawn plainly and the machine goes on after it. A zero-length transition acts
// only at the end of the line: inside it, it would match everywhere and end its state at once.
#include "highlight/h_simple.h"

#include <algorithm>
#include <climits>

#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "highlight/h_machine.h"
#include "highlight/h_run.h"

// No sensible machine takes more steps than this at one character; a bigger machine that does is
// cut here, so a cycle costs at most this much per character.
static constexpr int kMaxIdleSteps = 64;

static const HStateMachine *MachineOf(const EBuffer *b) {
    if (!b->Mode || !b->Mode->fColorize) return nullptr;
    return b->Mode->fColorize->hm.get();
}

static unsigned char FoldCase(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static bool IsSetMatch(const HTrans &t) {
    return t.matchFlags & (hmf::InSet | hmf::NotInSet);
}

// The characters a transition covers: one for a set, else its text length.
static int MatchLength(const HTrans &t) {
    if (IsSetMatch(t)) return 1;
    return std::clamp(t.matchLen, 0, int(t.match.size()));
}

static bool Matches(const HTrans &t, const HilitRun &r) {
    const int n = MatchLength(t);
    if (n == 0 || r.Len - r.I < n) return false;
    if (IsSetMatch(t)) {
        bool in = t.matchSet.Has(r.Ch());
        if ((t.matchFlags & hmf::InSet) ? !in : in) return false;
    } else if (t.matchFlags & hmf::NoCase) {
        for (int k = 0; k < n; k++)
            if (FoldCase(r.CharAt(r.I + k)) != FoldCase(static_cast<unsigned char>(t.match[k]))) return false;
    } else if (t.match.compare(0, std::size_t(n), r.Text + r.I, std::size_t(n)) != 0) {
        return false;
    }
    if ((t.matchFlags & hmf::LineStart) && r.I != 0) return false;
    if ((t.matchFlags & hmf::LineEnd) && r.I + n != r.Len) return false;
    return true;
}

namespace {

// The machine's place in one line: the current state and the steps taken without consuming.
class MachineRun {
  public:
    MachineRun(const HStateMachine &hm, HilitRun &r, int start)
        : Hm(hm), R(r), IdleLimit(std::min(hm.stateCount(), kMaxIdleSteps)) {
        Enter(start);
    }

    int Run();

  private:
    // An out-of-range state number counts as 0.
    int Bound(int s) const { return s >= 0 && s < Hm.stateCount() ? s : 0; }
    void Enter(int s) {
        State = Bound(s);
        St = &Hm.state[State];
    }
    void PutPlain() {
        R.Put(R.Slot(St->color), State);
        Idle = 0;
    }
    const HTrans *FirstMatch() const;
    // The run of the state's word characters from here, counted up to limit.
    int WordRun(const ECharSet &set, int limit) const {
        int k = R.I;
        int end = R.Len - k > limit ? k + limit : R.Len;
        while (k < end && set.Has(R.CharAt(k)))
            k++;
        return k - R.I;
    }
    // Takes a matching transition; false when the line is finished.
    bool Take(const HTrans &t);
    // The word step; false when it consumed nothing and the state must be tested again.
    bool Word(const ECharSet &set);
    void EndOfLine();

    const HStateMachine &Hm;
    HilitRun &R;
    const int IdleLimit;
    int State = 0;
    const HState *St = nullptr;
    int Idle = 0; // steps in a row that consumed nothing
    bool PlainNext = false;
};

} // namespace

const HTrans *MachineRun::FirstMatch() const {
    const int first = std::clamp(St->firstTrans, 0, Hm.transCount());
    const int end = std::clamp(first + St->transCount, first, Hm.transCount());
    for (int k = first; k < end; k++)
        if (Matches(Hm.trans[k], R)) return &Hm.trans[k];
    return nullptr;
}

bool MachineRun::Take(const HTrans &t) {
    if (t.matchFlags & hmf::NoConsume) {
        Enter(t.nextState);
        Idle++;
        return true;
    }
    const int n = MatchLength(t);
    if (t.matchFlags & hmf::RecordNew) Enter(t.nextState);
    R.PutN(n, R.Slot(t.color), State);
    if (!(t.matchFlags & hmf::RecordNew)) Enter(t.nextState);
    Idle = 0;
    if (!R.More()) return !(t.matchFlags & hmf::StopAtEnd);
    if (t.matchFlags & hmf::PlainNext) PlainNext = true;
    return true;
}

bool MachineRun::Word(const ECharSet &set) {
    // Only a word shorter than 32 characters can be a keyword, so the decision never needs more.
    int n = WordRun(set, KeywordTable::kMaxLength + 1);
    if (n == 0) {
        if (St->nextKwdNoCharState == -1) {
            PutPlain();
            return true;
        }
        Enter(St->nextKwdNoCharState);
        Idle++;
        return false;
    }
    // A highlighted word of the buffer may be longer than any keyword.
    if (n > KeywordTable::kMaxLength && R.B->HilitWordCount() > 0) n = WordRun(set, INT_MAX);
    TAttr attr = 0;
    bool keyword = (n <= KeywordTable::kMaxLength && St->GetHilitWord(n, R.Text + R.I, attr)) ||
                   R.WordColor(n, attr, St->options & hso::NoCase);
    int next = State;
    if (keyword) {
        if (St->nextKwdMatchedState != -1) next = St->nextKwdMatchedState;
    } else {
        if (St->nextKwdNotMatchedState != -1) {
            next = St->nextKwdNotMatchedState;
            if (St->options & hso::RescanNotKeyword) {
                Enter(next);
                Idle++;
                return false;
            }
        }
        n = WordRun(set, INT_MAX);
        attr = R.Slot(St->color);
    }
    if (St->options & hso::ColorOfNext) {
        Enter(next);
        attr = R.Slot(St->color);
    }
    R.PutN(n, attr, State);
    Enter(next);
    Idle = 0;
    return true;
}

void MachineRun::EndOfLine() {
    const int first = std::clamp(St->firstTrans, 0, Hm.transCount());
    const int end = std::clamp(first + St->transCount, first, Hm.transCount());
    for (int k = first; k < end; k++) {
        const HTrans &t = Hm.trans[k];
        if (MatchLength(t) == 0 && (R.Len == 0 || !(t.matchFlags & hmf::LineStart))) {
            Enter(t.nextState);
            return;
        }
    }
}

int MachineRun::Run() {
    // A step decides on at most the longest text ahead of it, or a word of up to 32 characters
    // that a re-scan may then take in part, so a mark's state depends on no more than that after
    // it. A highlighted word may be longer than any: with those the line is run whole.
    int ahead = KeywordTable::kMaxLength + 1;
    for (int k = 0; k < Hm.transCount(); k++)
        ahead = std::max(ahead, MatchLength(Hm.trans[k]));
    int state = State;
    unsigned ctx = 0;
    if (R.B->HilitWordCount() == 0 && R.Resume(state, ctx, ahead + 1)) {
        Enter(state);
        Idle = int(ctx >> 1);
        PlainNext = ctx & 1;
    }
    while (R.Step(State, [this] { return unsigned(Idle) << 1 | unsigned(PlainNext); })) {
        if (PlainNext || Idle >= IdleLimit) {
            PlainNext = false;
            PutPlain();
            continue;
        }
        if (const HTrans *t = FirstMatch()) {
            if (!Take(*t)) return State;
            continue;
        }
        if (St->wordChars) {
            Word(*St->wordChars);
            continue;
        }
        PutPlain();
    }
    EndOfLine();
    return State;
}

int HighlightSimple(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                    unsigned char *StateMap, int &EndCol) {
    const HStateMachine *hm = MachineOf(B);
    if (!hm || hm->stateCount() == 0) {
        // Nothing to draw with; the map and the end column still describe the line.
        HilitRun r(B, nullptr, Pos, Width, Line, StateMap);
        while (r.More())
            r.Put(0, State);
        EndCol = r.Col;
        return 0;
    }
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    MachineRun machine(*hm, r, State);
    State = static_cast<unsigned short>(machine.Run());
    EndCol = r.Col;
    return 0;
}
