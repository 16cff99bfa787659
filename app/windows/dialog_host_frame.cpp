/*
 * Keeps the frame's list of modeless dialogs and turns unclaimed key presses into application
 * commands. A queued message is offered to the dialogs first and, if none takes it, to
 * translateKey; a false answer from both leaves it for normal dispatch. Disabling the dialogs uses
 * a counter shared by the whole program rather than one for each frame.
 */
#include "app/windows/dialog_host_frame.h"

#include <algorithm>

#include "app/shell/general_application.h"
#include "app/shell/app_state.h"
#include "app/windows/main_frame.h"
#include "app/windows/menu_bar.h"
#include "app/windows/special_characters_palette.h"
#include "document/command/input_event.h"
#include "gui/toolkit/message_input_event.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"
#include "views/window/view_window.h"

namespace {

int modeless_disable_count = 0;

}  // namespace

DialogHostFrame::DialogHostFrame(const char* name, int32_t kind) : ToolbarWindow(name, kind) {}

DialogHostFrame::~DialogHostFrame() = default;

// A dialog already listed keeps its place and still gives true; only a null handle is refused. New
// dialogs go to the front, so the latest one is offered messages first.
bool DialogHostFrame::addModelessDialog(win::HWND dialog) {
  if (!dialog) return false;
  std::vector<win::HWND>& list = modelessDialogs();
  if (std::find(list.begin(), list.end(), dialog) == list.end()) list.insert(list.begin(), dialog);
  return true;
}

bool DialogHostFrame::removeModelessDialog(win::HWND dialog) {
  std::vector<win::HWND>& list = modelessDialogs();
  auto it = std::find(list.begin(), list.end(), dialog);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool DialogHostFrame::isDialogMessage(win::MSG* msg) {
  // The main window's shortcuts pass the palette for the key maps.
  if (special_characters_leave_key(*msg)) return false;
  // A dialog may leave the list while the message is offered.
  std::vector<win::HWND> list = modelessDialogs();
  for (win::HWND dialog : list)
    if (win::is_dialog_message(dialog, msg)) return true;
  return false;
}

bool DialogHostFrame::translateKey(win::MSG* msg) {
  if (msg->message != win::WM_KEYDOWN) return false;
  // A pane that acts on the key itself gets it (the structure pane's
  // Right and Left open and close its rows).
  if (ViewWindow* view = ViewWindow::fromWindow(msg->hwnd); view && view->takesKeyFirst(static_cast<int32_t>(msg->wParam)))
    return false;
  InputEvent event = input_event_from_message(msg->hwnd, msg->message, msg->wParam, msg->lParam, this);
  // Command 0 means that no key map binds the key. The key is noted as unbound and left for normal
  // dispatch, so ordinary typing still reaches the focused window.
  if (event.command() == 0) {
    note_unbound_key_down(*msg);
    return false;
  }
  GeneralApplication* application = the_application();
  // Without an application nothing can run the command, so the key is not reported as used.
  if (!application) return false;
  application->runCommand(&event, event.command());
  return true;
}

FrameMenuBar* DialogHostFrame::makeMenuBar() { return new MenuBar(window(), kind() == kMainFrameKind); }

void DialogHostFrame::broadcastEvent(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { layoutPanes(); }

// Counts like enable_main_window_nested: only the change from 0 to 1 disables and only the return
// to 0 enables. A surplus enable is ignored.
void enable_modeless_dialogs_nested(bool enable) {
  if (enable) {
    if (modeless_disable_count == 0 || --modeless_disable_count != 0) return;
  } else if (++modeless_disable_count != 1) {
    return;
  }
  MainFrame* frame = main_frame();
  if (!frame) return;
  for (win::HWND dialog : frame->modelessDialogs()) win::enable_window(dialog, enable);
}

int modeless_dialogs_disable_count() { return modeless_disable_count; }
