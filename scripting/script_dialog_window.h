// ScriptDialogWindow: the dialog window a script instance of the class
// "dialog" owns.  Scripts name its items by symbols; the window keeps the
// pairs (symbol, control id), starting with (no-control, -1), where -1
// stands for the dialog's edge wherever an item is placed relative to
// another.  New symbols get ids from 500 on, skipping ids the table holds.
// Pairs are never removed.
//
// The window sends its events to its script twin as hook methods:
//   close               -> (dismiss)
//   before an item's command (canClose)
//                       -> (pre-command-hook identifier state notification);
//                          the command is issued unless it answers #f
//   after an item's command (afterCommand)
//                       -> (post-command-hook identifier state notification)
//   update              -> (update force) or (update noforce)
// The state is, for a list, 2 while its double-click mark is set, else #t
// when the activation value is 1, else #f; for other items #t when the
// value is 1, else #f.  Without a twin the dialog behaves as the toolkit's.
//
// While it exists the window holds a slot of the main frame's dialog
// registry (none without a main frame); its destructor clears the slot.
//
// Pictures a script gives its items (`graphic-image` instances) are kept
// as copies sharing their pixels: the items only borrow the bitmaps, and
// the script's picture may be collected while the dialog still shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "libnvlocal/script_obj.h"

struct Cell;
class ArgCursor;
class DialogItem;
class DialogRegistry;
class ImageEntry;

// The item kind names messages use ("unknown" for other codes).
const char* dialog_item_kind_name(int32_t kind);

class ScriptDialogWindow : public DialogBase {
  DECLARESCRIPTOBJ("dialog")

 public:
  static constexpr int32_t kFirstItemId = 500;

  ScriptDialogWindow(const char* title, bool resizeable, bool modal, bool statusArea);
  ~ScriptDialogWindow() override;

  // The toolkit's close sends `dismiss`; closeUnlessPinned is what the
  // script class's default `dismiss` does.
  void close() override;
  void closeUnlessPinned() { DialogBase::close(); }
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void update(int flag) override;

  // Reads the next argument as an identifier symbol and answers its id.
  // `no-control` gives -1.  With mustExist, a symbol without an item of
  // its id raises INVARGS ("The dialog does not contain an item with
  // identifier ..."); without it, an unknown symbol gets the next free id.
  int32_t findDialogItem(ArgCursor& cursor, bool mustExist);
  // findDialogItem, then the item of that id when it is of that kind;
  // another kind raises INVARGS ("Expected control of type ...") with
  // mustExist, and answers null without it.
  DialogItem* checkControlKind(ArgCursor& cursor, int32_t kind, bool mustExist);
  // The symbol of the first pair with that id, or #f.
  Cell* identifierOf(int32_t id) const;
  // The id of a symbol in the table (no new pair); -2 when absent.
  int32_t idOfSymbol(Cell* symbol) const;
  // The slot in the dialog registry, -1 without a main frame.
  int registryIndex() const { return registryIndex_; }
  // The bitmap of a copy of the picture that lives as long as the window.
  win::HBITMAP keepPicture(const ImageEntry& picture);

 private:
  int32_t newId(Cell* symbol);
  Cell* itemState(int32_t id, int32_t value);
  Cell* sendHook(const char* message, Cell* arguments);

  std::vector<std::pair<Cell*, int32_t>> identifiers_;
  std::vector<std::unique_ptr<ImageEntry>> pictures_;
  int32_t nextId_ = kFirstItemId;
  // The registry that gave the slot (the main frame's at construction).
  DialogRegistry* registry_ = nullptr;
  int registryIndex_ = -1;
};
