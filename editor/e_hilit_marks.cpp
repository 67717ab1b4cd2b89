#include "editor/e_hilit_marks.h"

#include <unordered_map>

namespace {

// Never destroyed: lines may still be deleted while the program ends.
std::unordered_map<const ETextLine *, EHilitMarks> &Table() {
    static auto *table = new std::unordered_map<const ETextLine *, EHilitMarks>;
    return *table;
}

} // namespace

namespace hilitmarks {

bool Any() {
    return !Table().empty();
}

EHilitMarks *Find(const ETextLine *line) {
    if (Table().empty()) return nullptr;
    auto it = Table().find(line);
    return it == Table().end() ? nullptr : &it->second;
}

EHilitMarks &Make(const ETextLine *line) {
    return Table()[line];
}

void Drop(const ETextLine *line) {
    if (!Table().empty()) Table().erase(line);
}

void Edited(const ETextLine *line, int ofs, int removed, int inserted) {
    EHilitMarks *m = Find(line);
    if (!m) return;
    // After an earlier edit the text after a known mark is not what the pass saw any more, so only
    // the marks right of that edit may still be met.
    const bool whole = m->Complete;
    m->Complete = false;
    const int delta = inserted - removed;
    std::vector<EHilitMark> &marks = m->Marks;
    std::size_t out = 0;
    int known = 0;
    for (std::size_t i = 0; i < marks.size(); i++) {
        EHilitMark mk = marks[i];
        if (int(i) < m->Known && mk.Ofs + m->Margin <= ofs) {
            // Nothing it was computed from changed.
            known++;
        } else if (mk.Ofs >= ofs + removed && (whole || int(i) >= m->Known)) {
            // The text after it only moved: a place to meet the old pass again.
            mk.Ofs += delta;
        } else {
            continue;
        }
        marks[out++] = mk;
    }
    marks.resize(out);
    m->Known = known;
    if (marks.empty()) Drop(line);
}

} // namespace hilitmarks
