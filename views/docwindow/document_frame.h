// DocumentFrame: the MDI child window that shows one document window.
//
// It always holds the main view (made by the document window's create-view
// operation).  With the setting `enable_structure_view` (read once per
// run, default false) it also holds the structure pane (pane id 102) at
// the left, the context pane (pane id 101) above the main view, and
// between the structure pane and the main view a splitter bar
// ("NVSpltBar%d"); the splitter box ("NVSpltBox%d") sits in the bottom
// strip of the one visible pane so that the hidden one can be dragged
// back out.
//
// Pane modes: 0 only the structure pane, 1 only the main view (the mode at
// creation), 2 both, split at the splitter position.  Panes are laid out
// inside the client area inset by 2 while the frame is not maximized.
//
// The frame's window ("NVDocFram%d") carries the object in window word 0;
// document_frame_proc is its procedure (the shell's procedure hands on to
// it).  The frame owns its panes: destroying it removes them from the
// document window and deletes them, context and structure pane first.
#pragma once

#include <cstdint>

#include "gui/toolkit/control_window.h"
#include "views/window/view_frame.h"

class AncestryBar;
class DocPaneWindow;
class DocView;
class StructureView;

class DocumentFrame : public ControlWindow, public ViewFrame {
 public:
  static constexpr int kInset = 2;
  static constexpr int kSplitterWidth = 6;
  // Height of one line of the context pane and its extra height.
  static constexpr int kContextLineHeight = 18;
  static constexpr int kContextExtra = 20;

  // Makes the MDI child in the shell's MDI client (at the pending
  // rectangle when one was set) and the panes.  A frame whose window could
  // not be made holds no panes.
  explicit DocumentFrame(DocView* document);
  ~DocumentFrame() override;
  DocumentFrame(const DocumentFrame&) = delete;
  DocumentFrame& operator=(const DocumentFrame&) = delete;

  // The frame of a frame window (none for any other window).
  static DocumentFrame* fromWindow(win::HWND hwnd);
  // The setting is read on the first frame of a run; forgetting it makes
  // the next frame read it again (a new configuration).
  static void forgetStructureViewSetting();

  // ---- ViewFrame ----
  win::HWND frameWindow() override { return handle(); }
  int paneMode() override { return mode_; }
  int splitterWidth() override { return splitterWidth_; }

  // False shows the frame minimized without activating it; true maximizes
  // it when the active frame is maximized or `max_first_doc` is on, else
  // restores it, then gives it the focus and activates it.
  void show(bool flag) override;

  void layoutPanes();
  // position, origin and total are frame client x values.
  void moveSplitter(int position, int origin, int total);
  // Shows or hides both side panes at once (the frame taking up or
  // dropping a document window); each pane keeps its own shown state.
  void showPanes(bool show);
  // Each side pane on its own: F11 and F12 hide or show one pane and
  // leave the other as it is.  The outline hidden is pane mode 1; shown,
  // it takes the width it had last (a third of the frame the first time).
  void showStructurePane(bool show);
  // Whether the outline is seen beside (or instead of) the page.
  bool structurePaneVisible() const;
  void showContextPane(bool show);
  // The shown state goes to the main view and the structure pane.
  void passShownState(bool shown);
  // Asks the main view to close the document.
  void requestClose();

  DocView* document() const { return document_; }
  DocPaneWindow* mainView() const { return main_; }
  StructureView* structureView() const { return structure_; }
  AncestryBar* contextPane() const { return context_; }
  win::HWND splitterBox() const { return box_; }
  win::HWND splitterBar() const { return bar_; }
  int splitterPosition() const { return position_; }
  bool hasStructurePane() const { return structure_ != nullptr; }

 private:
  void createMdiChild();
  void createPanes();
  // The client area inset by the frame border.
  win::RECT paneArea() const;
  int contextHeight(int areaHeight) const;
  // Places the main view (and the context pane above it) in the column.
  void placeMainColumn(int left, int top, int right, int bottom);
  void placeSplitterBox();
  // The splitter's place in mode 2 for the pane area as it is now.
  int splitterShown(const win::RECT& area) const;
  // Shows each side pane as its own state and the side panes' state say,
  // then lays the panes out.
  void applyPaneVisibility();
  // The document window's flag follows the pane mode.
  void noteStructureShown();

  DocView* document_;
  DocPaneWindow* main_ = nullptr;
  StructureView* structure_ = nullptr;
  AncestryBar* context_ = nullptr;
  win::HWND box_;
  win::HWND bar_;
  int32_t mode_ = 1;
  int16_t position_ = 0;
  int16_t splitterWidth_ = kSplitterWidth;
  bool sidePanesShown_ = true;
  // Where the splitter stood when both panes were last shown (0: never).
  int16_t shownPosition_ = 0;
  // The pane area's width when the splitter was placed (0: never).
  int positionWidth_ = 0;
  bool contextShown_ = true;
};

// The class name "NVDocFram%d" (registered on first use when the shell has
// not registered it).
const char* document_frame_class();
// The frame window's messages: creation stores the frame, sizes lay the
// panes out, closing asks the main view to close the document; minimize,
// maximize, restore and WM_QUERYOPEN pass the shown state on; activation
// (WM_MDIACTIVATE naming the frame) makes its document the active one
// through the view shell.  Everything else goes to the MDI child default.
win::LRESULT document_frame_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
