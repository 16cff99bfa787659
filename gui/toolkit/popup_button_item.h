// PopupButtonItem: a push button that drops a popup menu of entries when
// held down (type code 44, which DialogBase::findButton does not find).
// A plain click repeats the current entry; the command carries the
// current entry's text as its argument.
//
// Holding: the press pumps messages for 300 ms at a time while the button
// holds the capture; once the time has passed with the pointer inside the
// button, the menu is tracked at the pointer + (2, 2) with the program-wide
// "popup menu open" flag set.  Then the button takes the capture back and
// is sent a release while the dialog procedure ignores commands, so that
// release clicks nothing; the chosen entry becomes current and the button's
// own id arrives as a command, which issues it.  Entries keep the menu ids
// item id x 100 + 1000 + index, which selectById takes as well.
#pragma once

#include <string>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/popup_menu.h"

constexpr int32_t kPopupButtonType = 44;
constexpr win::DWORD kPopupHoldTime = 300;

// Whether a popup button's menu is being tracked (the tool-tip relay
// reads it).
bool popup_menu_open();
// Takes, translates and dispatches waiting messages for the time (ms):
// answers 1 as soon as no window holds the mouse capture, 0 when the time
// ran out.
int pump_messages_while_captured(win::DWORD ms);

class PopupButtonItem : public ButtonItem {
 public:
  PopupButtonItem(const char* caption, const win::POINT* position, const win::SIZE* size, int32_t id,
                  DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context = nullptr);
  ~PopupButtonItem() override;

  // The current text (the empty string when none).
  const char* valueText(int32_t id) override;
  const char* setValueText(const char* text, int32_t id) override;
  int32_t value(int32_t id) override { return id == -1 ? 0 : ButtonItem::value(id); }
  int32_t setValue(int32_t value, int32_t id) override { return id == -1 ? value : ButtonItem::setValue(value, id); }
  // A copy of entry n's text, valid until the next call; empty when none.
  const char* entryText(int n) override;
  void attach() override;
  void createWindow() override;
  void fillRequest(CommandRequest& request) override;
  DialogItem* findByIdOrLabel(int32_t id) override { return selectById(id); }
  // Index -1: after the last entry.
  void addEntry(const char* text, int32_t index, void* data) override;

  const char* currentText() const { return current_.c_str(); }
  int currentIndex() const { return index_; }
  int entryCount() const { return menu_.count(); }
  void enableEntry(int n) { menu_.enableByPosition(n, true); }
  void disableEntry(int n) { menu_.enableByPosition(n, false); }
  // The menu state of entry n by position (-1 when there is none).
  int entryState(int n);
  // A null-terminated array: clears, then adds each at its position.
  void setEntries(const char* const* texts);
  void clearEntries();
  // The button's own id: the current entry's text becomes current; an
  // entry's menu id: that entry becomes current; otherwise the rest of
  // the dialog's chain answers.
  DialogItem* selectById(int32_t id);
  // Runs the hold-and-track loop after the press (from the control).
  void track();
  // The control's procedure before the item subclassed it.
  win::WNDPROC controlProc() const { return controlProc_; }

 private:
  void subclassControl();

  win::WNDPROC controlProc_ = nullptr;
  int16_t index_ = 0;
  std::string current_;
  std::string answer_;
  PopupMenu menu_;
};
