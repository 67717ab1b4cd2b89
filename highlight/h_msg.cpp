// Mail and news messages: header, quote, signature separator and control lines, each line in one
// colour.
#include "highlight/h_msg.h"

#include <cstring>

#include "highlight/h_run.h"

static bool StartsWith(const HilitRun &r, const char *prefix) {
    int n = int(std::strlen(prefix));
    return r.Len >= n && std::memcmp(r.Text, prefix, std::size_t(n)) == 0;
}

// "--", "..", "---" or "...", then nothing or a blank.
static bool IsSignatureSeparator(const HilitRun &r) {
    if (r.Len < 2 || r.CharAt(0) != r.CharAt(1) || (r.CharAt(0) != '-' && r.CharAt(0) != '.')) return false;
    int n = r.Len >= 3 && r.CharAt(2) == r.CharAt(0) ? 3 : 2;
    return r.Len == n || r.CharAt(n) == ' ';
}

// A line that does not continue a header: by its form.
static int Classify(const HilitRun &r) {
    if (IsSignatureSeparator(r)) return hsmsg::Signature;
    if ((r.Len >= 11 && StartsWith(r, " * Origin:")) || (r.Len > 0 && r.CharAt(0) == 0x01))
        return hsmsg::Control;
    for (int i = 0; i < r.Len && i < 30; i++) {
        unsigned char c = r.CharAt(i);
        if (c == '<' || c == '\t' || (c == ' ' && i > 0)) break;
        if (c == ':' && i + 1 < r.Len && r.CharAt(i + 1) == ' ') return hsmsg::Header;
        if (c == '>' && i < 5) return hsmsg::Quote;
    }
    return hsmsg::Plain;
}

int HighlightMsg(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                 unsigned char *StateMap, int &EndCol) {
    static constexpr int kSlot[] = {hc::Normal, hc::Header, hc::Quote, hc::Tag, hc::Control};
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    int state = hsmsg::Plain;
    if (State == hsmsg::Header && r.More() && IsBlank(r.Ch()))
        state = hsmsg::Header;
    else
        state = Classify(r);
    // The class comes from the line's first characters and holds to the end; a word step reads the
    // character after the word.
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    const TAttr attr = r.Slot(kSlot[state]);
    auto noCtx = [] { return 0u; };
    if (!r.HasKeywords()) {
        while (r.Step(state, noCtx))
            r.Put(attr, state);
    } else {
        while (r.Step(state, noCtx)) {
            if (!IsWordStart(r.Ch())) {
                r.Put(attr, state);
                continue;
            }
            int n = r.WordEnd(r.I) - r.I;
            TAttr word = attr;
            r.WordColor(n, word, 1);
            r.PutN(n, word, state);
        }
    }
    if (state != hsmsg::Header) state = hsmsg::Plain;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
