#include "app/view_switch/view_switch_pair.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/shell/app_state.h"
#include "app/shell/document_windows.h"
#include "app/shell/general_application.h"
#include "app/files/import_command.h"
#include "app/files/recent_files.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

// The frame's rectangle in its MDI client's coordinates.
void open_next_frame_in_place_of(DocView* window) {
  DocumentFrame* frame = window ? window->frame() : nullptr;
  win::HWND handle = frame ? frame->handle() : win::HWND();
  win::HWND client = shell_link().mdiClient ? shell_link().mdiClient() : win::HWND();
  win::RECT rect;
  if (!handle || !client || !win::get_window_rect(handle, &rect)) return;
  win::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  if (!win::screen_to_client(client, &corners[0]) || !win::screen_to_client(client, &corners[1])) return;
  ViewWindow::setPendingRect(win::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

namespace {

// Windows hidden by a switch whose frames still wait to go: the frame of
// the window a running command or a key handler belongs to is hidden at
// once and deleted only when the outermost dispatch has returned.
std::vector<DocView*>& frames_to_remove() {
  static std::vector<DocView*> windows;
  return windows;
}

bool forget_frame_removal(DocView* window) {
  auto& list = frames_to_remove();
  auto at = std::find(list.begin(), list.end(), window);
  if (at == list.end()) return false;
  list.erase(at);
  return true;
}

void remove_waiting_frames() {
  std::vector<DocView*> waiting = std::exchange(frames_to_remove(), {});
  for (DocView* window : waiting) detach_document_frame(window);
}

void hide_frame_later(DocView* window) {
  DocumentFrame* frame = window->frame();
  if (!frame || !frame->handle()) return;
  win::show_window(frame->handle(), win::SW_HIDE);
  if (std::find(frames_to_remove().begin(), frames_to_remove().end(), window) == frames_to_remove().end())
    frames_to_remove().push_back(window);
  run_after_dispatch(remove_waiting_frames);
}

// Deletes the hidden window once no half of the pair runs.
void end_pair_when_idle(ViewSwitchWindows& windows) {
  if (!windows.over || windows.running > 0) return;
  DocView* hidden = std::exchange(windows.hidden, nullptr);
  if (!hidden) return;
  forget_frame_removal(hidden);
  destroy_document_window(hidden);
}

void release_half(const std::shared_ptr<ViewSwitchWindows>& windows) {
  if (!windows || windows->over) return;
  windows->over = true;
  end_pair_when_idle(*windows);
}

// Marks a half as running for the scope; a release during the run waits.
class RunningHalf {
 public:
  explicit RunningHalf(std::shared_ptr<ViewSwitchWindows> windows) : windows_(std::move(windows)) {
    ++windows_->running;
  }
  ~RunningHalf() {
    --windows_->running;
    end_pair_when_idle(*windows_);
  }
  RunningHalf(const RunningHalf&) = delete;
  RunningHalf& operator=(const RunningHalf&) = delete;

 private:
  std::shared_ptr<ViewSwitchWindows> windows_;
};

// The pair's switch: the hidden window comes back, the shown one goes.
void switch_pair(ViewSwitchWindows& windows) {
  if (!windows.hidden || !windows.shown) return;
  switch_document_windows(windows.hidden, windows.shown);
  std::swap(windows.shown, windows.hidden);
}

void send_to(DocView* window, int16_t command) {
  if (!window) return;
  CommandRequest request(command);
  dispatch_command(window, request);
}

}  // namespace

void switch_document_windows(DocView* show, DocView* hide) {
  if (!show || !hide || show == hide) return;
  suspend_inspector();
  // A window switched back before its frame went keeps that frame.
  forget_frame_removal(show);
  if (!show->frame()) open_next_frame_in_place_of(hide);
  attach_document_frame(show);
  const char* title = show->title();
  show->setWindowTitle(title ? title : show->filePath());
  GeneralApplication* application = the_application();
  if (application) application->addDocument(show);
  show->setMenuNeedsSetup(true);
  show->showFrame(true);
  show->redisplay();
  if (application) application->removeDocument(hide);
  forget_recent_window(hide);
  hide_frame_later(hide);
  resume_inspector();
}

// ---- the first half ----

ViewSwitchUndoCommand::ViewSwitchUndoCommand(int16_t number, DocView* show, DocView* hide)
    : EditCommand(number, show), windows_(std::make_shared<ViewSwitchWindows>()) {
  // Before the switch the window to show is the hidden one.
  windows_->shown = hide;
  windows_->hidden = show;
  setUndoable(true);
}

ViewSwitchUndoCommand::~ViewSwitchUndoCommand() = default;

void ViewSwitchUndoCommand::doIt() {
  RunningHalf running(windows_);
  DocView* left = windows_->shown;
  partner_ = new ViewSwitchPartner(commandNumber(), left, this);
  partner_->doIt();
  left->addToHistory(partner_);
  switch_pair(*windows_);
  EditCommand::doIt();
}

void ViewSwitchUndoCommand::undo() {
  RunningHalf running(windows_);
  switch_pair(*windows_);
  // The window shown now undoes the partner in its own history.
  send_to(windows_->shown, cmd::kUndo);
  EditCommand::undo();
}

void ViewSwitchUndoCommand::redo() {
  RunningHalf running(windows_);
  switch_pair(*windows_);
  EditCommand::redo();
}

void ViewSwitchUndoCommand::release() {
  std::shared_ptr<ViewSwitchWindows> windows = windows_;
  release_half(windows);
  EditCommand::release();
}

// ---- the partner ----

ViewSwitchPartner::ViewSwitchPartner(int16_t number, DocView* left, ViewSwitchUndoCommand* first)
    : EditCommand(number, left), windows_(first->windows()), switchedTo_(static_cast<DocView*>(first->context())) {
  setUndoable(true);
}

ViewSwitchPartner::~ViewSwitchPartner() = default;

void ViewSwitchPartner::redo() {
  RunningHalf running(windows_);
  // The other window's history redoes the first half, which switches.
  if (!windows_->over) send_to(switchedTo_, cmd::kRedo);
  EditCommand::redo();
}

void ViewSwitchPartner::release() {
  std::shared_ptr<ViewSwitchWindows> windows = windows_;
  release_half(windows);
  EditCommand::release();
}

void run_paired_command(int16_t number, DocView* oldWindow, DocView* newWindow) {
  auto* first = new ViewSwitchUndoCommand(number, newWindow, oldWindow);
  first->doIt();
  newWindow->addToHistory(first);
}
