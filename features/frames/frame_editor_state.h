// What the Frame Editor's dialog procedure and its drawing control share
// while the dialog is open: one dialog at a time, since it is modal.
#pragma once

#include "features/frames/frame_tree.h"
#include "platform/qt/win_types.h"

namespace frame_editor {

struct DialogState {
  win::HWND dialog;
  win::HWND control;
  win::WNDPROC sizeEditProc = nullptr;  // the Size edit's own procedure
  int scrolling = 0;                    // 0 none, 1 YES, 2 NO, 3 AUTO
  bool controlFocused = false;
};

// The open dialog's state; null while none is open.
DialogState* dialog_state();

// The dialog's fields to the selected frame (setFrameProperties), then
// undo and redo enabled by the history.
void commit_fields();
// The fields show the selected node.
void show_selection();
void update_undo_redo();
// Redraws the drawing control and the outline around it.
void repaint_control();

// The drawing control's state between messages.
void reset_control_state();

}  // namespace frame_editor
