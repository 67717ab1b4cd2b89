// Every test leaves the editor's globals as it found them. A fixture that leaves one pointing at a
// model, view or frame it freed makes every later test of the same process stand on freed memory,
// which a run of one test a process never shows; so the test that does it fails, in either run.

#include <gtest/gtest.h>

#include <array>

#include "editor/e_buffer.h"
#include "editor/e_model.h"
#include "views/e_view.h"
#include "views/gui.h"
#include "views/o_buflist.h"
#include "views/o_messages.h"
#include "views/o_modemap.h"

namespace {

struct Global {
    const char *Name;
    const void *(*Value)();
};

const std::array<Global, 8> kGlobals = {{
    {"ActiveModel", [] { return static_cast<const void *>(ActiveModel); }},
    {"ActiveView", [] { return static_cast<const void *>(ActiveView); }},
    {"frames", [] { return static_cast<const void *>(frames); }},
    {"gui", [] { return static_cast<const void *>(gui); }},
    {"SS", [] { return static_cast<const void *>(SS); }},
    {"TheBufferView", [] { return static_cast<const void *>(TheBufferView); }},
    {"TheEventMapView", [] { return static_cast<const void *>(TheEventMapView); }},
    {"CompilerMsgs", [] { return static_cast<const void *>(CompilerMsgs); }},
}};

class GlobalsGuard : public testing::EmptyTestEventListener {
    std::array<const void *, kGlobals.size()> Before{};

    void OnTestStart(const testing::TestInfo &) override {
        for (std::size_t i = 0; i < kGlobals.size(); i++)
            Before[i] = kGlobals[i].Value();
    }
    // Runs after the fixture is gone and before the result is printed, so the failure is the test's.
    void OnTestEnd(const testing::TestInfo &) override {
        for (std::size_t i = 0; i < kGlobals.size(); i++) {
            const void *after = kGlobals[i].Value();
            if (after != Before[i])
                ADD_FAILURE() << kGlobals[i].Name << " was " << Before[i] << " when the test started and is "
                              << after << " after it";
        }
    }
};

const bool kGuarded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new GlobalsGuard);
    return true;
}();

} // namespace
