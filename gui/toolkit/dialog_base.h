// DialogBase: the base of every dialog.  A dialog owns a chain of items
// (it heads the WindowBase sibling chain), places them by their anchors
// with margins and spacings in the dialog font's units, turns them into an
// in-memory dialog template and runs modal or modeless under the one
// toolkit dialog procedure.  A modeless dialog can be pinned, so that its
// command buttons do not close it.
//
// Geometry answers the stored rectangle; WM_MOVE keeps the stored left and
// top at the window's client origin, so a modeless dialog reopens where
// the user left it.  Destruction destroys the items, the registered GDI
// objects and the window.
//
// Layout (layoutItems): a horizontal pass, then a vertical pass, each
// placing every item once by its anchor on that axis (placeItem); an item
// without an anchor keeps its place and does not count toward the extent;
// the items of a cycle of anchors keep their coordinates on that axis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/control_window.h"
#include "gui/toolkit/dialog_item.h"
#include "platform/qt/notify_header.h"
#include "platform/qt/win_types.h"

constexpr int32_t kDialogType = 20;
constexpr int16_t kUnplacedModeless = -20000;
constexpr int32_t kPinMenuId = 999;
constexpr uint32_t kDialogStyle = 0x00C801C4;
constexpr uint32_t kModelessStyleBit = 0x01;
constexpr uint32_t kResizableStyle = 0x00040000;  // WS_THICKFRAME
// The largest template the 16-bit template size can describe.
constexpr size_t kTemplateLimit = 0xFFFF;

class DocumentWindowLink;

class DialogBase : public ControlWindow {
 public:
  DialogBase(const char* title, win::HWND owner, const win::POINT* position, const win::SIZE* size, int32_t id,
             bool modal, bool statusLabel = false, const char* resourceTemplate = nullptr,
             int32_t focusItemId = -1, int32_t typeCode = kDialogType);
  ~DialogBase() override;

  // ---- geometry answers the stored rectangle ----
  int top() const override { return WindowBase::top(); }
  int left() const override { return WindowBase::left(); }
  int width() const override { return WindowBase::width(); }
  int height() const override { return WindowBase::height(); }
  void setPosition(const win::POINT* point) override { WindowBase::setPosition(point); }
  void setSize(const win::SIZE* size) override { WindowBase::setSize(size); }
  // The title; the caption too when the window exists.
  void setText(const char* title) override { setTitle(title); }
  void runCommandItem(InputEvent*) override {}

  // ---- dialog operations, in slot order ----
  virtual void setTitle(const char* title);
  // Pinned modeless dialogs stay open; a modeless one without a window
  // does nothing; otherwise dismiss.
  virtual void close();
  // Modal: ends with IDOK; modeless: show(false).
  virtual void dismiss();
  // True creates and runs (modal: returns when it ends); false closes.
  void show(bool flag) override;
  virtual bool isVisible() const;
  // Lays out (when auto layout is on), adds the status label, writes the
  // header and every item's records.  False when a record cannot be
  // written or the template would outgrow its 16-bit size.
  virtual bool buildTemplate();
  virtual int32_t dialogAnswer() { return -1; }
  virtual void dialogHook1() {}
  virtual void dialogHook2() {}
  virtual bool canClose(int32_t /*id*/, int32_t /*value*/, int32_t /*extra*/) { return true; }
  virtual void afterCommand(int32_t /*id*/, int32_t /*value*/, int32_t /*extra*/) {}
  virtual void update(int /*flag*/) {}
  // The window's document is about to go: a dialog holding on to its
  // tables lets go of them now.
  virtual void windowDocumentGoing(DocumentWindowLink* /*window*/) {}
  // -1 re-sends the stored id; another id is stored; sent with
  // DM_SETDEFID when the window exists.
  virtual void setDefaultButton(int32_t id);
  virtual void setCancelButtonById(int32_t id);
  virtual void setCancelButton(DialogItem* /*item*/) {}
  virtual void dialogHook3() {}
  virtual void setStatusText(const char* text);
  virtual void setStatusText2(const char* text) { setStatusText(text); }
  // A movable global block holding the template; raises out of memory
  // when it cannot be allocated.
  virtual void copyTemplateToGlobal();
  // Modal: the text; modeless: make_window_title of it.
  virtual std::string decorateTitle(const char* text);
  // Attaches every item in chain order, then sets the caption again.
  virtual void updateAllItems();
  virtual bool beforeItemNotify(int /*notification*/, int32_t /*id*/, int32_t /*value*/, int32_t /*extra*/) {
    return false;
  }
  virtual void afterItemNotify(int /*notification*/, int32_t /*id*/, int32_t /*value*/, int32_t /*extra*/) {}
  virtual void enableItem(int32_t id) { enable(id); }
  virtual void disableItem(int32_t id) { disable(id); }
  virtual void setItemEnabled(bool flag, int32_t id) { flag ? enable(id) : disable(id); }

