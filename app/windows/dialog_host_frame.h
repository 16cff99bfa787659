// DialogHostFrame: the frame level that hosts the modeless dialogs and
// turns key downs into commands through the key maps.
//
// The modeless dialogs are listed newest first, each window once; the
// event loop offers every queued message to them (isDialogMessage), then
// to the key maps (translateKey).  Enabling and disabling of the listed
// dialogs nests through one program-wide counter: the first disabling
// disables them all, the enabling that brings the counter back to 0
// enables them again.
#pragma once

#include "gui/toolkit/toolbar_window.h"

class DialogHostFrame : public ToolbarWindow {
 public:
  DialogHostFrame(const char* name, int32_t kind);
  ~DialogHostFrame() override;

  // Adds the window at the head unless listed; answers whether it is
  // listed now.
  bool addModelessDialog(win::HWND dialog);
  // False when the window is not listed.
  bool removeModelessDialog(win::HWND dialog);
  // Offers the message to each listed dialog in order; true when one took
  // it.
  bool isDialogMessage(win::MSG* msg);
  // A WM_KEYDOWN whose key a key map binds runs that command (true).
  bool translateKey(win::MSG* msg);

  // The panes attached to the frame (nothing here).
  virtual void layoutPanes() {}
  // Lays out the panes, then gives each shown pane the message's event.
  virtual void broadcastEvent(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
  // The status line's right-hand field and left-hand (progress) field;
  // nothing in this class.
  virtual void setStatusText(const char*) {}
  virtual void setProgressText(const char*) {}

 protected:
  // The frame's MenuBar: the main frame's own menu, else a new one.
  FrameMenuBar* makeMenuBar() override;
};

// Nested enabling (true) and disabling (false) of every modeless dialog of
// the main frame.
void enable_modeless_dialogs_nested(bool enable);
// The counter of enable_modeless_dialogs_nested (tests).
int modeless_dialogs_disable_count();
