/*
 * Lets the user view and define the external data entities of a document, each with a file name, a
 * public name, a content type and a notation. A table index becomes a list row in addRow and field
 * contents in showEntity, which first brings the notation choice up to date because it then
 * searches its entries. In the other direction validate and the getters read the fields back, and
 * contentKind turns the content choice into an entity kind through kContentTypes.
 */
#include "gui/entity_dialogs/figure_entities_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/model/entity_store.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "sgml/entity_table.h"

namespace {

constexpr int kFieldWidth = 36;

struct ContentType {
  const char* label;
  int kind;  // the entity kind the commands define
};
// The position of a row is its value in the content choice, and showEntity writes positions 1 and
// 2 as literals. A new or moved row therefore also touches the bound 3 in the constructor and in
// contentKind.
constexpr ContentType kContentTypes[] = {
    {"Notation", EntityTable::Ndata}, {"Char. Data", EntityTable::ExternalCdata},
    {"Specific Char. Data", EntityTable::ExternalSdata}};

}  // namespace

FigureEntitiesDialog::FigureEntitiesDialog(win::HWND owner) : EntityDialogBase("Edit Figure Entities", owner, dlg::kFigureEntities) {
  const int widths[] = {0, 30};
  addCommonItems("Figure Entities:", 8, 2, widths, cmd::kNewFigureEntity, cmd::kChangeFigureEntity, cmd::kDeleteFigureEntity);
  DialogItem* column[] = {findItem(kNameId), findItem(kCommentId),
                          new_edit_text(this, kFileNameId, "File Name:", kFieldWidth, nullptr, nullptr),
                          new_edit_text(this, kPublicNameId, "Public Name:", kFieldWidth, nullptr, nullptr)};
  alignLabelledColumn(column, 4, list(), nullptr);
  int widest = 0;
  // The longest label sets the width: "Specific Char. Data" gives 19.
  for (const ContentType& c : kContentTypes) widest = std::max(widest, static_cast<int>(std::strlen(c.label)));
  ChoiceItem* content = new_choice(this, kContentTypeId, "Content Type:", widest, column[3], nullptr);
  for (int i = 0; i < 3; ++i) addChoiceEntry(kContentTypeId, kContentTypes[i].label, i);
  // Built without entries; fillNotations adds them once showEntity runs.
  new_choice(this, kFigureTypeId, "Figure Type:", 20, content, nullptr);
}

bool FigureEntitiesDialog::addRow(ListItem* list, uint16_t index, int) {
  EntityTable* table = entityTable();
  if (!table || !table->isExternalData(index)) return false;
  // System id, public id and notation joined by colons: "a.tif", no public id and "TIFF" give
  // "a.tif::TIFF".
  const std::string ids = std::string(table->systemId(index)) + ":" + table->publicId(index) + ":" +
                          table->notationName(index);
  const char* columns[] = {table->nameAt(index), ids.c_str()};
  list->insertRow(columns, 2);
  return true;
}

void FigureEntitiesDialog::fillNotations() {
  DocumentWindowLink* window = active_document_window();
  const EntityStore* store = window ? window->notationStore() : nullptr;
  // A store already listed is kept as it is. Without a store the code goes on, so the choice ends
  // up empty and the count 0.
  if (store == notations_ && notations_) return;
  clearChoiceEntries(kFigureTypeId);
  notations_ = store;
  notationCount_ = 0;
  if (!store) return;
  // Ids without a name are skipped and do not use up a number, so values run from 0 without gaps
  // and showEntity can use them as entry positions.
  for (uint16_t id = store->first(); id != EntityStore::kNone; id = store->next(id))
    if (const char* name = store->nameAt(id)) addChoiceEntry(kFigureTypeId, name, notationCount_++);
}

void FigureEntitiesDialog::showEntity(uint16_t index) {
  fillNotations();
  EntityTable* table = entityTable();
  if (!table || index == kNoEntity || !table->isValidIndex(index)) {
    setItemText(kFileNameId, "");
    setItemText(kPublicNameId, "");
    setItemValue(kContentTypeId, 0);
    setItemValue(kFigureTypeId, 0);
    return;
  }
  setItemText(kFileNameId, table->systemId(index));
  setItemText(kPublicNameId, table->publicId(index));
  const char* notation = table->notationName(index);
  int found = -1;
  // Stops at the first match; a null notation matches nothing and leaves -1.
  for (int i = 0; i < notationCount_ && found < 0; ++i) {
    const char* entry = getItemEntryText(kFigureTypeId, i);
    if (entry && notation && std::strcmp(entry, notation) == 0) found = i;
  }
  if (found < 0) {
    char second[512];
    std::snprintf(second, sizeof second, "The notation \"%s\" for entity %s does not appear in the types list.",
                  notation ? notation : "", table->nameAt(index));
    const char* lines[] = {"Bad or missing notation name.", second, nullptr};
    show_error_alert(lines);
    // After the alert the choice falls back to entry 0, which is not the notation the entity
    // names.
    found = 0;
  }
  setItemValue(kFigureTypeId, found);
  const int kind = table->kind(index);
  // The reverse of contentKind; a kind other than the two named here shows as position 0,
  // "Notation".
  setItemValue(kContentTypeId, kind == EntityTable::ExternalCdata ? 1 : kind == EntityTable::ExternalSdata ? 2 : 0);
}

bool FigureEntitiesDialog::validate() {
  if (*fileName() != '\0') return true;
  const char* lines[] = {"There is no file name for this figure entity.", nullptr};
  return ask_want_to_cancel(lines, "Define without file name", "Cancel") == 0;
}

int FigureEntitiesDialog::contentKind() {
  const int32_t value = getItemValue(kContentTypeId);
  // A value outside the table, such as -1, counts as Ndata.
  return value >= 0 && value < 3 ? kContentTypes[value].kind : EntityTable::Ndata;
}

const char* FigureEntitiesDialog::publicName() {
  const char* text = getItemText(kPublicNameId);
  return text ? text : "";
}

// Never returns null, which validate relies on when it reads the first character.
const char* FigureEntitiesDialog::fileName() {
  const char* text = getItemText(kFileNameId);
  return text ? text : "";
}

const char* FigureEntitiesDialog::figureType() {
  const char* text = getItemText(kFigureTypeId);
  return text ? text : "";
}