  // ---- margins and spacings (pixels) ----
  int topMargin() const { return topMargin_; }
  int leftMargin() const { return leftMargin_; }
  int verticalSpacing() const { return vSpacing_; }
  int horizontalSpacing() const { return hSpacing_; }
  void setTopMargin(int v) { topMargin_ = static_cast<int16_t>(v); }
  void setLeftMargin(int v) { leftMargin_ = static_cast<int16_t>(v); }
  void setVerticalSpacing(int v) { vSpacing_ = static_cast<int16_t>(v); }
  void setHorizontalSpacing(int v) { hSpacing_ = static_cast<int16_t>(v); }
  win::SIZE charsToPixels(win::SIZE chars) const;

  // ---- items by id (neutral answers for -1 or an unknown id) ----
  DialogItem* firstItem() const { return static_cast<DialogItem*>(next()); }
  DialogItem* findItem(int32_t id);
  DialogItem* findButton(int32_t id);
  // The item of that id when it has that type code.
  DialogItem* findItemOfType(int32_t id, int32_t typeCode);
  DialogItem* listItemById(int32_t id) { return findItemOfType(id, item_type::kList); }
  DialogItem* editItemById(int32_t id) { return findItemOfType(id, item_type::kEditText); }
  DialogItem* choiceItemById(int32_t id) { return findItemOfType(id, item_type::kChoice); }
  DialogItem* editStackById(int32_t id) { return findItemOfType(id, item_type::kEditStack); }
  DialogItem* toggleById(int32_t id) { return findItemOfType(id, item_type::kToggle); }
  // Entry n of a list or choice; none without such an item.
  const char* getItemEntryText(int32_t id, int n);
  // Text and value appended through the item's addEntry.
  void addChoiceEntry(int32_t id, const char* text, int32_t value);
  void addEditStackEntry(int32_t id, const char* text, int32_t value);
  void addToggleEntry(int32_t id, const char* text, int32_t value);
  const char* getItemText(int32_t id);
  void setItemText(int32_t id, const char* text);
  int32_t getItemValue(int32_t id);
  void setItemValue(int32_t id, int32_t value);
  const char* getItemLabel(int32_t id);
  void setItemLabel(int32_t id, const char* text);
  void setItemHidden(bool hidden, int32_t id);
  bool isItemHidden(int32_t id);

  // ---- list, edit and choice operations by id (dialog_lists.cpp) ----
  void clearList(int32_t id);
  void refreshList(int32_t id);
  // The row index is not used: the list orders rows by its sort column.
  void insertListRow(int32_t id, int row, const char* text);
  int listSelection(int32_t id);
  void selectListRow(int32_t id, int row, bool flag);
  // Column -1: the whole row.
  const char* listCellText(int32_t id, int row, int column);
  int listRowCount(int32_t id);
  bool isListRowSelected(int32_t id, int row);
  void limitEditText(int32_t id, int limit);
  void clearChoiceEntries(int32_t id);
  // WM_NOTIFY: a list whose header control sent it takes it.
  void notifyFromControl(const win::NMHDR& record);

  // ---- geometry by id ----
  int itemTop(int32_t id);
  int itemLeft(int32_t id);
  int itemHeight(int32_t id);
  int itemWidth(int32_t id);
  int itemLabelHeight(int32_t id);
  int itemLabelWidth(int32_t id);
  void setItemSize(int32_t id, int width, int height);
  void resizeItem(int32_t id, int width, int height) { setItemSize(id, width, height); }
  // The other dimension stays.
  void setItemHeight(int32_t id, int height);
  void setItemWidth(int32_t id, int width);
  void setItemVerticalOffset(int offset, int32_t id);
  int itemVerticalOffset(int32_t id);
  void setItemHorizontalOffset(int offset, int32_t id);
  int itemHorizontalOffset(int32_t id);
  // Fix one coordinate; the other axis keeps its anchor, align flag,
  // anchor id and offset.
  void setItemTop(int value, int32_t id);
  void setItemLeft(int value, int32_t id);
  void setItemPosition(int32_t id, int x, int y);
  void resetItemPosition(DialogItem* item, int x, int y);

