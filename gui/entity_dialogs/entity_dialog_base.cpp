/*
 * Provides the shared list, buttons and fields of the entity dialogs, while subclasses decide
 * which entities appear and how one is shown. A subclass calls addCommonItems first, since refill
 * works on the list created there. From then on update rebuilds the rows from the window's entity
 * table, restores the selection by name and passes the selected entity to showEntity. A row is
 * tied to its entity only through the name in its first cell, which selectedEntity looks up in the
 * table.
 */
#include "gui/entity_dialogs/entity_dialog_base.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/model/document.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_table.h"
#include "sgml/sgml_declaration.h"
#include "sgml/sgml_declaration_record.h"

namespace {

constexpr int kNameColumnCap = 16;
constexpr int kFieldWidth = 36;

bool has_rules(DocumentWindowLink* window) {
  Document* document = window ? window->document() : nullptr;
  return document && document->rules();
}

}  // namespace

EntityDialogBase::EntityDialogBase(const char* title, win::HWND owner, int32_t id)
    : DialogBase(title, owner, nullptr, nullptr, id, false, true) {}

void EntityDialogBase::addCommonItems(const char* label, int rows, int columns, const int* widths,
                                      int16_t newCommand, int16_t changeCommand, int16_t deleteCommand) {
  DocumentWindowLink* window = active_document_window();
  Document* document = window ? window->document() : nullptr;
  const SgmlDeclaration& declaration =
      document ? document->sgmlDeclaration() : SgmlDeclaration::defaultInstance();
  // Copied because the first width is replaced; the caller must pass at least one column. A
  // NAMELEN of 8 gives 10, and one of 32 is capped to 16 and gives 18.
  std::vector<int> w(widths, widths + columns);
  w[0] = std::min(declaration.record().quantity(Quantity::NAMELEN), kNameColumnCap) + 2;
  // The total is kept so that refill can divide the same width again for other name lengths.
  listWidth_ = 0;
  for (int x : w) listWidth_ += x;
  list_ = new_list_item(this, kListId, label, columns, w.data(), nullptr, nullptr, rows, false, true);
  DialogItem* buttons[] = {create_button(this, kNewId, "  New  ", newCommand),
                           create_button(this, kChangeId, "Change", changeCommand),
                           create_button(this, kDeleteId, " Delete ", deleteCommand),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 4, nullptr, list_, true);
  EditTextItem* name = new_edit_text(this, kNameId, "Name:", kFieldWidth, list_, nullptr);
  new_edit_text(this, kCommentId, "Comment:", kFieldWidth, name, nullptr);
}

const char* EntityDialogBase::nameText() {
  const char* text = getItemText(kNameId);
  return text ? text : "";
}

const char* EntityDialogBase::commentText() {
  const char* text = getItemText(kCommentId);
  return text ? text : "";
}

void EntityDialogBase::bindDocument(DocumentWindowLink* window, const char* name) {
  // Binding a window only stores its table and declaration; the rows change with a later call
  // without a window or with update.
  if (window) {
    table_ = window->entityTable();
    Document* document = window->document();
    declaration_ = document && document->rules() ? &document->rules()->sgmlDeclaration() : nullptr;
    return;
  }
  if (table_) refill(name);
}

uint16_t EntityDialogBase::selectedEntity() {
  const int row = list_ ? list_->selection() : -1;
  const char* name = row >= 0 ? list_->cellText(row, 0) : nullptr;
  uint16_t index = name && table_ ? table_->indexOf(name) : kNoEntity;
  // Covers no selected row, no table and a name the table does not know; the fields are emptied so
  // that they do not show an earlier entity.
  if (!table_ || !table_->isValidIndex(index)) {
    setItemText(kNameId, "");
    setItemText(kCommentId, "");
    return kNoEntity;
  }
  setItemText(kNameId, name);
  setItemText(kCommentId, table_->comment(index));
  return index;
}

void EntityDialogBase::selectNameText(int offset) {
  if (auto* name = static_cast<EditTextItem*>(editItemById(kNameId)))
    name->selectText(offset, static_cast<int>(std::strlen(nameText())));
}

void EntityDialogBase::refill(const char* name) {
  // Copied: the name may be the Name field's own text.
  const std::string wanted = name ? name : "";
  list_->clearRows();
  int row = 0;
  // The row number advances only when addRow accepts the entity, so entities the subclass leaves
  // out make no gaps.
  if (table_)
    for (uint16_t i = table_->first(); i != EntityTable::kNone; i = table_->next(i))
      if (addRow(list_, i, row)) ++row;
  size_t longest = 0;
  for (int r = 0; r < list_->rowCount(); ++r) {
    const char* cell = list_->cellText(r, 0);
    longest = std::max(longest, cell ? std::strlen(cell) : 0);
  }
  const int first = static_cast<int>(longest) + 2;
  list_->setColumnWidth(0, first);
  // With a total of 40 and a longest name of 12, the columns become 14 and 26. The second never
  // falls below 1.
  if (list_->columnCount() > 1) list_->setColumnWidth(1, std::max(listWidth_ - first, 1));
  list_->refresh();
  if (list_->rowCount() == 0) {
    showEntity(kNoEntity);
    setItemText(kNameId, "");
    setItemText(kCommentId, "");
    return;
  }
  if (wanted.empty())
    list_->selectRow(0, true);
  else
    list_->selectRowByText(wanted.c_str(), true);
  // selectedEntity fills Name and Comment and returns the index, from which the subclass fills its
  // own fields.
  showEntity(selectedEntity());
}

void EntityDialogBase::enableButtons() {
  const bool rules = has_rules(active_document_window());
  const bool named = *nameText() != '\0';
  setItemEnabled(rules && named, kNewId);
  setItemEnabled(rules && named, kChangeId);
  setItemEnabled(rules, kDeleteId);
}

void EntityDialogBase::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  // Refills only on request, at first showing or after a change of window; other updates leave
  // text the user is typing in place.
  if (flag || !shown_ || window != window_) {
    window_ = window;
    shown_ = true;
    table_ = window ? window->entityTable() : nullptr;
    // The field's text is taken before the refill so that the same entity can be selected again.
    name_ = nameText();
    refill(name_.c_str());
  }
  enableButtons();
  setStatusText("");
}

void EntityDialogBase::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kNameId) enableButtons();
  // A new row replaces the text of the common fields before the subclass shows its own.
  if (id == kListId) showEntity(selectedEntity());
}
