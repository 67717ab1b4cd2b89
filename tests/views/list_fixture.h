#pragma once

// The editor with the list event maps bound as the built-in configuration binds them, plus a few
// control keys for the list commands that it leaves to the menus.

#include <memory>

#include "config/c_commands.h"
#include "config/c_globals.h"
#include "views/editor_fixture.h"
#include "views/o_list.h"

class ListTest : public EditorTest {
  protected:
    explicit ListTest(int width = 80, int height = 25) : EditorTest(width, height) {
        ScrollBorderY = 0;
        ScrollJumpY = 1;
        ScrollPastEnd = 0;
        const std::pair<const char *, int> keys[] = {
            {"G-Up", cmd::MoveUp},
            {"G-Down", cmd::MoveDown},
            {"G-Left", cmd::MoveLeft},
            {"G-Right", cmd::MoveRight},
            {"G-Home", cmd::MoveLineStart},
            {"G-End", cmd::MoveLineEnd},
            {"C+G-Home", cmd::MovePageStart},
            {"C+G-End", cmd::MovePageEnd},
            {"G-PgUp", cmd::MovePageUp},
            {"G-PgDn", cmd::MovePageDown},
            {"C+G-PgUp", cmd::MoveFileStart},
            {"C+G-PgDn", cmd::MoveFileEnd},
            {"A+G-Left", cmd::ScrollLeft},
            {"A+G-Right", cmd::ScrollRight},
            {"G-Enter", cmd::Activate},
            {"C+R", cmd::Rescan},
            {"C+E", cmd::CloseActivate},
            {"C+O", cmd::ActivateInOtherWindow},
            {"C+S", cmd::BufListFileSave},
            {"C+W", cmd::BufListFileClose},
        };
        for (auto &[key, command] : keys)
            Bind(ListMap.get(), key, MakeMacro({{command, ""}}));
    }
    ~ListTest() override {
        ScrollBorderY = SavedScroll[0];
        ScrollJumpY = SavedScroll[1];
        ScrollPastEnd = SavedScroll[2];
    }

    // One command as a menu pick would run it in the active pane.
    int Run(int command) {
        MacroCursor none;
        return app.RunCommand(Pane(), command, none);
    }

    int SavedScroll[3] = {ScrollBorderY, ScrollJumpY, ScrollPastEnd};
    std::unique_ptr<EEventMap> ListMap = std::make_unique<EEventMap>("LIST", nullptr);
    std::unique_ptr<EEventMap> BuffersMap = std::make_unique<EEventMap>("BUFFERS", ListMap.get());
    std::unique_ptr<EEventMap> RoutinesMap = std::make_unique<EEventMap>("ROUTINES", ListMap.get());
};
