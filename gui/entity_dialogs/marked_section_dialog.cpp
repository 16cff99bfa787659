/*
 * Edits the parameters of a marked section as two flag words: status_ follows the toggle and the
 * choice, entityFlags_ follows the selected parameter entities, and the status label shows their
 * union. update calls fill when the dictionary or the selected section has changed, and enables
 * the button only where the command can apply. fill loads items and flags from the section, and
 * afterCommand keeps the flags in step with the items. The commands read the result through the
 * MarkedSectionChoice base, which the button passes on in insert mode and canClose in change mode.
 */
#include "gui/entity_dialogs/marked_section_dialog.h"

#include <algorithm>
#include <cstdio>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/marked_section_node.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/pointer_button_item.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "sgml/name_dictionary.h"
#include "sgml/sgml_declaration.h"
#include "sgml/sgml_declaration_record.h"

namespace {

constexpr int kNameColumnCap = 12;

int name_length(DocumentWindowLink* window) {
  Document* document = window ? window->document() : nullptr;
  const SgmlDeclaration& declaration =
      document ? document->sgmlDeclaration() : SgmlDeclaration::defaultInstance();
  return declaration.record().quantity(Quantity::NAMELEN);
}

MarkedSectionNode* as_marked_section(DocNode* node) {
  return node && node->nodeKind() == NodeKind::MarkedSection ? static_cast<MarkedSectionNode*>(node) : nullptr;
}

}  // namespace

MarkedSectionDialog::MarkedSectionDialog(win::HWND owner)
    : DialogBase("Marked Section Parameters", owner, nullptr, nullptr, dlg::kMarkedSection, false, true),
      status_(ms_status::kInclude),
      entityFlags_(ms_status::kInclude) {
  // The two widths add up to 30: a name length of 8 gives 10 and 20, and from 12 upwards it is 14
  // and 16.
  const int n = std::min(name_length(active_document_window()), kNameColumnCap);
  const int widths[] = {n + 2, 28 - n};
  ListItem* list = new_list_item(this, kListId, "Defined Parameters:", 2, widths, nullptr, nullptr, 4, true, false);
  ToggleItem* toggle = new_toggle(this, kToggleId, "", list, nullptr);
  addToggleEntry(kToggleId, "Ignore Contents", 0);
  addToggleEntry(kToggleId, "Mark as Temporary", 1);
  ChoiceItem* choice = new_choice(this, kChoiceId, "Special Contents:", 30, toggle, nullptr);
  addChoiceEntry(kChoiceId, "Not Special", 0);
  addChoiceEntry(kChoiceId, "Text only (CDATA)", 1);
  addChoiceEntry(kChoiceId, "Text and Entities (RCDATA)", 2);
  // With two base classes the MarkedSectionChoice part can lie at another address than the dialog
  // itself, so the pointer is converted before it is handed on. canClose does the same.
  MarkedSectionChoice* self = this;
  DialogItem* buttons[] = {new PointerButtonItem("Insert", kButtonId, this, cmd::kInsertMarkedSection, self),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, choice, nullptr, false);
  setDefaultButton(kButtonId);
}

std::string MarkedSectionDialog::result_line(uint16_t flags) {
  const char* keyword = "";
  // The strongest keyword wins: IGNORE, then CDATA, then RCDATA. INCLUDE shows only without TEMP,
  // so flags 2 give "INCLUDE", 3 gives "TEMP" and 19 gives "IGNORE TEMP".
  if (flags & ms_status::kIgnore)
    keyword = "IGNORE ";
  else if (flags & ms_status::kCdata)
    keyword = "CDATA ";
  else if (flags & ms_status::kRcdata)
    keyword = "RCDATA ";
  else if ((flags & ms_status::kInclude) && !(flags & ms_status::kTemp))
    keyword = "INCLUDE";
  // The longest result is 42 characters, well within the buffer.
  char line[96];
  std::snprintf(line, sizeof line, "%s %s%s%s", "RESULT PARAMETERS:  ", keyword,
                (flags & ms_status::kTemp) ? "TEMP" : "", "          ");
  return line;
}

// Either side can supply the keyword: CDATA from the choice together with an entity worth IGNORE
// shows IGNORE.
void MarkedSectionDialog::showResult() { setStatusText(result_line(status_ | entityFlags_).c_str()); }

// Rows carry only names, so each id is looked up again. A name the dictionary does not resolve is
// skipped, and the result can be shorter than the selection.
std::vector<uint16_t> MarkedSectionDialog::selectedIds() {
  std::vector<uint16_t> ids;
  if (!dictionary_) return ids;
  const int rows = listRowCount(kListId);
  for (int row = 0; row < rows; ++row) {
    if (!isListRowSelected(kListId, row)) continue;
    const char* name = listCellText(kListId, row, 0);
    uint16_t id = name ? dictionary_->indexOf(name) : NameDictionary::kNone;
    if (dictionary_->isValidIndex(id)) ids.push_back(id);
  }
  return ids;
}

int MarkedSectionDialog::selectedEntityCount() { return static_cast<int>(selectedIds().size()); }

const uint16_t* MarkedSectionDialog::selectedEntityIds() {
  // The member owns the array, so the pointer holds only until the next call. The count comes from
  // a separate lookup, so the selection must not change between the two calls.
  ids_ = selectedIds();
  return ids_.data();
}

