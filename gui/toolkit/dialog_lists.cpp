// DialogBase's operations on lists, edit fields and choices by id: each
// does nothing (or answers the neutral value) when the dialog has no item
// of that id and kind.
#include "gui/toolkit/choice_item.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/list_item.h"

namespace {

// The cast answers null both for a null item and for an item of another class, so the callers need
// only one test.
ListItem* as_list(DialogItem* item) { return dynamic_cast<ListItem*>(item); }

}  // namespace

void DialogBase::clearList(int32_t id) {
  if (ListItem* list = as_list(listItemById(id))) list->clearRows();
}

void DialogBase::refreshList(int32_t id) {
  if (ListItem* list = as_list(listItemById(id))) list->refresh();
}

// The row number is unnamed and ignored; only the text reaches the list, which decides where the
// row goes.
void DialogBase::insertListRow(int32_t id, int, const char* text) {
  if (ListItem* list = as_list(listItemById(id))) list->insertRowText(text);
}

int DialogBase::listSelection(int32_t id) {
  ListItem* list = as_list(listItemById(id));
  return list ? list->selection() : -1;
}

void DialogBase::selectListRow(int32_t id, int row, bool flag) {
  if (ListItem* list = as_list(listItemById(id))) list->selectRow(row, flag);
}

const char* DialogBase::listCellText(int32_t id, int row, int column) {
  ListItem* list = as_list(listItemById(id));
  return list ? list->cellText(row, column) : nullptr;
}

int DialogBase::listRowCount(int32_t id) {
  ListItem* list = as_list(listItemById(id));
  return list ? list->rowCount() : 0;
}

bool DialogBase::isListRowSelected(int32_t id, int row) {
  ListItem* list = as_list(listItemById(id));
  return list && list->isRowSelected(row);
}

void DialogBase::limitEditText(int32_t id, int limit) {
  if (auto* edit = dynamic_cast<EditTextItem*>(editItemById(id))) edit->limitText(limit);
}

void DialogBase::clearChoiceEntries(int32_t id) {
  if (auto* choice = dynamic_cast<ChoiceItem*>(choiceItemById(id))) choice->clearEntries();
}

// Finds the list whose header control sent the notification and stops at the first match. Other
// items of the chain fail the cast and are passed over.
void DialogBase::notifyFromControl(const win::NMHDR& record) {
  auto from = static_cast<int32_t>(record.idFrom);
  for (WindowBase* w = next(); w; w = w->next()) {
    auto* list = dynamic_cast<ListItem*>(w);
    // A sender id of -1 is turned down even if a list answers -1 as its header id. The record is
    // read as a header record only after a match.
    if (!list || list->headerId() != from || from == -1) continue;
    list->onHeaderNotify(from, reinterpret_cast<const win::NMHEADER&>(record));
    return;
  }
}
