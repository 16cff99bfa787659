/*
 * Commands that set the height of a row, the width of a column and the width of a table through
 * HEIGHT and WIDTH attributes. Arguments come from a macro's cursor or from a change structure
 * passed by pointer. Reading them prepares attribute copies with the new value and leaves the
 * document alone. The row and column commands share one list of cell and copy pairs, which doing,
 * undoing and redoing exchange in the same way, so readArguments must have filled it first.
 */
#include "features/tables/table_size_commands.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/html_table_properties.h"
#include "features/tables/node_replace_command.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "styles/lengths.h"
#include "styles/style_kinds.h"
#include "styles/style_value.h"
#include "styles/table_column_value.h"
#include "views/html/html_view.h"
#include "views/window/table_border_hooks.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

std::string number_text(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return text;
}

// An empty value is passed on as null to take the attribute away. An element type that has no such
// attribute is left as it is.
void set_or_remove(ElementNode& element, const AttributeRules& rules, const char* name, const std::string& value) {
  int index = rules.attributeIndexByName(element.elementId(), name);
  if (index >= 0) element.setAttributeByIndex(index, rules, value.empty() ? nullptr : value.c_str());
}

// An empty copy of the element's kind (a table part keeps its role) with
// its attributes.
std::unique_ptr<ElementNode> attribute_copy(ElementNode& element) {
  std::unique_ptr<ElementNode> copy;
  if (element.nodeKind() == NodeKind::TablePart)
    copy = std::make_unique<TablePartNode>(element.elementId(), static_cast<TablePartNode&>(element).role());
  else
    copy = std::make_unique<ElementNode>(element.elementId());
  copy->copyAttributesFrom(element);
  return copy;
}

// Every column's width in pixels as the layout resolves it now.
std::vector<int64_t> column_widths(GraphicalTable& table) {
  // The position in the result is the column's number, which ColumnWidthCommand relies on when it
  // indexes by column. A definition without a column value of its own counts with the default
  // width.
  std::vector<int64_t> widths;
  for (DocNode* def = table.firstColumnDef(); def; def = table.nextColumnDef()) {
    auto* value = dynamic_cast<TableColumnValue*>(def->formatValue());
    const double units = value ? value->columnWidth(def) : TableColumnValue::defaultWidth();
    widths.push_back(to_device_pixels(units, StyleKind::MachineUnits, false));
  }
  return widths;
}

}  // namespace

// ---- set-row-height ----

RowHeightCommand::RowHeightCommand(int16_t number, HtmlView* view) : AttributeCommand(number, view), html_(view) {}

RowHeightCommand::~RowHeightCommand() = default;

// The caller must have checked holds_attributes, since the cell is cast without a test. The new
// value goes on a copy that carries the cell's other attributes too, because exchangeAll later
// trades the whole attribute list.
void RowHeightCommand::pair(DocNode* cell, const char* name, const std::string& value) {
  auto& element = *static_cast<ElementNode*>(cell);
  // A read-only cell keeps its attributes, and so does its row.
  if (!html_->document()->hasEditableAttributes(&element)) return cancel();
  std::unique_ptr<ElementNode> copy = attribute_copy(element);
  BuilderAttributeRules rules(*html_->document()->elementRules());
  set_or_remove(*copy, rules, name, value);
  pairs_.emplace_back(&element, std::move(copy));
}

void RowHeightCommand::readArguments(CommandRequest& request) {
  if (!html_->document() || !html_->document()->elementRules()) return cancel();
  DocNode* row = nullptr;
  int64_t height = 0;
  // A cursor carries just the height, and the row is the TR around the selection; a pointer names
  // both row and height. With neither, the row stays null and the command cancels.
  if (ArgCursor* cursor = request.argCursor()) {
    height = cursor->getInt();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
    row = html_->findAncestorElement(html_->selection().node(), html_->htmlElementId("TR"));
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    const auto& change = *static_cast<const RowHeightChange*>(request.argPointer());
    row = change.row;
    height = change.height;
  }
  if (!row) return cancel();
  // A height of 40 becomes "40"; zero or less becomes the empty string, which removes HEIGHT from
  // the cells.
  size_ = height > 0 ? number_text(height) : std::string();
  body_ = html_->findTableBody(row);
  for (DocNode* cell = first_element_child(row); cell; cell = next_element_sibling(cell))
    if (holds_attributes(cell)) pair(cell, "HEIGHT", size_);
  if (pairs_.empty()) return cancel();
}

// A removed height is written as "0", which readArguments turns back into a removal.
std::string RowHeightCommand::makeMacroString() {
  return format_command_call(commandName(), size_.empty() ? "0" : size_.c_str(), false);
}

// Trades the attributes of each cell with those of its copy. After the first run the copies hold
// the old attributes, so a second run restores them and a third applies the change again; doIt,
// undo and redo can therefore share it.
void RowHeightCommand::exchangeAll() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  const bool done = catch_frame(
      [&] {
        for (auto& [cell, copy] : pairs_) v->exchangeAttributes(*cell, *copy);
        // Runs after all the exchanges and before the redisplay, so that no record is refilled
        // while other cells still have their former attributes. The body may be null, and then no
        // table is redisplayed.
        for (auto& entry : pairs_) refill_part_record(*html_, entry.first);
        if (body_) GraphicalTable(html_, body_).redisplay();
      },
      [&] { v->endUpdate(true); });
  if (!done) return;
  v->endUpdate(true);
  html_->reselect();
}