void MarkedSectionDialog::recomputeEntityFlags() {
  entityFlags_ = ms_status::kInclude;
  // Entities worth 16 and 4 give 2 | 16 | 4 = 22. Without a dictionary selectedIds is empty, so
  // the pointer is not used.
  for (uint16_t id : selectedIds()) entityFlags_ |= static_cast<uint16_t>(dictionary_->entryValue(id));
}

void MarkedSectionDialog::fill(DocumentWindowLink* window) {
  dictionary_ = window ? window->parameterEntities() : nullptr;
  // Remembered so that update notices edits within the same dictionary, which the pointer alone
  // would not show.
  dictionaryChanges_ = dictionary_ ? dictionary_->changeCount() : 0;
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  list->clearRows();
  if (dictionary_) {
    for (uint16_t id = dictionary_->first(); id != NameDictionary::kNone; id = dictionary_->next(id)) {
      if (!dictionary_->hasValue(id)) continue;
      const char* columns[] = {dictionary_->nameAt(id),
                               ms_status_name(static_cast<uint16_t>(dictionary_->entryValue(id)))};
      list->insertRow(columns, 2);
    }
  }
  list->refresh();
  // No row may stay selected, because entityFlags_ starts from plain INCLUDE; the section's own
  // entities are selected further down.
  for (int row = 0; row < list->rowCount(); ++row) list->selectRow(row, false);
  entityFlags_ = ms_status::kInclude;
  status_ = ms_status::kInclude;
  int toggle = 0;
  int special = 0;
  lastNode_ = nullptr;
  MarkedSectionNode* section = nullptr;
  if (!insert_ && window) section = as_marked_section(window->selectionNode());
  findItem(kButtonId)->setText(insert_ ? "Insert" : "Change");
  if (section) {
    lastNode_ = section;
    status_ = section->declaredStatus();
    // Box values differ from flag values: TEMP is flag 1 but box 2, IGNORE is flag 16 but box 1. A
    // declared status of 17 ticks both boxes and gives 3.
    if (status_ & ms_status::kTemp) toggle |= 2;
    if (status_ & ms_status::kIgnore) toggle |= 1;
    special = (status_ & ms_status::kCdata) ? 1 : (status_ & ms_status::kRcdata) ? 2 : 0;
    for (uint32_t i = 0; dictionary_ && i < section->parameterCount(); ++i) {
      uint16_t id = section->parameterAt(i);
      // Only listed entities: an unknown name would select row 0.
      if (!dictionary_->isValidIndex(id) || !dictionary_->hasValue(id)) continue;
      list->selectRowByText(dictionary_->nameAt(id), true);
      entityFlags_ |= static_cast<uint16_t>(dictionary_->entryValue(id));
    }
  }
  setItemValue(kToggleId, toggle);
  setItemValue(kChoiceId, special);
  showResult();
}

void MarkedSectionDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  NameDictionary* dictionary = window ? window->parameterEntities() : nullptr;
  if (flag || dictionary != dictionary_ || (dictionary && dictionary->changeCount() != dictionaryChanges_))
    fill(window);
  bool enable = false;
  Document* document = window ? window->document() : nullptr;
  if (document && document->rules()) {
    if (insert_) {
      // A document was only obtained through a window, so window is not null here.
      enable = window->containerTakesElements();
    } else if (DocNode* node = as_marked_section(window->selectionNode())) {
      // Only a newly selected section is loaded; while the same one stays selected, settings not
      // yet applied survive repeated updates.
      if (node != lastNode_) fill(window);
      enable = true;
    }
  }
  setItemEnabled(enable, kButtonId);
}

bool MarkedSectionDialog::canClose(int32_t id, int32_t, int32_t) {
  // The button carries the insert command, so in change mode the request for the change is sent
  // from here and the answer is false.
  if (id != kButtonId || insert_) return true;
  CommandRequest request(cmd::kChangeMsParameters);
  request.setPointerArg(static_cast<MarkedSectionChoice*>(this));
  dispatch_command(dispatcher_context(), request);
  return false;
}

void MarkedSectionDialog::afterCommand(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kChoiceId: {
      const int32_t special = getItemValue(kChoiceId);
      // Both bits go before one is set, so CDATA and RCDATA never stand together after a choice;
      // INCLUDE and the toggle's bits are kept.
      status_ &= static_cast<uint16_t>(~(ms_status::kCdata | ms_status::kRcdata));
      if (special == 1) status_ |= ms_status::kCdata;
      if (special == 2) status_ |= ms_status::kRcdata;
      break;
    }
    case kToggleId: {
      const int32_t boxes = getItemValue(kToggleId);
      // Same pattern for the boxes: status 6 (INCLUDE and CDATA) with both ticked becomes 6 | 16 |
      // 1 = 23.
      status_ &= static_cast<uint16_t>(~(ms_status::kIgnore | ms_status::kTemp));
      if (boxes & 1) status_ |= ms_status::kIgnore;
      if (boxes & 2) status_ |= ms_status::kTemp;
      break;
    }
    // Selecting rows changes only the entity flags; status_ stays as the other items set it.
    case kListId:
      recomputeEntityFlags();
      break;
    default:
      return;
  }
  showResult();
}
