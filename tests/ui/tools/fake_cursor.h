#pragma once

#include "ui/tools/frm_tool_window.h"

#include <QPoint>

// The mouse cursor as every tool window reads it, at a place the test sets, for the scope of the
// object. The offscreen screen places windows exactly where they are moved, without a frame.
class FakeCursor {
public:
    explicit FakeCursor(QPoint APosition = {}) : Position(APosition) {
        FPrevious = TfrmToolWindow::SetCursorPositionSource([this] { return Position; });
    }
    ~FakeCursor() { TfrmToolWindow::SetCursorPositionSource(FPrevious); }
    FakeCursor(const FakeCursor&) = delete;
    FakeCursor& operator=(const FakeCursor&) = delete;

    QPoint Position;

private:
    TfrmToolWindow::TCursorPosition FPrevious;
};
