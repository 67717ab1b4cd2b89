#pragma once

// The frame operations that the front-end contract keeps inside wibpm: its rings of frames and
// views and the ids the window thread's messages name them by. Editor thread.

class GFrame;
class GView;

namespace PmFrames {
int SelectView(GFrame *frame, GView *view); // 0 when refused (no views, a grab)
void AddView(GFrame *frame, GView *view);
void RemoveView(GFrame *frame, GView *view);
GView *FindView(int id);   // around every frame's ring of views
GFrame *FindFrame(int id); // around the ring of frames
int NewId();
} // namespace PmFrames
