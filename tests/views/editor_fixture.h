#pragma once

// The editor over the headless front end: the application object with its first frame and pane,
// event maps and macros of the test's own, a logging model and text buffers.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/c_bind.h"
#include "config/c_macro.h"
#include "config/c_mode.h"
#include "editor/e_buffer.h"
#include "headless/headless.h"
#include "views/e_view.h"
#include "views/egui.h"
#include "views/gx_view.h"

// A model that records what reaches it: command ids with the argument cursor, raw input, and
// preparations. Command 99 fails; every other command succeeds.
class LogModel : public EModel {
  public:
    static constexpr int kFailing = 99;

    LogModel(std::vector<std::string> *log, std::string name, EEventMap *map)
        : EModel(0, &ActiveModel), Log(log), Name(std::move(name)), Map(map) {}

    EViewPort *MakePort(EView *view) override {
        view->Port = new EViewPort(view);
        AddView(view);
        return view->Port;
    }
    EEventMap *KeyMap() override { return Map; }
    int PrepareCommand() override {
        Log->push_back(Name + " prepare");
        return 1;
    }
    int RunCommand(int command, MacroCursor &cursor) override {
        std::string entry = Name + " " + std::to_string(command);
        char arg[32];
        if (NextStringArgument(cursor, nullptr, arg, sizeof arg)) entry += std::string(" '") + arg + "'";
        if (cursor.Macro == -1) entry += " (menu)";
        Log->push_back(entry);
        return command != kFailing;
    }
    void HandleInput(GEvent &e) override {
        if (e.What == EventKeyDown) Log->push_back(Name + " key " + std::to_string(e.Code));
    }
    void NameText(char *buf, int max) override { std::snprintf(buf, std::size_t(max), "%s", Name.c_str()); }

    std::vector<std::string> *Log;
    std::string Name;
    EEventMap *Map;
};

class EditorTest : public ::testing::Test {
  protected:
    explicit EditorTest(int width = 80, int height = 25)
        : session(width, height), app(session.Argc, session.Argv, -1, -1) {
        Macros.swap(SavedMacros);
        KeyPrefixText[0] = 0;
        Parent = std::make_unique<EEventMap>("T-MODEL", nullptr);
        Map = std::make_unique<EEventMap>("T-PLAIN", Parent.get());
        if (!Modes) Modes = new EMode(nullptr, nullptr, "TEST"); // modes live for the whole run
        Mode = std::make_unique<EMode>(nullptr, Map.get(), "T-TEXT");
    }

    ~EditorTest() override {
        while (frames)
            delete frames;
        while (ActiveModel)
            delete ActiveModel;
        Macros.swap(SavedMacros);
        KeyPrefixText[0] = 0;
    }

    // The first frame with its pane and view, showing the model (or none).
    void OpenFrame(EModel *m = nullptr) {
        ActiveModel = m ? m : ActiveModel;
        ASSERT_EQ(app.FrameNew(), 1);
        frames->Update();
    }
    GxView *Pane() { return dynamic_cast<GxView *>(frames->Active); }

    // A macro of command items (each repeated once) with an optional string argument after each.
    int MakeMacro(std::vector<std::pair<int, std::string>> items) {
        int m = NewMacro(nullptr);
        for (auto &[command, arg] : items) {
            AddMacroCommand(m, command, 1, 0);
            if (!arg.empty()) AddMacroString(m, arg);
        }
        return m;
    }
    void Bind(EEventMap *map, const char *keys, int macro) { SetKey(map, keys)->Cmd = macro; }
    // The command through the application and the pane, with its text arguments in a macro.
    int RunWithArgs(int command, const std::vector<std::string> &args = {}) {
        int m = MakeMacro({{command, ""}});
        for (const std::string &a : args)
            AddMacroString(m, a);
        MacroCursor cursor{m, 1};
        if (ActiveModel) ActiveModel->PrepareCommand();
        return app.RunCommand(Pane(), command, cursor);
    }

    LogModel *NewLogModel(const std::string &name) { return new LogModel(&Calls, name, Map.get()); }

    // A loaded text buffer in the test mode holding the lines, before the current model.
    EBuffer *NewBuffer(const std::string &file, const std::vector<std::string> &lines) {
        auto *b = new EBuffer(0, &ActiveModel, "");
        b->FileName = file;
        b->Mode = Mode.get();
        b->Settings = DefaultModeFlags();
        b->Settings.Num[bf::Undo] = 0;
        for (int i = 0; i < int(lines.size()); i++) {
            if (i > 0) b->InsertLine(i, 0, 0);
            b->InsertChars(i, 0, int(lines[i].size()), lines[i].data());
        }
        b->MarkSaved();
        b->Loaded = 1;
        return b;
    }

    // The message the view shows on its status row, as the user reads it.
    static std::string Message(EView *v) { return v && v->CurMsg ? v->CurMsg : ""; }

    headless::Session session;
    EGUI app;
    std::unique_ptr<EEventMap> Parent;
    std::unique_ptr<EEventMap> Map;
    std::unique_ptr<EMode> Mode;
    std::vector<std::string> Calls;

  private:
    std::deque<Macro> SavedMacros;
};