void RowHeightCommand::doIt() {
  exchangeAll();
  EditCommand::doIt();
}

void RowHeightCommand::undo() {
  exchangeAll();
  EditCommand::undo();
}

void RowHeightCommand::redo() {
  exchangeAll();
  EditCommand::redo();
}

// ---- set-column-width ----

ColumnWidthCommand::ColumnWidthCommand(int16_t number, HtmlView* view) : RowHeightCommand(number, view) {}

void ColumnWidthCommand::readArguments(CommandRequest& request) {
  if (request.argCursor() || request.argType() != arg_kind::kPointer || !request.argPointer()) return cancel();
  if (!html_->document() || !html_->document()->elementRules()) return cancel();
  const auto& change = *static_cast<const ColumnWidthChange*>(request.argPointer());
  if (!change.body) return cancel();
  size_ = number_text(change.leftWidth);
  body_ = change.body;
  GraphicalTable table(html_, change.body);
  if (table.body() != change.body) return cancel();
  std::vector<int64_t> widths = column_widths(table);
  // A negative column is taken as 0, while one past the last definition cancels.
  const auto column = static_cast<size_t>(std::max(change.column, 0));
  if (column >= widths.size()) return cancel();
  // The new widths go into the list before the walk, so the sums below already include them.
  widths[column] = change.leftWidth;
  // The right neighbour changes only when a positive width was given for it and such a column
  // exists.
  const bool nextChanges = change.rightWidth > 0 && column + 1 < widths.size();
  if (nextChanges) widths[column + 1] = change.rightWidth;
  for (DocNode* row = table.firstRow(); row; row = table.nextRow())
    for (DocNode* cell = table.firstCell(row); cell; cell = table.nextCell()) {
      if (!holds_attributes(cell)) continue;
      const int64_t first = table.columnStart();
      // A span of 0 counts as 1. A cell starting at column 1 with span 2 covers columns 1 to 2.
      const int64_t last = first + std::max<int64_t>(table.columnSpan(), 1) - 1;
      auto covers = [&](size_t c) { return first <= static_cast<int64_t>(c) && static_cast<int64_t>(c) <= last; };
      if (!covers(column) && !(nextChanges && covers(column + 1))) continue;
      // A cell gets the sum of all the columns it covers, not just the changed one. With widths
      // 100, 150 and 80 and column 1 set to 120, a cell over columns 0 and 1 gets 100 + 120 = 220.
      // Columns outside the list add nothing.
      int64_t sum = 0;
      for (int64_t c = std::max<int64_t>(first, 0); c <= last && c < static_cast<int64_t>(widths.size()); ++c)
        sum += widths[static_cast<size_t>(c)];
      pair(cell, "WIDTH", number_text(sum));
    }
  if (changedCells() == 0) return cancel();
}

// Only the left column's width goes into the text, not the column's number or the right
// neighbour's width.
std::string ColumnWidthCommand::makeMacroString() {
  return format_command_call(commandName(), size_.empty() ? "0" : size_.c_str(), true);
}

// ---- set-table-width ----

TableWidthCommand::TableWidthCommand(int16_t number, HtmlView* view) : AttributeCommand(number, view), html_(view) {}

void TableWidthCommand::readArguments(CommandRequest& request) {
  Document* doc = html_->document();
  if (!doc || !doc->elementRules()) return cancel();
  DocNode* table = nullptr;
  int64_t width = 0;
  int64_t reference = 0;
  if (ArgCursor* cursor = request.argCursor()) {
    width = cursor->getInt();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
    table = html_->findAncestorElement(html_->selection().node(), html_->htmlElementId("TABLE"));
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    const auto& change = *static_cast<const TableWidthChange*>(request.argPointer());
    table = change.body ? change.body->parent() : nullptr;
    width = change.width;
    reference = change.reference;
  }
  // The order matters: the null and attribute tests guard the cast, and prepare must succeed
  // before target_ and scratch_ are used.
  if (!table || !holds_attributes(table) || !prepare(static_cast<ElementNode*>(table))) return cancel();
  // The scratch element starts with all the table's attributes, so that only WIDTH differs in the
  // end.
  scratch_->copyAttributesFrom(*target_);
  BuilderAttributeRules rules(*doc->elementRules());
  const char* old = nullptr;
  target_->getAttribute("WIDTH", rules, &old);
  StyleValue length;
  const bool percent = old && length.parse(old, StyleValue::kAllowPercent) == StyleValue::ParseResult::Accepted &&
                       length.kind() == StyleKind::Percent;
  // An existing width that is not a percentage stays in pixels. A percentage, or no width at all,
  // gives a percentage as long as there is a positive reference to measure against; the cursor
  // form has none and so always gives pixels.
  const bool pixels = (old && !percent) || reference <= 0;
  // Zero or less removes WIDTH. Percentages are cut to whole numbers: 300 against a reference of
  // 800 is 30000 / 800, stored as "37%".
  if (width <= 0)
    width_.clear();
  else
    width_ = pixels ? number_text(width) : number_text(width * 100 / reference) + "%";
  set_or_remove(*scratch_, rules, "WIDTH", width_);
}

std::string TableWidthCommand::makeMacroString() { return "(no-command)"; }
