/*
 * Creates, shows and destroys the frames around document windows, holding ownership of the frames
 * in a list kept apart from the windows. Attaching builds a frame, publishes it as pending while
 * the window's attachFrame runs, then stores it. Detaching destroys the frame first and calls
 * attachFrame again with nothing pending. Destroying a window clears it as the active document,
 * then removes its frame, then deletes it.
 */
#include "app/shell/document_windows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "document/editing/document_object.h"
#include "app/shell/shell_hooks.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/dialog_numbers.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"

namespace {

// The window is only a lookup key here, while the frame is owned, so erasing an entry destroys its
// frame unless that was moved out first.
struct OwnedFrame {
  const DocumentObject* window;
  std::unique_ptr<DocumentFrame> frame;
};

std::vector<OwnedFrame>& frames() {
  static std::vector<OwnedFrame> list;
  return list;
}


// Borrowed, and set only while attach_document_frame runs the window's attachFrame; null at other
// times.
DocumentFrame* pending = nullptr;

// Destroys the window's frame, if it has one, taken off the list first so
// that what its destruction calls no longer finds it there.
void destroy_frame_of(const DocumentObject* window) {
  auto& list = frames();
  auto at = std::find_if(list.begin(), list.end(), [&](const OwnedFrame& entry) { return entry.window == window; });
  if (at == list.end()) return;
  std::unique_ptr<DocumentFrame> frame = std::move(at->frame);
  list.erase(at);
  frame.reset();
}

}  // namespace

DocumentFrame* frame_under_construction() { return pending; }

void show_frame(DocumentFrame* frame, bool show) {
  if (!frame || !frame->handle()) return;
  frame->layoutPanes();
  frame->show(show);
  if (show && frame->document()) frame->document()->fitFormatWidth();
}

bool frame_has_view(DocumentFrame* frame) { return frame && frame->mainView(); }

void attach_document_frame(DocView* window) {
  // A window that already has a main view or a frame is left alone, so repeated calls do not build
  // a second frame.
  if (!window || window->mainView() || window->frame()) return;
  if (!shell_link().mdiClient || !shell_link().mdiClient()) return;
  auto frame = std::make_unique<DocumentFrame>(window);
  // Without a handle the unique_ptr discards the frame here, before it is published or listed.
  if (!frame->handle()) return;
  pending = frame.get();
  window->attachFrame();
  pending = nullptr;
  frames().push_back({window, std::move(frame)});
}

void detach_document_frame(DocView* window) {
  if (!window) return;
  destroy_frame_of(window);
  // With no frame under construction the window forgets its frame.
  window->attachFrame();
}

void drop_document_dialogs() {
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND();
  ToolbarWindow* frame = main ? ToolbarWindow::ofWindow(main) : nullptr;
  if (!frame) return;
  frame->deleteDialog(dlg::kTagUsage);
  frame->deleteDialog(dlg::kMarkedSection);
}

bool in_main_frame(const DocumentObject* window) { return window && window->frame(); }

void bring_frame_forward(const DocumentObject* window) {
  DocumentFrame* frame = window ? window->frame() : nullptr;
  win::HWND child = frame ? frame->handle() : win::HWND();
  win::HWND client = child ? win::get_parent(child) : win::HWND();
  // The frame's parent is the MDI client, which reports its active child; a frame already in front
  // gets no second activation message.
  if (!client || win::send_message(client, win::WM_MDIGETACTIVE, 0, 0) == static_cast<win::LRESULT>(child.value)) return;
  win::send_message(client, win::WM_MDIACTIVATE, static_cast<win::WPARAM>(child.value), 0);
}

void destroy_document_window(DocumentObject* window) {
  if (!window) return;
  // Never leave the chain holding a window that is gone; it stops being
  // active while its panes are still there.
  if (active_document() == window) {
    if (GeneralApplication* application = the_application())
      application->setActiveDocument(nullptr);
    else
      set_active_document(nullptr);
  }
  // The frame was built with a pointer to this window, so it must go while that pointer is still
  // valid.
  destroy_frame_of(window);
  delete window;
}
