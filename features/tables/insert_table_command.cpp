/*
 * Inserts a new table at the end of the selection for a document type whose table element names
 * come from the request. readArguments takes them from a script or from an InsertTableChoices,
 * asks whether the body may go in, and build() creates the fragment and records the place. put()
 * and takeBack() then swap the table between fragment and document, for doIt and redo on one side
 * and undo on the other. The names stay in script order, so the macro text comes out alike for
 * both sources.
 */
#include "features/tables/insert_table_command.h"

#include <algorithm>
#include <variant>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_element_set.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// The roles in the order of the script arguments.
constexpr TableRole kArgumentRoles[6] = {TableRole::Body,      TableRole::ColumnDefs, TableRole::Rows,
                                         TableRole::ColumnDef, TableRole::Row,        TableRole::Cell};

// A length as the macro writes it: its text form in double quotes.
std::string quoted_length(const StyleValue& value) {
  // The first and last characters are replaced by quotes, not added to, so this counts on toText()
  // putting a delimiter at each end. A text shorter than two characters is returned unchanged.
  std::string text = value.toText();
  if (text.size() >= 2) {
    text.front() = '"';
    text.back() = '"';
  }
  return text;
}

}  // namespace

InsertTableCommand::InsertTableCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

InsertTableCommand::~InsertTableCommand() = default;

void InsertTableCommand::readArguments(CommandRequest& request) {
  // The readers and askPermission use the document and its rules without testing them, so this has
  // to come first.
  if (!view_->document() || !view_->hasRules()) return cancel();
  bool read = false;
  if (request.argCursor()) {
    read = readScript(request);
  } else if (auto* pointer = std::get_if<void*>(&request.argValue()); pointer && *pointer) {
    read = readChoices(*static_cast<const InsertTableChoices*>(*pointer));
  }
  // A failure raised while reading travels on as it is; only a plain false or a refusal becomes a
  // cancel.
  if (failure_pending()) return;
  if (!read || !askPermission()) return cancel();
  build();
}

bool InsertTableCommand::readScript(CommandRequest& request) {
  ArgCursor& cursor = *request.argCursor();
  // Columns come before rows here, the reverse of the HTML window's insert-table.
  columns_ = std::max(cursor.getInt(), 1);
  rows_ = std::max(cursor.getInt(), 1);
  const char* width = cursor.getString();
  const char* height = cursor.getString();
  for (std::string& name : names_) {
    const char* text = cursor.getString();
    if (failure_pending()) return false;
    name = text ? text : "";
  }
  cursor.finish();
  if (failure_pending()) return false;
  width_.parse(width ? width : "", StyleValue::kAllowPercent);
  height_.parse(height ? height : "", StyleValue::kAllowPercent);
  set_ = std::make_unique<TableElementSet>(view_->document()->rules());
  // The set looks its names up with the column definition before the rows
  // container.
  return set_->lookupNames({names_[0], names_[1], names_[3], names_[2], names_[4], names_[5]});
}

bool InsertTableCommand::readChoices(const InsertTableChoices& choices) {
  const TableElementSet* chosen = choices.elementSet();
  if (!chosen || !chosen->usable()) return false;
  columns_ = std::max(choices.columns(), 1);
  rows_ = std::max(choices.rows(), 1);
  width_ = choices.width();
  height_ = choices.height();
  const EditableRules& rules = view_->document()->rules()->elementRules();
  // Only the names are taken over from the chosen set. The command then looks them up in a set of
  // its own, so it does not hold on to the one in the choices.
  for (size_t i = 0; i < names_.size(); ++i) {
    const char* name = rules.elementName(chosen->id(kArgumentRoles[i]));
    if (!name) return false;
    names_[i] = name;
  }
  set_ = std::make_unique<TableElementSet>(view_->document()->rules());
  // In names_ the rows container is 2 and the column definition 3, while the lookup wants them the
  // other way round, hence the swapped indexes.
  return set_->lookupNames({names_[0], names_[1], names_[3], names_[2], names_[4], names_[5]});
}

// The body may go in at the selection; a question that turned rules
// checking off is remembered and shown.
bool InsertTableCommand::askPermission() {
  // Must be read before canInsert, which can switch checking off. Comparing the two states tells a
  // switch made by this question from checking that was off already, which undo must not turn on.
  const bool wasChecking = view_->document()->rulesChecker().checking();
  const int allowed = view_->canInsert(view_->selection(), set_->id(TableRole::Body), true);
  if (allowed == 0) return false;
  if (allowed == 1 && wasChecking && !view_->document()->rulesChecker().checking()) {
    rulesTurnedOff_ = true;
    view_->showRulesCheckingOff(0);
  }
  return true;
}

void InsertTableCommand::build() {
  GraphicalTable table(view_, nullptr);
  // fragment_ takes ownership of the created document, and firstCell_ below points into it without
  // owning anything.
  fragment_.reset(table.create(columns_, rows_, width_, height_, *set_));
  if (!fragment_) {
    if (!failure_pending()) cancel();
    return;
  }
  table.firstRow();
  firstCell_ = table.firstCell();
  const DocLocation& selection = view_->selection();
  // The place is kept as an address and resolved from the document's root on each put or takeBack,
  // so no node pointer is held between edits.
  address_ = NodeAddress(selection.node());
  start_ = selection.start();
  end_ = selection.end();
}

void InsertTableCommand::doIt() {
  put();
  EditCommand::doIt();
}

void InsertTableCommand::undo() {
  // The permission question left checking off. Undo toggles it back on before taking the table
  // out, and redo toggles it off again before putting the table in, so the two calls must stay
  // paired.
  if (rulesTurnedOff_) view_->toggleRulesChecking();
  takeBack();
  EditCommand::undo();
}

void InsertTableCommand::redo() {
  if (rulesTurnedOff_) view_->toggleRulesChecking();
  put();
  EditCommand::redo();
}

void InsertTableCommand::put() {
  DocNode* node = address_.resolve(view_->document()->root());
  if (!node) return cancel();
  // An empty range at the selection's end: with a selection from 3 to 5 the table goes in at 5 and
  // the selected content stays.
  DocLocation at(node, end_, end_);
  DocLocation whole(fragment_->root(), 0, content_span(fragment_->root()));
  view_->swapWithFragment(at, whole, fragment_.get(), nullptr);
  if (failure_pending()) return;
  if (firstCell_) view_->setSelectionAt(firstCell_, 0, 0);
}

void InsertTableCommand::takeBack() {
  DocNode* node = address_.resolve(view_->document()->root());
  if (!node) return cancel();
  // The table takes up one position, so after an insertion at 5 it is the range 5 to 6. Swapping
  // that with an empty range moves the table back into the fragment, where redo finds it.
  DocLocation table(node, end_, end_ + 1);
  DocLocation empty(fragment_->root(), 0, 0);
  view_->swapWithFragment(table, empty, fragment_.get(), nullptr);
  if (failure_pending()) return;
  // Restores the selection from before the insertion, 3 to 5 in that example.
  view_->setSelectionAt(node, start_, end_);
}

std::string InsertTableCommand::makeMacroString() {
  std::string text = std::string("(") + commandName() + " " + std::to_string(columns_) + " " +
                     std::to_string(rows_) + " \n\t" + quoted_length(width_) + " \n\t" + quoted_length(height_) +
                     " \n\t";
  // Written in script order, the order in which readScript fills names_, so the macro can be read
  // back.
  for (size_t i = 0; i < names_.size(); ++i) text += (i ? " \"" : "\"") + names_[i] + "\"";
  return text + ")";
}
