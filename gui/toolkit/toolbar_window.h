// ToolbarWindow: the level of the frame classes that owns the toolbar dock
// together with the frame's toolbars, its menu-bar object and its list of
// modeless dialogs.
//
// The main frame's level also owns the dialog registry, made on its first
// request; the dialog operations of any other frame go to the main frame's
// registry.
//
// The main frame (kind 11) makes its window of class "NVFrame%d" (the
// shell registers it; the frame's WM_CREATE makes the MDI client, kept as
// the first child), keeps this object in window long 4, makes the dock and
// the "Standard" toolbar on it (through the shell) at the head of the
// toolbar list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/dockable_toolbar.h"
#include "gui/toolkit/frame_window.h"
#include "gui/toolkit/toolbar_dock.h"

// The frame's menu bar as the toolkit sees it.
class FrameMenuBar {
 public:
  virtual ~FrameMenuBar();
  virtual void setItemText(int command, const char* text) = 0;
  virtual std::string itemText(int command) const = 0;
  // Grays and disables the item (disable) or enables it.
  virtual void enableItem(int /*command*/, bool /*disable*/) {}
  virtual void checkItem(int /*command*/, bool /*check*/) {}
  // A new item after `command`, or at the end of the popup that holds it;
  // nothing when no popup holds `command`.
  virtual void insertItemAfter(int /*command*/, const char* /*label*/, int /*newCommand*/) {}
  virtual void appendItemTo(int /*command*/, const char* /*label*/, int /*newCommand*/) {}
  virtual void deleteItem(int /*command*/) {}
  virtual bool hasItem(int /*command*/) const { return false; }
};

class ToolbarWindow : public FrameWindow {
 public:
  ToolbarWindow(const char* name, int32_t kind);
  ~ToolbarWindow() override;

  // The ToolbarWindow of a main frame window; none for any other window.
  static ToolbarWindow* ofWindow(win::HWND window);

  // Forwarded to the menu-bar object; the empty string without one.
  void setMenuItemText(int command, const char* text);
  std::string menuItemText(int command) const;

  // ---- the dialogs by number (see DialogRegistry) ----
  // The main frame's registry, made on first use; other frames answer the
  // program's registry (the main frame's when there is one).
  DialogRegistry& dialogRegistry();
  DialogBase* dialog(int number) { return dialogRegistry().createDialog(number); }
  DialogBase* showDialog(int number, bool flag) { return dialogRegistry().showDialog(number, flag); }
  bool isDialogCreated(int number) { return dialogRegistry().isCreated(number); }
  void deleteDialog(int number) { dialogRegistry().deleteDialog(number); }
  void forgetDialog(int number) { dialogRegistry().clearSlot(number); }
  // Disables (true) or enables a command in every made dialog and in the
  // menu.
  void setCommandDisabled(int command, bool disable);
  void disableCommand(int command) { setCommandDisabled(command, true); }
  void enableCommand(int command) { setCommandDisabled(command, false); }

  // Shows or hides every docked toolbar.
  void showAllToolbars(bool show);
  // Minimises the frame without activating it, or restores a minimised
  // frame without activating it (nothing when it is not minimised).
  void iconify(bool iconify);
  // Sends the frame WM_SIZE (restored, its client size) with the forcing
  // flag set while it is handled.
  void relayout();
  bool relayoutForced() const { return relayoutForced_; }

  // Made on first use.
  FrameMenuBar* menuBar();
  ToolbarDock* dock() const { return dock_.get(); }
  DockableToolbar* firstToolbar() const { return firstToolbar_; }
  // Takes ownership of the list from that toolbar on.
  void setFirstToolbar(DockableToolbar* toolbar) { firstToolbar_ = toolbar; }
  // Appends a docked toolbar made by the shell to the list (owned).
  void appendToolbar(DockableToolbar* toolbar);

  // ---- the floating palettes (owned; deleted after the docked toolbars) ----
  void addPalette(DockableToolbar* palette);
  void removePalette(DockableToolbar* palette);
  const std::vector<DockableToolbar*>& palettes() const { return palettes_; }
  // Each palette redraws its caption strip.
  void redrawPaletteCaptions();
  // Nested disabling of the palettes' windows while a modal run lasts (a
  // click on a palette then reaches nothing): the first disabling call
  // disables them, the matching last enabling call enables them again.
  // Answers whether this call changed them.
  bool enableToolbars(bool enable);

  // ---- the toolbar buttons follow the command states ----
  void enableCommandButtons(bool enable, int command);
  // The listed commands' buttons enabled, every other button disabled.
  void setEnabledCommands(const int16_t* commands, int count);
  std::vector<win::HWND>& modelessDialogs() { return modeless_; }
  win::HWND firstChild() const { return firstChild_; }
  void* spare() const { return spare_; }
  void setSpare(void* pointer) { spare_ = pointer; }

 protected:
  // Makes the frame's menu-bar object (none in this level).
  virtual FrameMenuBar* makeMenuBar() { return nullptr; }

 private:
  std::unique_ptr<DialogRegistry> registry_;
  std::unique_ptr<FrameMenuBar> menuBar_;
  bool menuBarMade_ = false;
  std::unique_ptr<ToolbarDock> dock_;
  DockableToolbar* firstToolbar_ = nullptr;
  std::vector<DockableToolbar*> palettes_;
  std::vector<win::HWND> modeless_;
  win::HWND firstChild_;
  bool relayoutForced_ = false;
  int toolbarsDisabled_ = 0;  // the nesting count of enableToolbars
  void* spare_ = nullptr;
};
