// MenuBar: the frame's platform menu seen by command number.  Items are
// addressed by their command id (ids below 8000 are command numbers, 8000
// and above the MDI window list); labels are written in the toolkit's
// menu-label markup.
//
// A MenuBar of the main frame (window kind 11) wraps the frame's own menu;
// one of any other window wraps a new empty menu, which it destroys.
// Every operation does nothing (answering 0, false or the empty text) when
// there is no menu.  Changes of the item list redraw the owner's bar.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/toolbar_window.h"
#include "platform/qt/win_types.h"

class MenuBarSpec;

class MenuBar : public FrameMenuBar {
 public:
  // `owner` is the window whose bar is redrawn; `frame` wraps its menu.
  MenuBar(win::HWND owner, bool frame);
  ~MenuBar() override;

  win::HMENU menu() const { return menu_; }
  void deleteItem(int id) override;
  // Deletes the item right after `id` in its popup, or right before it.
  void deleteItemNear(int id, bool before);
  // Keeps a grayed item grayed (and disabled); a check mark is not kept.
  void setItemText(int command, const char* label) override;
  std::string itemText(int command) const override;
  void enableItem(int id, bool disable) override;
  void checkItem(int id, bool check) override;
  // A label beginning with "-" inserts a separator.
  void insertItemBefore(int id, const char* label, int newId);
  void insertItemAfter(int id, const char* label, int newId) override;
  void appendItemTo(int id, const char* label, int newId) override;
  bool hasItem(int id) const override;
  // Grays every item below 8000 of the top-level popups and the popups
  // one level below them, leaving a maximised child's system menu (the
  // bar's first item, a picture, where the bar holds one) alone.
  void grayDocumentCommands(win::HWND mdiClient);
  // Menu items have no objects of their own here.
  void* itemObject(int) const { return nullptr; }

  // Replaces the bar's popups by the description's columns.
  void build(const MenuBarSpec& spec);

 private:
  void redraw();

  win::HWND owner_;
  win::HMENU menu_;
  bool ownsMenu_;
};
