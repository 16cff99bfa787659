// MainFrame: the program's one main frame (a kind-11 toolbar window of
// class "NVFrame%d", 500 x 450 at first).  Its window procedure lives in
// main_frame_proc.cpp; its window holds the MDI client, the toolbar dock
// and the status line.
//
// The main frame lays out the panes attached to it: pane 100 the main
// view, 101 the context pane, 102 the alternative view (shown in place of
// a missing main view).  The context pane is n x 18 + 20 pixels high for n
// lines: "context.height" of section "Kernwright" in the ini file (3 when
// missing, 0 or less), 1 for a one-line pane, at most
// (client height - 40) / 18 - 1.
#pragma once

#include <vector>

#include "app/windows/editor_frame.h"

class ViewWindow;

class MainFrame : public EditorFrame {
 public:
  MainFrame(const char* displayName, const char* shortName);
  ~MainFrame() override;

  void layoutPanes() override;
  void broadcastEvent(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;

  // The panes attached to the frame, in order.
  std::vector<ViewWindow*>& panes() { return panes_; }

 private:
  std::vector<ViewWindow*> panes_;
};

// The context pane's height in pixels for the setting's line count, its
// one-line mode and the frame's client height; 0 for no height.
int context_pane_height(int settingLines, bool oneLine, int clientHeight);

// The program's main frame (none before it is made and after its window
// is destroyed) and its MDI client.
MainFrame* main_frame();
void set_main_frame(MainFrame* frame);
win::HWND mdi_client_window();
void set_mdi_client_window(win::HWND client);