  // ---- layout ----
  void layoutItems();
  void placeItem(DialogItem* item, bool horizontal);
  // A row (same-size clear) or a column of equal buttons (same-size set);
  // none in `items` is skipped; below/rightOf none stand for the dialog.
  void layoutButtons(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf, bool sameSize);
  void layoutButtonsByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf, bool sameSize);
  void alignLabelledColumn(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf);
  void alignColumn(DialogItem* const* items, int count, WindowBase* below, WindowBase* rightOf);
  // Up to 64 ids; unknown ids are skipped (and, for the first, items that
  // are not edit fields).
  void alignEditColumnByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf);
  void alignColumnByIds(const int32_t* ids, int count, WindowBase* below, WindowBase* rightOf);
  // Direction 0: a row below the rectangle (top, left, bottom, right);
  // direction 1: a column of equal items right of it.  Mode 0 starts
  // after the spacing, 1 moves by the free room, 2 by half of it, 3
  // shares it out equally.
  void distributeItems(int direction, int mode, const Rect16& rect, int count, DialogItem* const* items);
  // Chooses the focus item (see setFocusItem in the source) and focuses
  // its control when the window exists; answers the chosen id (-1 none).
  int32_t setFocusItem(int32_t id);

  // ---- other operations ----
  DialogItem* findChildAt(win::POINT point);
  DialogItem* defaultItem();
  const char* statusText();
  void registerGdiObject(win::HGDIOBJ object);
  win::HBITMAP loadBitmap(const char* name);
  win::HBITMAP addDisabledBitmap(win::HBITMAP bitmap);
  // Also checks or unchecks "&Pin" in the window's menu.
  void setPinned(bool pinned);
  bool pinned() const { return pinned_ != 0; }
  bool isModal() const { return modal_ != 0; }
  bool closing() const { return closing_ != 0; }
  void setClosing(bool on) { closing_ = on ? 1 : 0; }
  void setAutoLayout(bool on) { autoLayout_ = on ? 1 : 0; }
  void setResizable(bool on) { resizable_ = on; }
  // Whether the next template built gets a status label.
  bool wantsStatusLabel() const { return wantsStatus_ != 0; }
  void setWantsStatusLabel(bool on) { wantsStatus_ = on ? 1 : 0; }
  win::HWND owner() const { return owner_; }
  int16_t defaultButtonId() const { return defaultId_; }
  int32_t focusItemId() const { return focusId_; }
  DialogItem* statusLabel() const { return statusLabel_; }
  const TemplateBuffer& templateBytes() const { return template_; }
  bool templateBuilt() const { return built_ != 0; }
  win::HGLOBAL globalTemplate() const { return global_; }

  // ---- the dialog chain (the registry's list) ----
  DialogBase* nextDialog() const { return nextDialog_; }
  DialogBase* lastDialog();
  void appendDialog(DialogBase* dialog);
  DialogBase* findDialog(int32_t id);
  void updateVisibleDialogs();
  void disableCommandItems(int16_t command, bool disable);

  // The dialog being created (owner drawing can reach it before the
  // procedure has bound the window).
  static DialogBase* beingCreated();
  win::HMENU systemMenu() const { return systemMenu_; }
  // The dialog's system menu, opened by a right click on its background:
  // "&Close", and for a modeless dialog "&Pin" (id 999) before it.
  void makeSystemMenu();
  void dropSystemMenu();
  void openSystemMenu(win::POINT screen);

  // Keeps the window's client origin as the stored left and top.
  void noteMoved(int x, int y);

 private:
  friend intptr_t ToolkitDialogProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
  void addStatusLabel();
  DialogItem* placeOnAxis(DialogItem* item, bool horizontal);
  void showModal();
  void showModeless();
  void closeWindow();

  uint8_t autoLayout_ = 1;
  win::HWND owner_;
  win::HGLOBAL global_;
  DialogBase* nextDialog_ = nullptr;
  uint8_t closing_ = 0;
  uint8_t pinned_ = 0;
  uint8_t modal_;
  int32_t focusId_;
  int16_t defaultId_ = 0;
  TemplateBuffer template_;
  std::string resource_;
  bool hasResource_ = false;
  std::vector<win::HGDIOBJ> gdiObjects_;
  int16_t leftMargin_;
  int16_t topMargin_;
  int16_t vSpacing_;
  int16_t hSpacing_;
  uint8_t wantsStatus_;
  uint8_t built_ = 0;
  DialogItem* statusLabel_ = nullptr;
  bool resizable_ = false;
  win::HMENU systemMenu_;
};

// The dialog procedure of every toolkit dialog.
intptr_t ToolkitDialogProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
// The notification code of the last command message (items read it).
int last_command_notification();
// While set, the dialog procedure ignores command messages.
void set_ignore_dialog_commands(bool on);
bool dialog_commands_ignored();
