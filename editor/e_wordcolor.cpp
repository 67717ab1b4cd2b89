// The keyword colouring that the highlighters ask for every word they meet.
#include <string_view>

#include "config/c_color.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "editor/e_tags.h"
#include "highlight/c_hilit.h"

int EBuffer::WordColor(int len, const char *word, unsigned char *colour, int ignoreCase) const {
    if (!Mode || !Mode->fColorize || len < 0) return 0;
    std::string_view text(word, std::size_t(len));
    if (FindHilitWord(text)) {
        *colour = ColorOf(UiColor::PlainHilitWord);
        return 1;
    }
    if (len > KeywordTable::kMaxLength) return 0; // no keyword is as long
    if (len > 0 && FindKeyword(Mode->fColorize->keywords, text, ignoreCase, colour)) return 1;
    if (!TagsDefined(text)) return 0;
    *colour = 10; // a known tag
    return 1;
}
