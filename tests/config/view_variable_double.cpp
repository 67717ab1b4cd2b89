// The view layer resolves view variables. Until it is linked in, these stand-ins keep the test
// program whole (the destructor brings the class's type information that sanitized calls
// check). They are weak, so the real definitions replace them once they exist.
#include "views/e_view.h"

__attribute__((weak)) EView::~EView() {}
__attribute__((weak)) int EView::TextVariable(int, char *, int) { return 0; }
__attribute__((weak)) int EView::NumberVariable(int, int *) { return 0; }
