#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/c_globals.h"
#include "config/c_mode.h"

// A mode list of the test's own in place of the global one, with no default mode name; both are
// put back afterwards. The test's modes are freed after the list is restored.
class ModeTest : public ::testing::Test {
  protected:
    ModeTest() : SavedModes(Modes), SavedDefault(DefaultModeName) {
        Modes = nullptr;
        DefaultModeName.clear();
    }
    ~ModeTest() override {
        Modes = SavedModes;
        DefaultModeName = SavedDefault;
    }

    // A new mode at the head of the list, as the configuration reader puts it.
    EMode *AddMode(const char *name, EMode *parent = nullptr, EEventMap *eventMap = nullptr) {
        Owned.push_back(std::make_unique<EMode>(parent, eventMap, name));
        EMode *m = Owned.back().get();
        m->next = Modes;
        Modes = m;
        return m;
    }

  private:
    EMode *SavedModes;
    std::string SavedDefault;
    std::vector<std::unique_ptr<EMode>> Owned;
};
