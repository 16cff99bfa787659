/*
 * Shows the entities that can be referenced from the active document and issues the insert command
 * with the name of the selected one. update decides whether the contents are stale and calls fill,
 * which binds the reference list to the window's table and shows the local scope; afterCommand
 * changes scope when another set is chosen. Both go through showScope, which collects the
 * references, builds the rows and records scope_. selectedReference leads back from a row's name
 * to an entity by way of scope_, so rows and scope_ have to change together.
 */
#include "gui/entity_dialogs/insert_entity_dialog.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/dialog_ids.h"
#include "sgml/compiled_rules.h"
#include "sgml/declaration_ref_list.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/sgml_declaration.h"
#include "sgml/sgml_declaration_record.h"

namespace {

constexpr int kListWidth = 53;
constexpr int kShortestNameColumn = 8;

// Insert: issues insert-entity with the name selected when it is pressed.
class InsertEntityButton : public ButtonItem {
 public:
  explicit InsertEntityButton(InsertEntityDialog* dialog)
      : ButtonItem("Insert", nullptr, nullptr, InsertEntityDialog::kInsertId, dialog, true,
                   cmd::kInsertEntity),
        dialog_(dialog) {}
  void fillRequest(CommandRequest& request) override {
    // Looked up at the press, not when the row was selected. The member keeps the text alive after
    // this call, so the pointer given to the request holds until the next press.
    name_ = dialog_->selectedEntityName();
    request.setCommandNumber(command());
    request.setStringArg(name_.c_str());
  }

 private:
  InsertEntityDialog* dialog_;
  std::string name_;
};

// The type label of a kind: nine characters.
const char* type_label(int kind) {
  switch (kind) {
    case EntityTable::External: return "EXT. TEXT";
    case EntityTable::Subdoc: return "SUBDOC   ";
    case EntityTable::Ndata:
    case EntityTable::ExternalCdata:
    case EntityTable::ExternalSdata: return "EXT. DATA";
    case EntityTable::Text: return "TEXT     ";
    case EntityTable::Cdata: return "CDATA    ";
    case EntityTable::Sdata: return "SDATA    ";
    case EntityTable::ProcessingInstruction: return "PI       ";
    default: return "UNDEFINED";
  }
}

// An undefined entry reads the default entity's kind: ask first.
int kind_of(const DeclarationRefList& refs, size_t i) {
  return refs.isUndefinedAt(i) ? EntityTable::Undefined : refs.kindAt(i);
}

// The third column: the text of an internal entity, or the identifiers of an external one joined
// by colons. Data kinds are tested before the general external test so that their notation is
// included; other kinds give an empty string.
std::string value_text(const DeclarationRefList& refs, size_t i) {
  const int kind = kind_of(refs, i);
  if (EntityTable::isInternalKind(kind)) return refs.textAt(i);
  if (EntityTable::isExternalDataKind(kind))
    return refs.systemIdAt(i) + ":" + refs.publicIdAt(i) + ":" + refs.notationAt(i);
  if (EntityTable::isExternalKind(kind)) return refs.systemIdAt(i) + ":" + refs.publicIdAt(i);
  return std::string();
}

// Without an active document the default declaration supplies the length, so the constructor can
// size its columns at any time.
int name_length() {
  DocumentWindowLink* window = active_document_window();
  Document* document = window ? window->document() : nullptr;
  const SgmlDeclaration& declaration =
      document ? document->sgmlDeclaration() : SgmlDeclaration::defaultInstance();
  return declaration.record().quantity(Quantity::NAMELEN);
}

}  // namespace

