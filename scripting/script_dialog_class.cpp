/*
 * Lets scripts build dialogs and work with the items in them. Each method reads its arguments in
 * order through a cursor, turns an item's identifier into an id or a typed item, and passes the
 * work on to the dialog window or the item. The "new-" methods create an item from an identifier,
 * its own arguments and an optional placement; the other item methods look up one that exists.
 * Reading comes before changing, so the helpers that read arguments have to be called in the order
 * in which the script wrote them.
 */
#include "scripting/script_dialog_class.h"

#include <string>
#include <vector>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/choice_item.h"
#include "gui/toolkit/dialog_item.h"
#include "gui/toolkit/edit_stack_item.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/popup_button_item.h"
#include "gui/toolkit/radio_group_item.h"
#include "gui/toolkit/toggle_item.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "platform/qt/menus.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"
#include "scripting/script_dialog_window.h"
#include "scripting/script_graphics.h"

namespace {

using Window = ScriptDialogWindow;

// As a placement this id means that no neighbouring item was given; as the result of a lookup it
// means no control. Code that turns an id into an item has to test for it before calling findItem.
constexpr int32_t kEdge = -1;
// The width of a column for which the script's width list has no entry.
constexpr int kMissingColumnWidth = 20;

// The cast adjusts nothing, so the pointer must have been made from a Window pointer, as construct
// does; one made from a base class pointer could have a different address.
Window& window_of(void* object) { return *static_cast<Window*>(object); }

Cell* boolean(bool on) { return script_class::boolean(on); }
Cell* text(const char* value) { return make_cstring(value ? value : ""); }

// A list of the texts, in order.
Cell* text_list(const std::vector<std::string>& texts) {
  // Runs from the last text to the first because cons adds at the front: for a, b the list is (b)
  // and then (a b). The list so far is protected again after each step, since both the next string
  // and the next link allocate.
  GcBracket bracket;
  Cell* list = Pnil;
  for (auto at = texts.rbegin(); at != texts.rend(); ++at) {
    list = cons(make_cstring(at->c_str()), list);
    protect(list);
  }
  return list;
}

Cell* integer_list(const std::vector<int>& numbers) {
  GcBracket bracket;
  Cell* list = Pnil;
  for (auto at = numbers.rbegin(); at != numbers.rend(); ++at) {
    list = cons(make_fixnum(*at), list);
    protect(list);
  }
  return list;
}

// The next argument, a list of strings.
std::vector<std::string> read_texts(ArgCursor& cursor) {
  std::vector<std::string> texts;
  // Between enterList and leaveList, atEnd speaks of the inner list. The two calls must stay
  // paired, or the arguments after the list would be read from the wrong place.
  cursor.enterList();
  while (!cursor.atEnd()) {
    const char* value = cursor.getString();
    // An element without a text becomes an empty string and is not skipped, so the positions still
    // match those in the script's list.
    texts.emplace_back(value ? value : "");
  }
  cursor.leaveList();
  return texts;
}

// A label or entry: a text, or a `graphic-image` whose picture the dialog
// keeps for as long as it shows it.
struct Label {
  std::string text;
  win::HBITMAP picture;
};

Label read_label(Window& window, ArgCursor& cursor) {
  if (cursor.peekIsObject("graphic-image")) {
    auto* image = static_cast<ScriptImage*>(cursor.getObject("graphic-image"));
    // An image argument that yields no object gives a label with neither text nor picture, which
    // the callers treat as an empty text.
    return {"", image ? window.keepPicture(*image) : win::HBITMAP()};
  }
  const char* value = cursor.getString();
  return {value ? value : "", win::HBITMAP()};
}

// The next argument, a list of texts and pictures.
std::vector<Label> read_labels(Window& window, ArgCursor& cursor) {
  std::vector<Label> labels;
  cursor.enterList();
  while (!cursor.atEnd()) labels.push_back(read_label(window, cursor));
  cursor.leaveList();
  return labels;
}

// Null-terminated, for the items' setEntries.
std::vector<const char*> entry_array(const std::vector<std::string>& texts) {
  // The array holds pointers into the strings of `texts`, so that vector must stay alive and
  // unchanged for as long as the array is in use. Two texts give three entries, the last one null.
  std::vector<const char*> array;
  for (const std::string& t : texts) array.push_back(t.c_str());
  array.push_back(nullptr);
  return array;
}

// The optional placement of the "new-" methods: below, right of.
struct Placement {
  int32_t below = kEdge;
  int32_t rightOf = kEdge;
};

Placement read_placement(Window& window, ArgCursor& cursor) {
  Placement placement;
  // The two neighbours are given by position, so a script that wants the second must also give the
  // first. One left out stays at kEdge.
  if (!cursor.atEnd()) placement.below = window.findDialogItem(cursor, false);
  if (!cursor.atEnd()) placement.rightOf = window.findDialogItem(cursor, false);
  // Finishing the cursor here makes the placement the end of the argument list, so a "new-" method
  // has to read all its other arguments before this call.
  cursor.finish();
  return placement;
}

// The ids of a list of identifiers (existing items), the first 64.
std::vector<int32_t> read_ids(Window& window, ArgCursor& cursor) {
  std::vector<int32_t> ids;
  cursor.enterList();
  while (!cursor.atEnd()) {
    // Identifiers past the limit are still read, just not looked up, so that the cursor reaches
    // the end of the list and leaveList continues with the next argument.
    if (ids.size() < static_cast<size_t>(kDialogListLimit))
      ids.push_back(window.findDialogItem(cursor, true));
    else
      cursor.next();
  }
  cursor.leaveList();
  return ids;
}

// The layout calls take their neighbours as windows and not as ids, with null where there is none.
WindowBase* anchor(Window& window, int32_t id) { return id == kEdge ? nullptr : window.findItem(id); }

// An existing item: its id and the item (none for no-control).
struct Named {
  int32_t id;
  DialogItem* item;
};

Named existing(Window& window, ArgCursor& cursor) {
  int32_t id = window.findDialogItem(cursor, true);
  // The item can be null in two ways, because the lookup named no control or because the window
  // has no item of that id. Callers that use the item test it first.
  return {id, id == kEdge ? nullptr : window.findItem(id)};
}

// Yields null when the control found is not an Item. The list, popup and text methods read their
// remaining arguments all the same and then do nothing, or answer an empty or false value.
template <class Item>
Item* of_kind(Window& window, ArgCursor& cursor, int32_t kind) {
  return dynamic_cast<Item*>(window.checkControlKind(cursor, kind, true));
}

ListItem* list_of(Window& window, ArgCursor& cursor) { return of_kind<ListItem>(window, cursor, item_type::kList); }

std::string trimmed(const char* value) {
  std::string text = value ? value : "";
  // For "ab  " the last character that is not a blank is at 1, so the text is erased from 2 on.
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, which erases
  // everything.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// ---- the constructor ----

Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor("dialog:constructor", args);
  const char* title = cursor.getString();
  bool resizeable = false;
  bool modal = false;
  bool status = false;
  while (!cursor.atEnd()) {
    Cell* option = cursor.next();
    // After the title come option symbols in any order and number. Values that are not symbols,
    // and symbols not named below, are passed over without an error.
    if (!is_symbol(option)) continue;
    std::string name = symbol_name(option);
    if (name == "resizeable") resizeable = true;
    if (name == "modal") modal = true;
    if (name == "status-area") status = true;
  }
  auto* window = new Window(title ? title : "", resizeable, modal, status);
  // Ties the window to the script instance; destroying and marking are then driven by the entries
  // in the class table.
  window->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(window);
}

// ---- the window ----

Cell* m_set_title(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-title", args);
  const char* title = cursor.getString();
  window_of(object).setTitle(title ? title : "");
  return Punspec;
}

Cell* m_set_window_top_left(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-window-top-left", args);
  int top = cursor.getInt();
  int left = cursor.getInt();
  // Scripts give top before left, while a POINT holds x before y: the arguments 10 20 become the
  // point {20, 10}.
  win::POINT at{left, top};
  window_of(object).setPosition(&at);
  return Punspec;
}

Cell* m_get_window_top(void* object, Cell*) { return make_fixnum(window_of(object).top()); }
Cell* m_get_window_left(void* object, Cell*) { return make_fixnum(window_of(object).left()); }
Cell* m_get_window_height(void* object, Cell*) { return make_fixnum(window_of(object).height()); }
Cell* m_get_window_width(void* object, Cell*) { return make_fixnum(window_of(object).width()); }

Cell* m_set_has_status_label(void* object, Cell* args) {
  // Any value other than #f turns the label on, including 0 and the empty list.
  window_of(object).setWantsStatusLabel(car(args) != Pfalse);
  return Punspec;
}

Cell* m_has_status_label(void* object, Cell*) { return boolean(window_of(object).wantsStatusLabel()); }

Cell* m_set_status_message(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-status-message", args);
  const char* message = cursor.getString();
  window_of(object).setStatusText(message ? message : "");
  return Punspec;
}

Cell* m_get_status_message(void* object, Cell*) { return text(window_of(object).statusText()); }

Cell* m_pin(void* object, Cell*) {
  window_of(object).setPinned(true);
  return Punspec;
}

Cell* m_unpin(void* object, Cell*) {
  window_of(object).setPinned(false);
  return Punspec;
}

Cell* m_pinned(void* object, Cell*) { return boolean(window_of(object).pinned()); }
// The class's own version agrees to every command and reads none of its arguments.
Cell* m_pre_command_hook(void*, Cell*) { return Ptrue; }
// Serves both post-command-hook and update, which do nothing in the class itself. The two are
// declared with different argument counts, so the list must not be read here.
Cell* m_hook(void*, Cell*) { return Punspec; }

Cell* m_dismiss(void* object, Cell*) {
  // A pinned window stays open here; force-dismiss is the way to close it regardless.
  window_of(object).closeUnlessPinned();
  return Punspec;
}

Cell* m_force_dismiss(void* object, Cell*) {
  Window& window = window_of(object);
  // The pin is cleared before the window is dismissed, and it is not put back afterwards.
  window.setPinned(false);
  window.dismiss();
  return Punspec;
}

Cell* m_show(void* object, Cell*) {
  window_of(object).show(true);
  return Punspec;
}

Cell* m_visible(void* object, Cell*) { return boolean(window_of(object).isVisible()); }

// ---- lists ----

Cell* m_delete_list_row(void* object, Cell* args) {
  ArgCursor cursor("dialog:delete-list-row", args);
  ListItem* list = list_of(window_of(object), cursor);
  int row = cursor.getInt();
  if (list) list->deleteRow(row);
  return Punspec;
}

Cell* m_set_list_rows(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-list-rows", args);
  ListItem* list = list_of(window_of(object), cursor);
  // The new rows are read before the old ones are cleared, and they are read even if the item is
  // not a list. The refresh comes once, after all rows are in.
  std::vector<std::string> rows = read_texts(cursor);
  if (!list) return Punspec;
  list->clearRows();
  for (const std::string& row : rows) list->insertRowText(row.c_str());
  list->refresh();
  return Punspec;
}

Cell* m_get_list_rows(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-list-rows", args);
  ListItem* list = list_of(window_of(object), cursor);
  std::vector<std::string> rows;
  // Column -1 asks for the text of the whole row. Trailing blanks are cut off here, while
  // get-row-string answers the same text with them.
  for (int i = 0; list && i < list->rowCount(); ++i) rows.push_back(trimmed(list->cellText(i, -1)));
  return text_list(rows);
}

Cell* m_get_row_selected(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-row-selected", args);
  ListItem* list = list_of(window_of(object), cursor);
  // A list of several selections has no one selection: its first.
  int row = list ? list->selection() : -1;
  for (int i = 0; list && row < 0 && i < list->rowCount(); ++i)
    if (list->isRowSelected(i)) row = i;
  // Row 0 is a valid answer, so no selection has to be #f and not 0.
  return row < 0 ? Pfalse : make_fixnum(row);
}

Cell* m_get_rows_selected(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-rows-selected", args);
  ListItem* list = list_of(window_of(object), cursor);
  std::vector<int> rows;
  // Rows are tested one by one, so this works for lists with single and with multiple selection
  // alike, and the answer is in ascending order. With nothing selected it is the empty list.
  for (int i = 0; list && i < list->rowCount(); ++i)
    if (list->isRowSelected(i)) rows.push_back(i);
  return integer_list(rows);
}

Cell* m_select_list_row(void* object, Cell* args) {
  ArgCursor cursor("dialog:select-list-row", args);
  ListItem* list = list_of(window_of(object), cursor);
  int row = 0;
  // The row can be given by its text or by its number. Texts are compared after trailing blanks
  // are cut, as get-list-rows shows them, and among equal rows the first one wins.
  if (cursor.peekIsString()) {
    std::string wanted = cursor.getString();
    for (int i = 0; list && i < list->rowCount(); ++i)
      if (trimmed(list->cellText(i, -1)) == wanted) {
        row = i;
        break;
      }
  } else {
    row = cursor.getInt();
  }
  // The last argument says whether the row is to be selected or deselected, and it follows the row
  // in both forms.
  bool on = cursor.getBool();
  if (list) list->selectRow(row, on);
  return Punspec;
}

Cell* m_num_list_rows(void* object, Cell* args) {
  ArgCursor cursor("dialog:num-list-rows", args);
  ListItem* list = list_of(window_of(object), cursor);
  return make_fixnum(list ? list->rowCount() : 0);
}

Cell* m_list_row_selected(void* object, Cell* args) {
  ArgCursor cursor("dialog:list-row-selected?", args);
  ListItem* list = list_of(window_of(object), cursor);
  int row = cursor.getInt();
  return boolean(list && list->isRowSelected(row));
}

Cell* m_get_column_string(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-column-string", args);
  ListItem* list = list_of(window_of(object), cursor);
  int row = cursor.getInt();
  int column = cursor.getInt();
  // A row below 0 or past the last one gives an empty string and no error, the same as an item
  // that is not a list.
  if (!list || row < 0 || row >= list->rowCount()) return text("");
  return text(trimmed(list->cellText(row, column)).c_str());
}

Cell* m_get_row_string(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-row-string", args);
  ListItem* list = list_of(window_of(object), cursor);
  int row = cursor.getInt();
  if (!list || row < 0 || row >= list->rowCount()) return text("");
  return text(list->cellText(row, -1));
}

Cell* m_set_list_sorted(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-list-sorted", args);
  ListItem* list = list_of(window_of(object), cursor);
  bool sorted = cursor.getBool();
  // Sort columns count from 1, and 0 means unsorted. Scripts can therefore only ask for the first
  // column here.
  if (list) list->setSortColumn(sorted ? 1 : 0);
  return Punspec;
}

Cell* m_list_sorted(void* object, Cell* args) {
  ArgCursor cursor("dialog:list-sorted?", args);
  ListItem* list = list_of(window_of(object), cursor);
  // A sort column counts only if the list has it: with three columns, 1 to 3 answer #t, and 0 or 4
  // answer #f.
  return boolean(list && list->sortColumn() >= 1 && list->sortColumn() <= list->columnCount());
}

Cell* m_set_list_command(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-list-command", args);
  ListItem* list = list_of(window_of(object), cursor);
  Cell* symbol = cursor.getSymbol();
  // The item stores a command number, so the symbol is translated now, when the script sets it,
  // and not each time the list issues its command.
  if (list && symbol) list->setCommand(command_symbol_table().numberOf(symbol));
  return Punspec;
}

Cell* m_set_text_input_length(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-text-input-length", args);
  auto* field = of_kind<EditTextItem>(window_of(object), cursor, item_type::kEditText);
  int length = cursor.getInt();
  if (field) field->limitText(length);
  return Punspec;
}

// ---- stacks, edit stacks and popup buttons ----

template <class Item>
Cell* set_entries(void* object, Cell* args, const char* name, int32_t kind) {
  // Shared by the item classes that take a plain array of texts. `texts` has to live until
  // setEntries returns, because the entries are pointers into it.
  ArgCursor cursor(name, args);
  auto* item = of_kind<Item>(window_of(object), cursor, kind);
  std::vector<std::string> texts = read_texts(cursor);
  std::vector<const char*> entries = entry_array(texts);
  if (item) item->setEntries(entries.data());
  return Punspec;
}

template <class Item>
Cell* get_entries(void* object, Cell* args, const char* name, int32_t kind) {
  ArgCursor cursor(name, args);
  auto* item = of_kind<Item>(window_of(object), cursor, kind);
  std::vector<std::string> texts;
  // The item is tested in the loop condition, so an item of the wrong kind gives the empty list.
  // An entry without a text is kept as an empty string to hold its position.
  for (int i = 0; item && i < item->entryCount(); ++i) {
    const char* entry = item->entryText(i);
    texts.emplace_back(entry ? entry : "");
  }
  return text_list(texts);
}

// Strings, or pictures shown as the entries of an owner-drawn list.
Cell* m_set_stack_items(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:set-stack-items", args);
  auto* item = of_kind<ChoiceItem>(window, cursor, item_type::kChoice);
  std::vector<Label> entries = read_labels(window, cursor);
  if (!item) return Punspec;
  item->clearEntries();
  int32_t index = 0;
  // Each entry is recorded with its position, counted from 0 in the order of the script's list. A
  // picture entry has an empty text, and a text entry has a null picture.
  for (const Label& entry : entries) item->addEntryRecord(entry.text.c_str(), index++, entry.picture, 0, 0);
  return Punspec;
}
Cell* m_get_stack_items(void* object, Cell* args) {
  return get_entries<ChoiceItem>(object, args, "dialog:get-stack-items", item_type::kChoice);
}
Cell* m_set_edit_stack_items(void* object, Cell* args) {
  return set_entries<EditStackItem>(object, args, "dialog:set-edit-stack-items", item_type::kEditStack);
}
Cell* m_get_edit_stack_items(void* object, Cell* args) {
  return get_entries<EditStackItem>(object, args, "dialog:get-edit-stack-items", item_type::kEditStack);
}
Cell* m_set_popup_button_items(void* object, Cell* args) {
  return set_entries<PopupButtonItem>(object, args, "dialog:set-popup-button-items", kPopupButtonType);
}
Cell* m_get_popup_button_items(void* object, Cell* args) {
  return get_entries<PopupButtonItem>(object, args, "dialog:get-popup-button-items", kPopupButtonType);
}

Cell* m_set_popup_button_default(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-popup-button-default", args);
  auto* popup = of_kind<PopupButtonItem>(window_of(object), cursor, kPopupButtonType);
  // Menu ids are made from the control's id and the entry's position: in control 5, entry 3 has
  // the id 5 * 100 + 1000 + 3 = 1503. A position outside the popup's entries is ignored.
  int index = cursor.getInt();
  // An entry's menu id makes it the current one.
  if (popup && index >= 0 && index < popup->entryCount()) popup->selectById(popup->controlId() * 100 + 1000 + index);
  return Punspec;
}

Cell* m_set_popup_button_item_enabled(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-popup-button-item-enabled", args);
  auto* popup = of_kind<PopupButtonItem>(window_of(object), cursor, kPopupButtonType);
  // The on or off flag comes before the entry's position in the argument list, so the two reads
  // must not be swapped.
  bool on = cursor.getBool();
  int index = cursor.getInt();
  if (!popup) return Punspec;
  on ? popup->enableEntry(index) : popup->disableEntry(index);
  return Punspec;
}

Cell* m_popup_button_item_enabled(void* object, Cell* args) {
  ArgCursor cursor("dialog:popup-button-item-enabled?", args);
  auto* popup = of_kind<PopupButtonItem>(window_of(object), cursor, kPopupButtonType);
  int index = cursor.getInt();
  int state = popup ? popup->entryState(index) : -1;
  // A state of -1, used here when there is no popup, answers #f. Otherwise either of the two flags
  // is enough to make the entry count as disabled, and other state bits do not matter.
  return boolean(state != -1 && (state & (win::MF_GRAYED | win::MF_DISABLED)) == 0);
}

// ---- placement and size ----

Cell* m_set_item_top_offset(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-top-offset", args);
  Named named = existing(window_of(object), cursor);
  int offset = cursor.getInt();
  // The script's top offset is the window's vertical offset, and the left offset further down is
  // the horizontal one. Both calls take the offset first and the item's id second.
  window_of(object).setItemVerticalOffset(offset, named.id);
  return Punspec;
}

Cell* m_get_item_top_offset(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-top-offset", args);
  return make_fixnum(window_of(object).itemVerticalOffset(existing(window_of(object), cursor).id));
}

Cell* m_set_item_left_offset(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-left-offset", args);
  Named named = existing(window_of(object), cursor);
  int offset = cursor.getInt();
  window_of(object).setItemHorizontalOffset(offset, named.id);
  return Punspec;
}

Cell* m_get_item_left_offset(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-left-offset", args);
  return make_fixnum(window_of(object).itemHorizontalOffset(existing(window_of(object), cursor).id));
}

Cell* m_set_top_attach_opposite(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-top-attach-opposite", args);
  Named named = existing(window_of(object), cursor);
  // Sets the anchor the item already has, so that only the second argument, the opposite flag,
  // changes. The anchor must therefore have been given before, by the placement of the item.
  if (named.item) named.item->setVerticalAnchorId(named.item->verticalAnchorId(), true);
  return Punspec;
}

Cell* m_set_left_attach_opposite(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-left-attach-opposite", args);
  Named named = existing(window_of(object), cursor);
  // The horizontal counterpart of set-top-attach-opposite: the neighbour stays the same and only
  // the flag is switched on.
  if (named.item) named.item->setHorizontalAnchorId(named.item->horizontalAnchorId(), true);
  return Punspec;
}

Cell* m_set_item_position(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-position", args);
  Named named = existing(window_of(object), cursor);
  int top = cursor.getInt();
  int left = cursor.getInt();
  // The answer tells the script whether the item exists. It is tested after all arguments have
  // been read and before the window is asked to move anything.
  if (!named.item) return Pfalse;
  // Scripts name top before left, but the window wants left before top, so the two change places
  // here.
  window_of(object).setItemPosition(named.id, left, top);
  return Ptrue;
}

Cell* m_set_item_top(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-top", args);
  Named named = existing(window_of(object), cursor);
  int top = cursor.getInt();
  if (!named.item) return Pfalse;
  // The setters for a single edge take the value first and the id second, unlike setItemPosition
  // and the size setters, which begin with the id. Both are integers, so the compiler will not
  // notice a mix-up.
  window_of(object).setItemTop(top, named.id);
  return Ptrue;
}

Cell* m_set_item_left(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-left", args);
  Named named = existing(window_of(object), cursor);
  int left = cursor.getInt();
  if (!named.item) return Pfalse;
  window_of(object).setItemLeft(left, named.id);
  return Ptrue;
}

Cell* m_get_item_top(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-top", args);
  return make_fixnum(window_of(object).itemTop(existing(window_of(object), cursor).id));
}

Cell* m_get_item_left(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-left", args);
  return make_fixnum(window_of(object).itemLeft(existing(window_of(object), cursor).id));
}

Cell* m_set_item_size(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-size", args);
  Named named = existing(window_of(object), cursor);
  int height = cursor.getInt();
  int width = cursor.getInt();
  if (!named.item) return Pfalse;
  // The script gives height before width, and the window takes width before height: for the
  // arguments 30 200 the call ends in 200, 30.
  window_of(object).setItemSize(named.id, width, height);
  return Ptrue;
}

Cell* m_set_item_height(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-height", args);
  Named named = existing(window_of(object), cursor);
  int height = cursor.getInt();
  if (!named.item) return Pfalse;
  window_of(object).setItemHeight(named.id, height);
  return Ptrue;
}

Cell* m_set_item_width(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-width", args);
  Named named = existing(window_of(object), cursor);
  int width = cursor.getInt();
  if (!named.item) return Pfalse;
  window_of(object).setItemWidth(named.id, width);
  return Ptrue;
}

Cell* m_get_item_height(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-height", args);
  return make_fixnum(window_of(object).itemHeight(existing(window_of(object), cursor).id));
}

Cell* m_get_item_width(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-width", args);
  return make_fixnum(window_of(object).itemWidth(existing(window_of(object), cursor).id));
}

Cell* m_get_label_height(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-label-height", args);
  return make_fixnum(window_of(object).itemLabelHeight(existing(window_of(object), cursor).id));
}

Cell* m_get_label_width(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-label-width", args);
  return make_fixnum(window_of(object).itemLabelWidth(existing(window_of(object), cursor).id));
}

// ---- values, labels and states ----

Cell* m_set_item_int(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-int", args);
  Named named = existing(window_of(object), cursor);
  int value = cursor.getInt();
  window_of(object).setItemValue(named.id, value);
  return Punspec;
}

Cell* m_get_item_int(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-int", args);
  return make_fixnum(window_of(object).getItemValue(existing(window_of(object), cursor).id));
}

Cell* m_get_item_string(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-string", args);
  // An item for which the window has no text gives an empty string, so scripts can rely on a
  // string.
  return text(window_of(object).getItemText(existing(window_of(object), cursor).id));
}

Cell* m_set_item_string(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-string", args);
  Named named = existing(window_of(object), cursor);
  const char* value = cursor.getString();
  window_of(object).setItemText(named.id, value ? value : "");
  return Punspec;
}

Cell* m_set_item_label(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-label", args);
  Named named = existing(window_of(object), cursor);
  Label label = read_label(window_of(object), cursor);
  // A picture is set on the item itself and so needs one, while a text goes through the window by
  // id. Testing the picture first keeps the empty text that comes with it from being set as a
  // label.
  if (label.picture && named.item)
    named.item->setBitmapLabel(label.picture);
  else if (!label.picture)
    window_of(object).setItemLabel(named.id, label.text.c_str());
  return Punspec;
}

Cell* m_get_item_label(void* object, Cell* args) {
  ArgCursor cursor("dialog:get-item-label", args);
  return text(window_of(object).getItemLabel(existing(window_of(object), cursor).id));
}

Cell* m_set_default_item(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-default-item", args);
  window_of(object).setDefaultButton(existing(window_of(object), cursor).id);
  return Punspec;
}

Cell* m_get_default_item(void* object, Cell*) {
  Window& window = window_of(object);
  int32_t id = window.defaultButtonId();
  // The id is checked against the present items before it is turned back into the identifier the
  // script knows. With no default button, or one whose item cannot be found, the answer is #f.
  return id > 0 && window.findItem(id) ? window.identifierOf(id) : Pfalse;
}

Cell* m_set_cancel_item(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-cancel-item", args);
  window_of(object).setCancelButtonById(existing(window_of(object), cursor).id);
  return Punspec;
}

Cell* m_set_item_dismisses(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-dismisses", args);
  Named named = existing(window_of(object), cursor);
  bool on = cursor.getBool();
  // An unknown item raises an error here and in item-dismisses?, whereas the enabling and hiding
  // methods pass over it in silence.
  if (!named.item) return raise_script_primitive_error("dialog:set-item-dismisses", "Unknown item.");
  named.item->setClosesDialog(on);
  return Punspec;
}

Cell* m_item_dismisses(void* object, Cell* args) {
  ArgCursor cursor("dialog:item-dismisses?", args);
  Named named = existing(window_of(object), cursor);
  if (!named.item) return raise_script_primitive_error("dialog:item-dismisses?", "Unknown item.");
  return boolean(named.item->closesDialog());
}

Cell* m_set_item_enabled(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-enabled", args);
  Named named = existing(window_of(object), cursor);
  bool on = cursor.getBool();
  if (named.item) window_of(object).setItemEnabled(on, named.id);
  return Punspec;
}

Cell* m_item_enabled(void* object, Cell* args) {
  ArgCursor cursor("dialog:item-enabled?", args);
  Named named = existing(window_of(object), cursor);
  // An item that is not found counts as not enabled, and in item-hidden? as not hidden, so #f from
  // both does not prove that the item is there.
  return boolean(named.item && named.item->isEnabled());
}

Cell* m_set_item_hidden(void* object, Cell* args) {
  ArgCursor cursor("dialog:set-item-hidden", args);
  Named named = existing(window_of(object), cursor);
  bool hidden = cursor.getBool();
  if (named.item) window_of(object).setItemHidden(hidden, named.id);
  return Punspec;
}

Cell* m_item_hidden(void* object, Cell* args) {
  ArgCursor cursor("dialog:item-hidden?", args);
  Named named = existing(window_of(object), cursor);
  return boolean(named.item && named.item->isHidden());
}

// ---- layout ----

Cell* m_layout_buttons(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:layout-buttons", args);
  std::vector<int32_t> ids = read_ids(window, cursor);
  int32_t below = window.findDialogItem(cursor, true);
  int32_t rightOf = window.findDialogItem(cursor, true);
  Cell* direction = cursor.getSymbol();
  // A missing symbol becomes an empty name and ends in the same error as a wrong one. The
  // direction is checked before any button has been moved.
  std::string name = direction ? symbol_name(direction) : "";
  if (name != "vertical" && name != "horizontal")
    return raise_script_primitive_error("dialog:layout-buttons",
                                        "Invalid argument 5. Must be either 'vertical or 'horizontal.");
  // A column gets buttons of one size, a row keeps each button's own.
  window.layoutButtonsByIds(ids.data(), static_cast<int>(ids.size()), anchor(window, below), anchor(window, rightOf),
                            name == "vertical");
  // The last button of the list becomes the cancel button, so the order in the script matters:
  // with (ok apply close) it is close. If the list was cut at the limit, it is the last one kept.
  if (!ids.empty()) window.setCancelButtonById(ids.back());
  return Punspec;
}

Cell* m_align_items(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:align-items", args);
  std::vector<int32_t> ids = read_ids(window, cursor);
  int32_t below = window.findDialogItem(cursor, true);
  int32_t rightOf = window.findDialogItem(cursor, true);
  // Takes the same list and neighbours as layout-buttons but always forms a column, and leaves the
  // cancel button alone.
  window.alignColumnByIds(ids.data(), static_cast<int>(ids.size()), anchor(window, below), anchor(window, rightOf));
  return Punspec;
}

// ---- new items ----

int16_t command_of(ArgCursor& cursor) {
  Cell* symbol = cursor.getSymbol();
  // Without a symbol the command is 0, which new-button takes to mean that the button issues
  // nothing.
  return symbol ? command_symbol_table().numberOf(symbol) : 0;
}

Cell* m_new_button(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-button", args);
  int32_t id = window.findDialogItem(cursor, false);
  Label label = read_label(window, cursor);
  int16_t command = command_of(cursor);
  Placement at = read_placement(window, cursor);
  ButtonItem* button = new_button_at(&window, id, label.text.c_str(), command, at.below, at.rightOf);
  // With a picture the label text is empty, so the button is first made blank and then given its
  // picture. Popup buttons and labels are made in the same two steps.
  if (label.picture) button->setBitmapLabel(label.picture);
  // A button that issues nothing leaves the dialog open.
  if (command == 0) button->setClosesDialog(false);
  return Punspec;
}

Cell* m_new_list(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-list", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  int rows = cursor.getInt();
  int columns = cursor.getInt();
  // A negative column count is treated as 0; converted directly to size_t it would ask for an
  // enormous vector. All widths start at the default, so three columns with the widths (50 60) get
  // 50, 60 and 20.
  std::vector<int> widths(static_cast<size_t>(columns > 0 ? columns : 0), kMissingColumnWidth);
  cursor.enterList();
  for (size_t i = 0; !cursor.atEnd(); ++i) {
    int width = cursor.getInt();
    // Widths beyond the number of columns or the limit are read, to get the cursor to the end of
    // the list, and then dropped.
    if (i < widths.size() && i < static_cast<size_t>(kDialogListLimit)) widths[i] = width;
  }
  cursor.leaveList();
  Cell* selection_rule = cursor.getSymbol();
  Cell* selection_kind = cursor.getSymbol();
  std::string rule = selection_rule ? symbol_name(selection_rule) : "";
  std::string kind = selection_kind ? symbol_name(selection_kind) : "";
  // Both words are checked before the item is created, so a misspelled one raises an error without
  // adding a list to the dialog. The numbers in the messages count the identifier as argument 1.
  if (rule != "allow-no-selected-rows" && rule != "require-selected-row")
    return raise_script_primitive_error(
        "dialog:new-list", "Invalid argument 6. Must be either allow-no-selected-rows or require-selected-row.");
  if (kind != "single-selection" && kind != "multiple-selection")
    return raise_script_primitive_error(
        "dialog:new-list", "Invalid argument 7. Must be either single-selection or multiple-selection.");
  Placement at = read_placement(window, cursor);
  // From here on the two words are plain flags: true for a list that may have no row selected, and
  // true for one that allows a single selection.
  new_list_item_at(&window, id, label ? label : "", columns, widths.data(), at.below, at.rightOf, rows,
                   rule == "allow-no-selected-rows", kind == "single-selection");
  return Punspec;
}

Cell* m_new_stack(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-stack", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  int width = cursor.getInt();
  Placement at = read_placement(window, cursor);
  // The texts of the stack are not part of its creation; the script adds them afterwards with
  // set-stack-items. The same holds for edit stacks and popup buttons with their own methods.
  create_choice(&window, id, label ? label : "", width, at.below, at.rightOf);
  return Punspec;
}

Cell* m_new_edit_stack(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-edit-stack", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  int width = cursor.getInt();
  Placement at = read_placement(window, cursor);
  new_edit_stack_at(&window, id, label ? label : "", width, at.below, at.rightOf);
  return Punspec;
}

Cell* m_new_popup_button(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-popup-button", args);
  int32_t id = window.findDialogItem(cursor, false);
  Label label = read_label(window, cursor);
  int16_t command = command_of(cursor);
  Placement at = read_placement(window, cursor);
  PopupButtonItem* popup = new_popup_button_at(&window, id, label.text.c_str(), command, at.below, at.rightOf);
  if (label.picture) popup->setBitmapLabel(label.picture);
  // Unlike new-button, which does this only for a button without a command, a popup button is set
  // to leave the dialog open in every case.
  popup->setClosesDialog(false);
  return Punspec;
}

Cell* m_new_checkbox(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-checkbox", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  Placement at = read_placement(window, cursor);
  new_check_box_at(&window, id, label ? label : "", at.below, at.rightOf);
  return Punspec;
}

Cell* m_new_choice(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-choice", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  std::vector<Label> entries = read_labels(window, cursor);
  Placement at = read_placement(window, cursor);
  RadioGroupItem* group = new_radio_group_at(&window, id, label ? label : "", at.below, at.rightOf);
  // The choices are added in the order of the script's list, each with its text or its picture.
  for (const Label& entry : entries) group->addChoice(entry.text.c_str(), entry.picture);
  return Punspec;
}

Cell* m_new_toggle(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-toggle", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  std::vector<Label> entries = read_labels(window, cursor);
  Placement at = read_placement(window, cursor);
  ToggleItem* toggle = new_toggle_at(&window, id, label ? label : "", at.below, at.rightOf);
  toggle->setLabelAbove(true);
  int32_t value = 0;
  // Boxes get their position as value: three entries are numbered 0, 1 and 2. Reordering the
  // script's list therefore changes which value belongs to which box.
  for (const Label& entry : entries) toggle->addBox(entry.text.c_str(), value++, entry.picture);
  return Punspec;
}

Cell* m_new_label(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-label", args);
  int32_t id = window.findDialogItem(cursor, false);
  Label label = read_label(window, cursor);
  Placement at = read_placement(window, cursor);
  LabelItem* item = new_label_at(&window, id, label.text.c_str(), at.below, at.rightOf);
  if (label.picture) item->setBitmapLabel(label.picture);
  return Punspec;
}

Cell* m_new_text(void* object, Cell* args) {
  Window& window = window_of(object);
  ArgCursor cursor("dialog:new-text", args);
  int32_t id = window.findDialogItem(cursor, false);
  const char* label = cursor.getString();
  int width = cursor.getInt();
  Placement at = read_placement(window, cursor);
  // The width is the item's own argument and is read before the placement. A limit on the length
  // of the input is set separately, through set-text-input-length.
  new_edit_text_at(&window, id, label ? label : "", width, at.below, at.rightOf);
  return Punspec;
}

// One line per method, in the class's order: name, argument count, flags,
// function.
NativeMethodEntry methods[] = {
    {"set-title", 1, 0, m_set_title, nullptr},
    {"set-window-top-left", 2, 0, m_set_window_top_left, nullptr},
    {"get-window-top", 0, 0, m_get_window_top, nullptr},
    {"get-window-left", 0, 0, m_get_window_left, nullptr},
    {"get-window-height", 0, 0, m_get_window_height, nullptr},
    {"get-window-width", 0, 0, m_get_window_width, nullptr},
    {"set-has-status-label", 1, 0, m_set_has_status_label, nullptr},
    {"has-status-label?", 0, 0, m_has_status_label, nullptr},
    {"set-status-message", 1, 0, m_set_status_message, nullptr},
    {"get-status-message", 0, 0, m_get_status_message, nullptr},
    {"pin", 0, 0, m_pin, nullptr},
    {"unpin", 0, 0, m_unpin, nullptr},
    {"pinned?", 0, 0, m_pinned, nullptr},
    {"pre-command-hook", 3, 0, m_pre_command_hook, nullptr},
    {"post-command-hook", 3, 0, m_hook, nullptr},
    {"dismiss", 0, 0, m_dismiss, nullptr},
    {"force-dismiss", 0, 0, m_force_dismiss, nullptr},
    {"show", 0, 0, m_show, nullptr},
    {"update", 1, 0, m_hook, nullptr},
    {"visible?", 0, 0, m_visible, nullptr},
    {"delete-list-row", 2, 0, m_delete_list_row, nullptr},
    {"set-list-rows", 2, 0, m_set_list_rows, nullptr},
    {"get-list-rows", 1, 0, m_get_list_rows, nullptr},
    {"get-row-selected", 1, 0, m_get_row_selected, nullptr},
    {"get-rows-selected", 1, 0, m_get_rows_selected, nullptr},
    {"select-list-row", 3, 0, m_select_list_row, nullptr},
    {"num-list-rows", 1, 0, m_num_list_rows, nullptr},
    {"list-row-selected?", 2, 0, m_list_row_selected, nullptr},
    {"get-column-string", 3, 0, m_get_column_string, nullptr},
    {"get-row-string", 2, 0, m_get_row_string, nullptr},
    {"set-list-sorted", 2, 0, m_set_list_sorted, nullptr},
    {"list-sorted?", 1, 0, m_list_sorted, nullptr},
    {"set-list-command", 2, 0, m_set_list_command, nullptr},
    {"set-text-input-length", 2, 0, m_set_text_input_length, nullptr},
    {"set-stack-items", 2, 0, m_set_stack_items, nullptr},
    {"get-stack-items", 1, 0, m_get_stack_items, nullptr},
    {"set-edit-stack-items", 2, 0, m_set_edit_stack_items, nullptr},
    {"get-edit-stack-items", 1, 0, m_get_edit_stack_items, nullptr},
    {"set-popup-button-items", 2, 0, m_set_popup_button_items, nullptr},
    {"get-popup-button-items", 1, 0, m_get_popup_button_items, nullptr},
    {"set-popup-button-default", 2, 0, m_set_popup_button_default, nullptr},
    {"set-popup-button-item-enabled", 3, 0, m_set_popup_button_item_enabled, nullptr},
    {"popup-button-item-enabled?", 2, 0, m_popup_button_item_enabled, nullptr},
    {"set-item-top-offset", 2, 0, m_set_item_top_offset, nullptr},
    {"get-item-top-offset", 1, 0, m_get_item_top_offset, nullptr},
    {"set-item-left-offset", 2, 0, m_set_item_left_offset, nullptr},
    {"get-item-left-offset", 1, 0, m_get_item_left_offset, nullptr},
    {"set-top-attach-opposite", 1, 0, m_set_top_attach_opposite, nullptr},
    {"set-item-position", 3, 0, m_set_item_position, nullptr},
    {"set-item-top", 2, 0, m_set_item_top, nullptr},
    {"set-item-left", 2, 0, m_set_item_left, nullptr},
    {"get-item-top", 1, 0, m_get_item_top, nullptr},
    {"get-item-left", 1, 0, m_get_item_left, nullptr},
    {"set-item-size", 3, 0, m_set_item_size, nullptr},
    {"set-item-height", 2, 0, m_set_item_height, nullptr},
    {"set-item-width", 2, 0, m_set_item_width, nullptr},
    {"get-item-height", 1, 0, m_get_item_height, nullptr},
    {"get-item-width", 1, 0, m_get_item_width, nullptr},
    {"get-label-height", 1, 0, m_get_label_height, nullptr},
    {"get-label-width", 1, 0, m_get_label_width, nullptr},
    {"set-left-attach-opposite", 1, 0, m_set_left_attach_opposite, nullptr},
    {"set-item-int", 2, 0, m_set_item_int, nullptr},
    {"get-item-int", 1, 0, m_get_item_int, nullptr},
    {"get-item-string", 1, 0, m_get_item_string, nullptr},
    {"set-item-string", 2, 0, m_set_item_string, nullptr},
    {"set-item-label", 2, 0, m_set_item_label, nullptr},
    {"get-item-label", 1, 0, m_get_item_label, nullptr},
    {"set-default-item", 1, 0, m_set_default_item, nullptr},
    {"get-default-item", 0, 0, m_get_default_item, nullptr},
    {"set-cancel-item", 1, 0, m_set_cancel_item, nullptr},
    {"set-item-dismisses", 2, 0, m_set_item_dismisses, nullptr},
    {"item-dismisses?", 1, 0, m_item_dismisses, nullptr},
    {"set-item-enabled", 2, 0, m_set_item_enabled, nullptr},
    {"item-enabled?", 1, 0, m_item_enabled, nullptr},
    {"set-item-hidden", 2, 0, m_set_item_hidden, nullptr},
    {"item-hidden?", 1, 0, m_item_hidden, nullptr},
    {"new-button", -1, 0, m_new_button, nullptr},
    {"layout-buttons", 4, 0, m_layout_buttons, nullptr},
    {"align-items", 3, 0, m_align_items, nullptr},
    {"new-list", -1, 0, m_new_list, nullptr},
    {"new-stack", -1, 0, m_new_stack, nullptr},
    {"new-edit-stack", -1, 0, m_new_edit_stack, nullptr},
    {"new-popup-button", -1, 0, m_new_popup_button, nullptr},
    {"new-checkbox", -1, 0, m_new_checkbox, nullptr},
    {"new-choice", -1, 0, m_new_choice, nullptr},
    {"new-toggle", -1, 0, m_new_toggle, nullptr},
    {"new-label", -1, 0, m_new_label, nullptr},
    {"new-text", -1, 0, m_new_text, nullptr},
};

// The number has to be changed together with the table; a line added or lost by accident stops the
// build here.
static_assert(sizeof methods / sizeof methods[0] == 88, "the class has 88 methods");

// The constructor and the "new-" methods are entered with a count of -1 because they take a
// varying number of arguments. The length of the method table is computed from the array, so it
// follows any change there.
NativeClassTable dialog_class = {"dialog",
                                 {"dialog:constructor", -1, 0, construct, nullptr},
                                 script_class::destroy_when_collected<Window>,
                                 script_class::mark_native<Window>,
                                 nullptr,
                                 nullptr,
                                 static_cast<int>(sizeof methods / sizeof methods[0]),
                                 methods,
                                 nullptr};

const char* const kHeader[] = {"SLDlog", "1.50", "1.3", nullptr};

}  // namespace

const ModuleDescriptor dialog_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog_class};
