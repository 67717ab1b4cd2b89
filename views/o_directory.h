#pragma once

#include <string>

#include "views/o_list.h"

// A view of one directory. The least of it: the path it shows, without entries yet.
class EDirectory : public EList {
  public:
    std::string Path; // full path with a trailing "/"

    EDirectory(int createFlags, EModel **root, const char *dir);

    int ContextId() override;
    EEventMap *KeyMap() override;
    void NameText(char *buf, int max) override;
    void PathText(char *buf, int max) override;
    void TitleText(char *title, int max, char *shortTitle, int smax) override;
};
