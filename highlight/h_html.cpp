// HTML and other SGML markup: tags with their attribute values, comments and entities.
#include "highlight/h_html.h"

#include "highlight/h_run.h"

// The colour for a tab in each state; tabs never change the state, so they take the colour of what
// surrounds them.
static int StateSlot(int state) {
    switch (state) {
    case hshtml::Tag: return hc::Command;
    case hshtml::SingleQuoted:
    case hshtml::DoubleQuoted: return hc::String;
    case hshtml::Entity: return hc::SpecialChar;
    case hshtml::AfterSlash: return hc::Tag;
    case hshtml::Comment: return hc::Comment;
    default: return hc::Normal;
    }
}

// One step inside a tag; returns the state of the next character. A word is put in one piece,
// coloured by WordColor starting from the tag colour.
static int TagStep(HilitRun &r) {
    unsigned char c = r.Ch();
    const TAttr tag = r.Slot(hc::Command);
    if (IsWordStart(c)) {
        int n = r.WordEnd(r.I) - r.I;
        TAttr attr = tag;
        r.WordColor(n, attr, 1);
        r.PutN(n, attr, hshtml::Tag);
    } else if (r.At2('-', '-')) {
        r.PutN(2, r.Slot(hc::Comment), hshtml::Comment);
        return hshtml::Comment;
    } else if (c == '"' || c == '\'') {
        int state = c == '"' ? hshtml::DoubleQuoted : hshtml::SingleQuoted;
        r.Put(r.Slot(hc::String), state);
        return state;
    } else if (c == '>') {
        r.Put(tag, hshtml::Tag);
        return hshtml::Text;
    } else if (c == '/' && !(r.Has(2) && r.CharAt(r.I + 1) == '>')) {
        // "/>" closes an empty element; any other "/" opens the short form that the next "/" ends.
        r.Put(r.Slot(hc::Tag), hshtml::AfterSlash);
        return hshtml::AfterSlash;
    } else {
        r.Put(tag, hshtml::Tag);
    }
    return hshtml::Tag;
}

// Reads one character, or two for "--", of the given state and returns the state for the next.
// Quoted values and entities colour their closing character as their own before leaving.
static int Step(HilitRun &r, int state) {
    unsigned char c = r.Ch();
    switch (state) {
    case hshtml::Tag: return TagStep(r);
    case hshtml::SingleQuoted:
    case hshtml::DoubleQuoted:
        r.Put(r.Slot(hc::String), state);
        // In DoubleQuoted a '"' ends the value and returns to Tag, while a "'" stays inside it.
        return c == (state == hshtml::DoubleQuoted ? '"' : '\'') ? hshtml::Tag : state;
    case hshtml::Entity:
        r.Put(r.Slot(hc::SpecialChar), state);
        // An entity's closing ";", blank or "<" is coloured with it: "&amp;" puts all five
        // characters in the special colour, and the next is read as text.
        return c == ';' || c == ' ' || c == '<' ? hshtml::Text : state;
    case hshtml::AfterSlash:
        if (c == '/') {
            r.Put(r.Slot(hc::Command), state);
            // The closing "/" of the short form returns to Text, not Tag.
            return hshtml::Text;
        }
        r.Put(r.Slot(hc::Tag), state);
        return state;
    case hshtml::Comment:
        if (r.At2('-', '-')) {
            r.PutN(2, r.Slot(hc::Comment), state);
            // The comment was opened inside a tag, so its closing "--" returns there and a
            // following ">" ends the tag.
            return hshtml::Tag;
        }
        r.Put(r.Slot(hc::Comment), state);
        return state;
    default:
        if (c == '<') {
            const TAttr tag = r.Slot(hc::Command);
            r.Put(tag, hshtml::Tag);
            // The "/" of "</" is taken here with the tag colour, so TagStep never reads it as the
            // short form.
            if (r.More() && r.Ch() == '/') r.Put(tag, hshtml::Tag);
            return hshtml::Tag;
        }
        if (c == '&') {
            r.Put(r.Slot(hc::SpecialChar), hshtml::Entity);
            return hshtml::Entity;
        }
        r.Put(r.Slot(hc::Normal), hshtml::Text);
        return hshtml::Text;
    }
}

int HighlightHtml(EBuffer *B, int, TCell *Out, int Pos, int Width, ETextLine *Line, unsigned short &State,
                  unsigned char *StateMap, int &EndCol) {
    HilitRun r(B, Out, Pos, Width, Line, StateMap);
    // A stored state above Comment, the highest, restarts as Text.
    int state = State <= hshtml::Comment ? int(State) : int(hshtml::Text);
    unsigned ctx = 0;
    r.Resume(state, ctx, 1);
    while (r.Step(state, [] { return 0u; })) {
        if (r.Ch() == '\t')
            r.Put(r.Slot(StateSlot(state)), state);
        else
            state = Step(r, state);
    }
    // An entity ends with the line, so the next line starts in Text.
    if (state == hshtml::Entity) state = hshtml::Text;
    State = static_cast<unsigned short>(state);
    EndCol = r.Col;
    return 0;
}
