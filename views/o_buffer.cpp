#include "views/o_buffer.h"

#include <algorithm>

#include "editor/e_buffer.h"
#include "views/e_view.h"

EEditPort::EEditPort(EBuffer *buffer, EView *view) : EViewPort(view), Buffer(buffer) {
    LoadPosition();
}

EEditPort::~EEditPort() {
    SavePosition();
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

int EEditPort::SetTop(int col, int row) {
    row = std::max(std::min(row, Buffer->VCount - 1), 0);
    TopRow = row;
    TopCol = col;
    Buffer->InvalidateRows(Buffer->VisToReal(row), -1);
    return 1;
}

EViewPort *EBuffer::MakePort(EView *view) {
    view->Port = new EEditPort(this, view);
    AddView(view);
    return view->Port;
}

int EBuffer::ContextId() {
    return 1;
}
