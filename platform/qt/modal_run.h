// Runs a Qt dialog the way the layer runs a modal window: the mouse
// capture ended (cancel_mode), its owner's top-level window disabled, a
// nested message loop taking and dispatching messages until the dialog is
// closed, the owner enabled again.  A WM_QUIT
// taken inside ends the run (the dialog is rejected) and is posted again
// for the outer loop.
#pragma once

#include "platform/qt/win_types.h"

class QDialog;
class QWidget;

namespace win::detail {

// The Qt window a dialog of `owner` is placed over (null for none).
QWidget* owner_widget(HWND owner);
// Answers QDialog::result() once the dialog is closed.
int run_modal(QDialog* dialog, HWND owner);

}  // namespace win::detail
