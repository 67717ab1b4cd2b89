// The model view component: everything reaches the view, its model and its port.

#include "config/c_macro.h"
#include "editor/e_model.h"
#include "views/e_view.h"
#include "views/pane_fixture.h"

namespace {

using Log = std::vector<std::string>;

// Logs each port call it receives. A key-down of 'c' is consumed here by setting What to
// EventNone.
class LoggingPort : public EViewPort {
  public:
    LoggingPort(EView *view, Log *log) : EViewPort(view), L(log) {}
    void HandleEvent(GEvent &e) override {
        L->push_back("port event " + std::to_string(e.What));
        if (e.What == EventKeyDown && e.Code == 'c') e.What = EventNone;
    }
    void RefreshChanged() override { L->push_back("refresh view"); }
    void RepaintAll() override { L->push_back("draw view"); }
    void RefreshStatus() override { L->push_back("refresh status"); }
    void PaintStatus() override { L->push_back("draw status"); }
    void LoadPosition() override { L->push_back("load"); }
    void SavePosition() override { L->push_back("save"); }
    void Resize(int w, int h) override {
        L->push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    Log *L;
};

// ContextId 7 and a KeyMap that is only this object's own address give the pane values it must
// pass on unchanged. Only command 42 succeeds.
class LoggingModel : public EModel {
  public:
    LoggingModel(Log *log, const char *name) : EModel(0, &ActiveModel), L(log), Name(name) {}
    // Puts the logging port on the view and registers the view with this model.
    EViewPort *MakePort(EView *view) override {
        view->Port = new LoggingPort(view, L);
        AddView(view);
        return view->Port;
    }
    int ContextId() override { return 7; }
    EEventMap *KeyMap() override { return reinterpret_cast<EEventMap *>(this); }
    int PrepareCommand() override {
        L->push_back("prepare");
        return 1;
    }
    int RunCommand(int command, MacroCursor &) override { return command == 42; }
    void HandleInput(GEvent &e) override { L->push_back(Name + " input " + std::to_string(e.What)); }
    Log *L;
    std::string Name;
};

class ModelViewTest : public PaneTest {
  protected:
    // The pane's first view is replaced by a model view around an EView of model "a". The log is
    // cleared, so calls made while building do not count.
    ModelViewTest() {
        delete pane->PopView();
        model = new LoggingModel(&calls, "a");
        view = new EView(model);
        pane->PushView(new ExModelView(view));
        calls.clear();
    }
    ~ModelViewTest() override {
        // Frames are deleted before models, and both loops rely on each delete moving its global
        // head on.
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
    }
    Log calls;
    LoggingModel *model = nullptr;
    EView *view = nullptr;
};

TEST_F(ModelViewTest, ForwardsToTheViewItsModelAndPort) {
    EXPECT_EQ(pane->IsModelView(), 1);
    EXPECT_EQ(pane->GetContextKind(), 7);
    EXPECT_EQ(pane->GetKeyMap(), reinterpret_cast<EEventMap *>(model));
    EXPECT_EQ(pane->BeginCommand(), 1);
    MacroCursor cursor{};
    EXPECT_EQ(pane->RunCommand(42, cursor), 1);
    EXPECT_EQ(pane->RunCommand(43, cursor), 0);
    EXPECT_EQ(pane->GetStatusTarget(), pane->Top);
    EXPECT_EQ(pane->GetViewTarget(), pane->Top);
    EXPECT_EQ(view->MView, pane->Top);

    calls.clear();
    headless::Type("c");
    headless::Drain();
    // Input reaches the model first, then the port, then status and view are refreshed, in that
    // order.
    EXPECT_EQ(calls, (Log{"a input 1", "port event 1", "refresh status", "refresh view"}));
}

// The Then callbacks run in turn inside the modal loop that PromptString starts at the end. With
// the prompt above, Top is the prompt and Bottom is the model view.
TEST_F(ModelViewTest, APromptAboveLeavesTheViewAreaToTheModel) {
    char text[8] = "";
    headless::Then([&] {
        EXPECT_EQ(pane->GetStatusTarget(), pane->Top) << "the prompt owns the status row";
        EXPECT_EQ(pane->GetViewTarget(), pane->Bottom) << "the view area stays the model's";
        EXPECT_EQ(pane->IsModelView(), 0);
        EXPECT_EQ(pane->GetKeyMap(), nullptr);
        calls.clear();
    });
    headless::Type("x");
    headless::Then([&] { EXPECT_EQ(calls, (Log{"refresh view"})) << "typing reaches only the prompt"; });
    headless::Press("Esc");
    pane->PromptString("Name", sizeof text, text, 0);
}

TEST_F(ModelViewTest, FocusMakesTheViewCurrent) {
    // A second pane on the same model makes its EView the model's current view. Switching back
    // makes the first view current again and saves its position.
    auto *second = new GxView(frame);
    EView *other = new EView(model);
    second->PushView(new ExModelView(other));
    ASSERT_EQ(model->View, other) << "the newest view is the model's current one";
    frame->SelectNextView(0);
    ASSERT_EQ(frame->Active, second);
    EXPECT_EQ(ActiveView, other);
    calls.clear();
    frame->SelectNextView(0);
    ASSERT_EQ(frame->Active, pane);
    EXPECT_EQ(ActiveView, view);
    EXPECT_EQ(model->View, view);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "save"), calls.end())
        << "the view's position goes to the model";
}

TEST_F(ModelViewTest, ShowModelPutsTheModelBeforeTheOneShown) {
    auto *b = new LoggingModel(&calls, "b");
    new LoggingModel(&calls, "c");
    auto *d = new LoggingModel(&calls, "d");
    // The ring from a: a d c b (each new model went in before the head).
    view->ShowModel(b);
    char text[8] = "";
    // Called on the prompt, ShowModel is passed down to the model view under it.
    headless::Then([&] { pane->Top->ShowModel(d); }); // through the prompt to the model view
    headless::Press("Esc");
    pane->PromptString("Name", sizeof text, text, 0);
    EXPECT_EQ(view->Model, d);
    EXPECT_EQ(ActiveModel, d);
    EXPECT_EQ(b->Prev, d);
    EXPECT_EQ(d->Next, b);
    std::string order;
    EModel *m = model;
    do {
        order += static_cast<LoggingModel *>(m)->Name;
        m = m->Next;
    } while (m != model);
    EXPECT_EQ(order, "acdb");
}

TEST_F(ModelViewTest, ThePaneDeletesItsViewWithTheComponent) {
    EView *before = ActiveView;
    ASSERT_EQ(before, view);
    // Deleting the only pane deletes the frame and clears both ActiveView and the model's current
    // view.
    delete pane; // the frame goes with its last pane
    EXPECT_EQ(frames, nullptr);
    EXPECT_EQ(ActiveView, nullptr);
    EXPECT_EQ(model->View, nullptr);
}

} // namespace