InsertEntityDialog::InsertEntityDialog(win::HWND owner)
    : DialogBase("Insert Entity", owner, nullptr, nullptr, dlg::kInsertEntity, false) {
  scope_.clearExtended();
  // The last column takes what the first leaves: a name length of 8 gives 12, 12 and 41, while a
  // length of 22 or more is held at 26, 12 and 27. showScope later fits the first column to the
  // names.
  const int first = std::min(name_length() + 4, 26);
  const int widths[] = {first, 12, kListWidth - first};
  ListItem* list = new_list_item(this, kListId, "Defined Entities:", 3, widths, nullptr, nullptr, 15, false, true);
  list->setCommand(cmd::kInsertEntity);
  ChoiceItem* choice = new_choice(this, kSetChoiceId, "Entity Set:", 48, list, nullptr);
  DialogItem* buttons[] = {new InsertEntityButton(this), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, choice, nullptr, false);
  setDefaultButton(kInsertId);
}

InsertEntityDialog::~InsertEntityDialog() = default;

DeclRef InsertEntityDialog::local_and_active() {
  DeclRef scope;
  scope.clearExtended();
  scope.set(DeclRef::Local, -1);
  return scope;
}

// References and scope_ are dropped together; if scope_ kept its value, showScope would take the
// same scope as already shown and return.
void InsertEntityDialog::clearScope() {
  if (refs_) refs_->releaseAll();
  scope_.clearExtended();
}

void InsertEntityDialog::fill(DocumentWindowLink* window) {
  Document* document = window ? window->document() : nullptr;
  table_ = window ? window->entityTable() : nullptr;
  // Set even when there is no table, so that update does not fill again at each call while none is
  // active.
  filled_ = true;
  clearChoiceEntries(kSetChoiceId);
  if (!table_) {
    clearScope();
    clearList(kListId);
    disableItem(kInsertId);
    return;
  }
  addChoiceEntry(kSetChoiceId, "Local & Active", 0);
  if (CompiledRules* rules = document ? document->rules() : nullptr) {
    EntitySetList& sets = rules->entitySets();
    // Value 0 belongs to "Local & Active", so the sets count from 1. afterCommand only tells 0
    // from the rest and finds a set by its name.
    int value = 1;
    for (uint16_t s = sets.first(); s != EntitySetList::kNone; s = sets.next(s))
      addChoiceEntry(kSetChoiceId, sets.nameAt(s), value++);
  }
  if (!refs_)
    refs_ = std::make_unique<DeclarationRefList>(table_);
  else
    refs_->rebind(table_);
  // A new table may be shown under the same scope as the old one. Without this, showScope would
  // see no difference and leave the old rows standing.
  scope_.clearExtended();
  showScope(local_and_active());
  setItemValue(kSetChoiceId, 0);
}

void InsertEntityDialog::showScope(const DeclRef& scope) {
  if (scope == scope_ || !refs_ || !table_) return;
  // fillFrom adds to what the list holds, as the loop over the sets below relies on, so the old
  // scope's references have to go first.
  refs_->releaseAll();
  refs_->fillFrom(scope);
  // "Local & Active": the document's own entities and every set's.
  if (scope.origin == DeclRef::Local) {
    DocumentWindowLink* window = active_document_window();
    Document* document = window ? window->document() : nullptr;
    if (CompiledRules* rules = document ? document->rules() : nullptr) {
      EntitySetList& sets = rules->entitySets();
      for (uint16_t s = sets.first(); s != EntitySetList::kNone; s = sets.next(s)) {
        DeclRef set;
        set.clearExtended();
        set.set(DeclRef::RulesSets, static_cast<int16_t>(s));
        refs_->fillFrom(set);
      }
    }
  }
  // The column is never narrower than 10: the minimum of 8 plus 2. A longest name of 15 characters
  // makes it 17.
  size_t longest = kShortestNameColumn;
  for (size_t i = 0; i < refs_->count(); ++i) longest = std::max(longest, refs_->nameAt(i).size());
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  list->setColumnWidth(0, static_cast<int>(longest) + 2);
  list->clearRows();
  // An entity taken from a set is declared in the document too: the
  // document's own entry, listed first, stands for both.
  std::set<std::string> listed;
  for (size_t i = 0; i < refs_->count(); ++i) {
    if (refs_->isDefaultAt(i)) continue;
    const std::string name = refs_->nameAt(i);
    if (!listed.insert(name).second) continue;
    // Held in a local because columns only points into it; both strings must live until insertRow
    // returns.
    const std::string value = value_text(*refs_, i);
    const char* columns[] = {name.c_str(), type_label(kind_of(*refs_, i)), value.c_str()};
    list->insertRow(columns, 3);
  }
  list->refresh();
  if (list->rowCount() > 0) {
    enableItem(kInsertId);
    list->selectRow(0, true);
  } else {
    disableItem(kInsertId);
  }
  // Recorded once the rows stand, since selectedReference resolves their names in this scope.
  scope_ = scope;
}

