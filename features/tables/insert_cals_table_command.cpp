/*
 * Builds a plain table from three named element types and swaps it with the selection.
 * parseArguments reads the sizes and turns the names into ids, rulesPermission refuses unless the
 * three ids are valid, and newFragment builds the tree. doIt, undo and redo then share exchange(),
 * which runs the inherited perform() inside an edit bracket. The ids start at -1, so whatever was
 * not named counts as not usable.
 */
#include "features/tables/insert_cals_table_command.h"

#include <algorithm>

#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

InsertCalsTableCommand::InsertCalsTableCommand(int16_t number, DocView* view) : ElementCommand(number, view) {}

void InsertCalsTableCommand::parseArguments(CommandRequest& request) {
  takeSelectionIfNone();
  ArgCursor* cursor = request.argCursor();
  if (!cursor) return;
  if (request.fromScript() && cursor->atEnd()) return cursor->requireMore();
  columns_ = std::max(cursor->getInt(), 1);
  rows_ = std::max(cursor->getInt(), 1);
  int* ids[] = {&table_, &row_, &cell_};
  Document* doc = document();
  const EditableRules* rules = doc && doc->rules() ? &doc->rules()->elementRules() : nullptr;
  // The names come in the order table, row, cell. When they stop early, the remaining ids keep -1,
  // which rulesPermission answers with 0.
  for (int* id : ids) {
    if (cursor->atEnd()) break;
    const char* name = cursor->getString();
    if (failure_pending()) return;
    *id = rules && name ? rules->elementIndexByName(name) : -1;
  }
}

// Without all three element types there is nothing to insert.
int InsertCalsTableCommand::rulesPermission() {
  if (table_ < 0 || row_ < 0 || cell_ < 0) return 0;
  takeSelectionIfNone();
  return view()->canInsert(*selection_, table_, true);
}

void InsertCalsTableCommand::newFragment() {
  ElementCommand::newFragment();
  // With an id that is not valid, the fragment stays as the base class left it.
  if (table_ < 0 || row_ < 0 || cell_ < 0 || !fragment_) return;
  Document& doc = *document();
  DocNode* table = new_element_node(doc, table_);
  DocLocation top(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(top, table);
  // The index equals the number of rows already put in, so each row lands after the last; the
  // cells work the same way. With 2 rows and 3 columns, the rows go to 0 and 1 and the cells to 0,
  // 1 and 2. A pending failure ends both loops.
  for (int32_t r = 0; r < rows_ && !failure_pending(); ++r) {
    DocNode* row = new_element_node(doc, row_);
    DocLocation rowAt(table, static_cast<uint32_t>(r), static_cast<uint32_t>(r));
    fragment_->insertNodeAt(rowAt, row);
    for (int32_t c = 0; c < columns_ && !failure_pending(); ++c) {
      DocLocation cellAt(row, static_cast<uint32_t>(c), static_cast<uint32_t>(c));
      fragment_->insertNodeAt(cellAt, new_element_node(doc, cell_));
    }
  }
}

void InsertCalsTableCommand::doIt() {
  // Only the first run collapses the selection to a caret; undo and redo leave it as perform() set
  // it.
  exchange(true);
  EditCommand::doIt();
}

void InsertCalsTableCommand::undo() {
  exchange(false);
  EditCommand::undo();
}

void InsertCalsTableCommand::redo() {
  exchange(false);
  EditCommand::redo();
}

void InsertCalsTableCommand::exchange(bool collapse) {
  RulesCheckedView* v = view();
  v->beginEdit();
  // The failure is detached so that redisplay and endEdit run with none pending, and raised again
  // only after the bracket is closed. Raising it earlier would leave beginEdit without its
  // endEdit.
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        perform();
        if (!collapse) return;
        DocLocation caret(v->selection());
        caret.collapse(false);
        v->setSelection(caret);
      },
      [&] { failed = detach_pending_failure(); });
  v->redisplay();
  v->endEdit();
  if (failed) raise_failure(failed);
}

std::string InsertCalsTableCommand::makeMacroString() {
  Document* doc = document();
  const EditableRules* rules = doc && doc->rules() ? &doc->rules()->elementRules() : nullptr;
  std::string text = std::string("(") + commandName() + " " + std::to_string(columns_) + " " + std::to_string(rows_);
  // A name that cannot be found is written as "", so the ones after it keep their positions.
  for (int id : {table_, row_, cell_}) {
    const char* name = rules ? rules->elementName(id) : nullptr;
    text += std::string(" \"") + (name ? name : "") + "\"";
  }
  return text + ")";
}
