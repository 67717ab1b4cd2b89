/*
 * Checks how models are numbered, linked and notified, and how views attach to them. Each EModel
 * takes its number from the global LastModelNo counter and joins a circular doubly linked ring
 * reached through the anchor pointer passed in, with its create flags choosing its place.
 * Destroying a model unlinks it, moves the anchor when needed and tells the remaining models
 * through ModelClosing. Each model also keeps its own list of views and sends messages to
 * MsgBuffer and its view, while EView objects form a separate global ring that follows ActiveView.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/e_model.h"
#include "views/e_view.h"

namespace {

// Records which models heard that another one is closing.
struct ListeningModel : EModel {
    // Points at one vector shared by every listener, so the test sees the order of calls across
    // models.
    std::vector<const EModel *> *Heard;
    ListeningModel(int flags, EModel **root, std::vector<const EModel *> *heard)
        : EModel(flags, root), Heard(heard) {}
    void ModelClosing(EModel *) override { Heard->push_back(this); }
};

// Walks Next from start and checks that each link's Prev points back; it stops at start or after
// 100 models, so a broken ring ends the walk instead of looping.
std::vector<EModel *> RingFrom(EModel *start) {
    std::vector<EModel *> ring;
    EModel *m = start;
    do {
        ring.push_back(m);
        EXPECT_EQ(m->Next->Prev, m);
        m = m->Next;
    } while (m != start && ring.size() < 100);
    return ring;
}

// Resetting the global counter to -1 makes the next number 0; after b (number 1) goes, d still
// gets 3, and 1 is neither reused nor found.
TEST(Model, NumbersStartAtZeroAndAreNotReused) {
    LastModelNo = -1;
    EModel *root = nullptr;
    auto a = std::make_unique<EModel>(0, &root);
    auto b = std::make_unique<EModel>(0, &root);
    auto c = std::make_unique<EModel>(0, &root);
    EXPECT_EQ(a->ModelNo, 0);
    EXPECT_EQ(b->ModelNo, 1);
    EXPECT_EQ(c->ModelNo, 2);
    b.reset();
    auto d = std::make_unique<EModel>(0, &root);
    EXPECT_EQ(d->ModelNo, 3);
    EXPECT_EQ(FindModelByNumber(root, 3), d.get());
    EXPECT_EQ(FindModelByNumber(root, 1), nullptr);
    EXPECT_EQ(FindModelByNumber(nullptr, 0), nullptr);
}

// The number is set past the counter without updating it, yet the next model still skips it and
// takes a->ModelNo + 1.
TEST(Model, NumberSkipsOnesInUse) {
    EModel *root = nullptr;
    auto a = std::make_unique<EModel>(0, &root);
    a->ModelNo = LastModelNo + 1; // as a desktop file could have numbered it
    auto b = std::make_unique<EModel>(0, &root);
    EXPECT_EQ(b->ModelNo, a->ModelNo + 1);
}

// Traced from the cases: 0 puts the model before the anchor and makes it the anchor, 1 after the
// anchor and makes it the anchor, 2 before with the anchor kept, 3 after with the anchor kept.
TEST(Model, CreateFlagsPlaceTheModelInTheRing) {
    EModel *root = nullptr;
    auto a = std::make_unique<EModel>(0, &root);
    auto b = std::make_unique<EModel>(0, &root); // before a, becomes the anchor
    EXPECT_EQ(root, b.get());
    EXPECT_EQ(RingFrom(a.get()), (std::vector<EModel *>{a.get(), b.get()}));
    auto c = std::make_unique<EModel>(3, &root); // right after b, anchor stays
    EXPECT_EQ(root, b.get());
    EXPECT_EQ(RingFrom(b.get()), (std::vector<EModel *>{b.get(), c.get(), a.get()}));
    auto d = std::make_unique<EModel>(1, &root); // right after b, becomes the anchor
    EXPECT_EQ(root, d.get());
    EXPECT_EQ(RingFrom(b.get()), (std::vector<EModel *>{b.get(), d.get(), c.get(), a.get()}));
    auto e = std::make_unique<EModel>(2, &root); // before d, anchor stays
    EXPECT_EQ(root, d.get());
    EXPECT_EQ(RingFrom(d.get()), (std::vector<EModel *>{d.get(), c.get(), a.get(), b.get(), e.get()}));
}

// Destroying the anchor hands it to the remaining model, which then links to itself; destroying
// the last one sets the anchor to null.
TEST(Model, DestroyingMovesTheAnchor) {
    EModel *root = nullptr;
    auto a = std::make_unique<EModel>(0, &root);
    auto b = std::make_unique<EModel>(1, &root);
    ASSERT_EQ(root, b.get());
    b.reset();
    EXPECT_EQ(root, a.get());
    EXPECT_EQ(a->Next, a.get());
    EXPECT_EQ(a->Prev, a.get());
    a.reset();
    EXPECT_EQ(root, nullptr);
}

// Each model goes after the anchor, so the ring is a, b, c; when b goes, only the others hear it,
// starting with the model after b.
TEST(Model, EveryOtherModelHearsOfTheEndInRingOrder) {
    EModel *root = nullptr;
    std::vector<const EModel *> heard;
    auto a = std::make_unique<ListeningModel>(1, &root, &heard);
    auto b = std::make_unique<ListeningModel>(1, &root, &heard);
    auto c = std::make_unique<ListeningModel>(1, &root, &heard);
    b.reset();
    EXPECT_EQ(heard, (std::vector<const EModel *>{c.get(), a.get()}));
}

// AddView puts a view at the head, and SelectView moves it there.
TEST(Model, ViewListKeepsTheCurrentViewAtTheHead) {
    EModel *root = nullptr;
    EModel m(0, &root);
    EView v1(nullptr), v2(nullptr), v3(nullptr);
    m.AddView(&v1);
    m.AddView(&v2);
    m.AddView(&v3);
    auto list = [&] {
        std::vector<EView *> views;
        for (EView *v = m.View; v; v = v->NextView)
            views.push_back(v);
        return views;
    };
    EXPECT_EQ(list(), (std::vector<EView *>{&v3, &v2, &v1}));
    m.SelectView(&v1);
    EXPECT_EQ(list(), (std::vector<EView *>{&v1, &v3, &v2}));
    // A second RemoveView of the same view changes nothing.
    m.AddView(&v2); // already listed: moves to the head, not listed twice
    EXPECT_EQ(list(), (std::vector<EView *>{&v2, &v1, &v3}));
    m.RemoveView(&v1);
    m.RemoveView(&v1);
    EXPECT_EQ(list(), (std::vector<EView *>{&v2, &v3}));
    m.RemoveView(&v2);
    m.RemoveView(&v3);
    EXPECT_EQ(m.View, nullptr);
}

// With no view attached, Msg leaves MsgBuffer as it was. Level 0 writes MsgBuffer but leaves
// CurMsg null, while level 3 also sets the view's CurMsg.
TEST(Model, MsgNeedsAViewAndLevelZeroOnlyFormats) {
    EModel *root = nullptr;
    EModel m(0, &root);
    std::strcpy(MsgBuffer, "before");
    m.Msg(1, "File %s", "x");
    EXPECT_STREQ(MsgBuffer, "before");

    EView v(nullptr);
    m.AddView(&v);
    m.Msg(0, "only %d", 7);
    EXPECT_STREQ(MsgBuffer, "only 7");
    EXPECT_EQ(v.CurMsg, nullptr);
    m.Msg(3, "File %s is %s.", "a.c", "read-only");
    ASSERT_NE(v.CurMsg, nullptr);
    EXPECT_STREQ(v.CurMsg, "File a.c is read-only.");

    std::string longText(3000, 'x');
    m.Msg(1, "%s", longText.c_str());
    // 3000 characters are cut to MsgBufferSize - 1, leaving room for the terminator.
    EXPECT_EQ(std::strlen(MsgBuffer), std::size_t(MsgBufferSize - 1));
    m.RemoveView(&v);
}

// A bare model with no file yields the current directory with a trailing slash for text variable
// 6; text variable 5 and number variable 6 return 0.
TEST(Model, DirectoryVariableFallsBackToTheCurrentDirectory) {
    EModel *root = nullptr;
    EModel m(0, &root);
    char buf[4096];
    ASSERT_EQ(m.TextVariable(6, buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), std::filesystem::current_path().string() + "/");
    EXPECT_EQ(m.TextVariable(5, buf, sizeof buf), 0);
    int n;
    EXPECT_EQ(m.NumberVariable(6, &n), 0);
}

// Needs no view alive at the start. Each new view becomes active and is linked after the last
// active one, and destroying the active view makes the view after it active.
TEST(View, RingFollowsTheActiveView) {
    ASSERT_EQ(ActiveView, nullptr);
    auto a = std::make_unique<EView>(nullptr);
    EXPECT_EQ(ActiveView, a.get());
    EXPECT_EQ(a->Next, a.get());
    auto b = std::make_unique<EView>(nullptr);
    auto c = std::make_unique<EView>(nullptr); // just after b
    EXPECT_EQ(ActiveView, c.get());
    EXPECT_EQ(a->Next, b.get());
    EXPECT_EQ(b->Next, c.get());
    EXPECT_EQ(c->Next, a.get());
    c.reset();
    EXPECT_EQ(ActiveView, a.get());
    EXPECT_EQ(b->Next, a.get());
    EXPECT_EQ(a->Prev, b.get());
    a.reset();
    b.reset();
    EXPECT_EQ(ActiveView, nullptr);
}

} // namespace