void InsertEntityDialog::selectedReference(DeclRef& out) {
  out.clearExtended();
  const int row = listSelection(kListId);
  if (row < 0 || !table_ || !EntityTable::refIsSet(scope_)) return;
  const char* name = listCellText(kListId, row, 0);
  if (!name) return;
  // "Local & Active" lists the sets' entities too: look there after the
  // document's own.
  out = scope_.origin == DeclRef::Local ? table_->refByName(name) : table_->lookupInSet(name, scope_);
}

// Resolves the row through the table instead of returning the cell text, so a reference that comes
// back unset yields an empty name.
std::string InsertEntityDialog::selectedEntityName() {
  DeclRef ref;
  selectedReference(ref);
  if (!EntityTable::refIsSet(ref) || !table_) return std::string();
  return table_->refName(ref);
}

void InsertEntityDialog::markChanged() {
  if (scope_.origin == DeclRef::Local) changed_ = true;
}

void InsertEntityDialog::refreshLocal(bool keep) {
  if (getItemValue(kSetChoiceId) != 0 || !listItemById(kListId)) return;
  // Clearing first makes the showScope below rebuild the rows even though the scope is the same.
  // With keep set the rows stay, but scope_ is unset, so selectedReference finds nothing until a
  // scope is shown again.
  clearScope();
  if (keep) return;
  showScope(local_and_active());
  setItemValue(kSetChoiceId, 0);
}

void InsertEntityDialog::windowDocumentGoing(DocumentWindowLink* window) {
  if (!table_ || !window || window->entityTable() != table_) return;
  // The order matters: the references are released while the table still exists, then the list
  // bound to it is destroyed, and only then is the pointer dropped. Clearing filled_ forces a fill
  // at the next update, even if a new table should come to lie at the same address.
  clearScope();
  refs_.reset();
  table_ = nullptr;
  filled_ = false;
}

void InsertEntityDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  EntityTable* table = window ? window->entityTable() : nullptr;
  // Any one reason is enough: a forced update, a marked change, no fill so far, or another
  // window's table. Otherwise the selection and the chosen set are left alone.
  if (flag || changed_ || !filled_ || table != table_) fill(window);
  changed_ = false;
}

// Cancel passes without a selection. In the list only a double click passes, so a single click
// just selects; other items need a selected row.
bool InsertEntityDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == win::IDCANCEL) return true;
  if (id == kListId) return static_cast<ListItem*>(listItemById(kListId))->inDoubleClick();
  return listSelection(kListId) >= 0;
}

void InsertEntityDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kSetChoiceId || !active_document_window() || !table_) return;
  const int32_t value = getItemValue(kSetChoiceId);
  if (value == 0) {
    showScope(local_and_active());
    return;
  }
  const char* name = getItemText(kSetChoiceId);
  Document* document = active_document_window()->document();
  CompiledRules* rules = document ? document->rules() : nullptr;
  if (!rules || !name) return;
  EntitySetList& sets = rules->entitySets();
  // The chosen set is found by its displayed name and the first match wins; if no set has that
  // name, the list stays as it is.
  for (uint16_t s = sets.first(); s != EntitySetList::kNone; s = sets.next(s)) {
    if (std::strcmp(sets.nameAt(s), name) != 0) continue;
    DeclRef scope;
    scope.clearExtended();
    scope.set(DeclRef::RulesSets, static_cast<int16_t>(s));
    showScope(scope);
    return;
  }
}
