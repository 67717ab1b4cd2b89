#include "views/o_buffer.h"

#include <algorithm>
#include <cstdlib>

#include "config/c_color.h"
#include "editor/e_buffer.h"
#include "views/e_view.h"
#include "views/gx_view.h"

EEditPort::EEditPort(EBuffer *buffer, EView *view) : EViewPort(view), Buffer(buffer) {
    LoadPosition();
    int w = 0, h = 0;
    if (view->MView && view->MView->Win && view->MView->QueryGridSize(&w, &h) == 0) {
        Cols = w;
        Rows = h - 1;
    }
}

EEditPort::~EEditPort() {
    SavePosition();
}

ExModelView *EEditPort::Component() const {
    return View ? View->MView : nullptr;
}

void EEditPort::RefreshChanged() {
    Buffer->UpdateViews();
}

void EEditPort::RepaintAll() {
    InvalidateAll();
}

void EEditPort::LoadPosition() {
    CurRow = Buffer->Cursor.Row;
    CurCol = Buffer->Cursor.Col;
    TopRow = Buffer->TopPos.Row;
    TopCol = Buffer->TopPos.Col;
}

void EEditPort::SavePosition() {
    Buffer->Cursor = EPos{CurRow, CurCol};
    Buffer->TopPos = EPos{TopRow, TopCol};
}

void EEditPort::Resize(int width, int height) {
    Cols = width;
    Rows = height - 1;
    InvalidateAll();
}

int EEditPort::SetTop(int col, int row) {
    row = std::max(std::min(row, Buffer->VCount - 1), 0);
    TopRow = row;
    TopCol = col;
    Buffer->InvalidateRows(Buffer->VisToReal(row), -1);
    return 1;
}

void EEditPort::InvalidateAll() {
    Buffer->InvalidateRows(Buffer->VisToReal(std::max(TopRow, 0)), -1);
}

void EEditPort::ScrollLines(int delta) {
    int n = std::abs(delta);
    ExModelView *mv = Component();
    if (!mv || n >= Rows || n == 0) return;
    mv->ScrollBox(delta > 0 ? 0 : 1, 0, 0, Cols, Rows, ColorOf(UiColor::PlainBackground), n);
}

void EEditPort::DrawLine(int row, const TCell *cells) {
    ExModelView *mv = Component();
    if (row < TopRow || row >= TopRow + Rows || !mv || !mv->Win || mv->Win->GetViewTarget() != mv) return;
    mv->WriteBox(0, row - TopRow, Cols, 1, cells);
}

EViewPort *EBuffer::MakePort(EView *view) {
    view->Port = new EEditPort(this, view);
    AddView(view);
    return view->Port;
}

int EBuffer::ContextId() {
    return 1;
}
