#pragma once

class EView;

// Tags files and the tag stack. The least of it: no tags file is ever read, so there is no tag
// to go to.
int TagsAddAndLoad(const char *path); // the work of TagLoad; 1 when added and loaded
int TagClear();                       // drops every tag; 1
int TagNext(EView *view);
int TagPrev(EView *view);
int TagPop(EView *view);
