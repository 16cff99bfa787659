/*
 * Sizes the shell's main frame and stacks its panes: the main pane, or the alternative one when
 * the main is not visible, fills the client area above a strip for a visible context pane.
 * broadcastEvent lays out the frame's own panes first and then has the visible panes of the active
 * document window resize. The frame and the MDI client are kept in file-level variables, and
 * constructing a frame makes it the current one.
 */
#include "app/windows/main_frame.h"

#include "document/command/input_event.h"
#include "gui/toolkit/message_input_event.h"
#include "gui/toolkit/shell_link.h"
#include "platform/profiles.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

constexpr int kInitialWidth = 500;
constexpr int kInitialHeight = 450;
constexpr int kLineHeight = 18;
constexpr int kMainPane = 100;
constexpr int kContextPane = 101;
constexpr int kAlternativePane = 102;

MainFrame* the_main_frame = nullptr;
win::HWND the_mdi_client;

ViewWindow* shown_pane(const std::vector<ViewWindow*>& panes, int id) {
  for (ViewWindow* pane : panes)
    if (pane->paneId() == id && pane->handle() && win::is_window_visible(pane->handle())) return pane;
  return nullptr;
}

}  // namespace

int context_pane_height(int settingLines, bool oneLine, int clientHeight) {
  int lines = oneLine ? 1 : settingLines;
  if (lines <= 0) lines = 3;
  // Keeps room for the other pane. A client height of 450 allows (450 - 40) / 18 - 1 = 21 lines,
  // so a setting of 3 stands and gives 3 * 18 + 20 = 74; a height of 60 allows none and gives 0.
  int most = (clientHeight - 40) / kLineHeight - 1;
  if (lines > most) lines = most;
  return lines > 0 ? lines * kLineHeight + 20 : 0;
}

MainFrame::MainFrame(const char* displayName, const char* shortName)
    : EditorFrame(displayName, shortName, kMainFrameKind) {
  the_main_frame = this;
  if (window()) win::set_window_pos(window(), win::HWND(), 0, 0, kInitialWidth, kInitialHeight,
                                    win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

MainFrame::~MainFrame() {
  // A newer frame may have taken the place, and must keep it when an older one goes.
  if (the_main_frame == this) the_main_frame = nullptr;
}

void MainFrame::layoutPanes() {
  if (panes_.empty() || !window()) return;
  win::RECT client;
  win::get_client_rect(window(), &client);
  ViewWindow* context = shown_pane(panes_, kContextPane);
  int contextHeight = 0;
  if (context) {
    std::string ini = ini_file_path();
    int lines = win::get_private_profile_int("Kernwright", "context.height", 3, ini.c_str());
    // A client rectangle starts at 0,0, so its bottom is the height.
    contextHeight = context_pane_height(lines, false, client.bottom);
  }
  ViewWindow* main = shown_pane(panes_, kMainPane);
  if (!main) main = shown_pane(panes_, kAlternativePane);
  if (!main) return;
  if (!context) {
    win::move_window(main->handle(), 0, 0, client.right, client.bottom, true);
    return;
  }
  win::move_window(main->handle(), 0, 0, client.right, client.bottom - contextHeight, true);
  win::move_window(context->handle(), 0, client.bottom - contextHeight, client.right, contextHeight, true);
}

void MainFrame::broadcastEvent(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  layoutPanes();
  // The panes of the active document window, not the frame's own.
  auto* active = dynamic_cast<DocView*>(active_document_window());
  // The cast also gives null when the active window is not a DocView.
  if (!active) return;
  for (ViewWindow* pane : active->views()) {
    if (!pane->handle() || !win::is_window_visible(pane->handle())) continue;
    // Built anew for each pane because the pane is the event's target; the event lives only for
    // this resize call.
    InputEvent event = input_event_from_message(window, message, wparam, lparam, pane);
    pane->resize(&event);
  }
}

MainFrame* main_frame() { return the_main_frame; }
void set_main_frame(MainFrame* frame) { the_main_frame = frame; }
win::HWND mdi_client_window() { return the_mdi_client; }
void set_mdi_client_window(win::HWND client) { the_mdi_client = client; }
