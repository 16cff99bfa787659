/*
 * Edits the properties of table parts by working on copies. readArguments takes its values from a
 * script list or a dialog object, copies the affected parts, and writes the values into the
 * copies, so the tree stays untouched while input can still be refused. apply then renews the
 * formats of the bound table around the exchange done by the base class. pairs_ carries the state
 * between these steps: each entry joins a part in the tree with its counterpart outside it. The
 * macro text comes from comparing the two sides, so it is meaningful only after a run, when the
 * tree side holds the new values.
 */
#include "features/tables/table_info_commands.h"

#include <variant>

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/html_cell_values.h"
#include "features/tables/table_format_dialog.h"
#include "features/tables/table_roles.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

using table_format::LengthField;
using table_format::read_length;

namespace {

// Keeps the action pointer without copying the text, so the text must outlive the failure; the
// callers here pass string literals.
class NotInCellError : public AppFail {
 public:
  explicit NotInCellError(const char* action) : AppFail(Application), action_(action) {}
  const char* actionText() override { return action_; }
  const char* causeText() override { return "the current selection is not contained in a table cell"; }
  const char* adviceText() override { return ""; }

 private:
  const char* action_;
};

// A value as the command applies it: none keeps the property, an empty
// text removes it.
using Value = std::optional<std::string>;

// The script's items: a text sets, anything else (or a missing item)
// keeps.
template <size_t N>
std::array<Value, N> script_values(ArgCursor& cursor) {
  // Each slot starts without a value, so a short list leaves the remaining properties alone: two
  // texts given to the cell command set its first two items and keep the other fourteen.
  std::array<Value, N> values;
  for (Value& value : values) {
    if (cursor.atEnd()) break;
    if (cursor.peekIsString()) {
      const char* text = cursor.getString();
      value = text ? text : "";
    } else {
      // A non-text item must still be consumed, or the cursor would stay on it and the texts
      // behind it would never be reached.
      cursor.next();
    }
  }
  cursor.finish();
  return values;
}

// A dialog states every one of its properties, so no slot means "keep" here: an empty field
// removes its property.
template <size_t N>
std::array<Value, N> all_set(const std::array<std::string, N>& texts) {
  std::array<Value, N> values;
  for (size_t i = 0; i < N; ++i) values[i] = texts[i];
  return values;
}

// Gives null when the argument holds something other than an object. The callers' dynamic_cast
// passes that null on, so one test covers both a missing object and one of the wrong type.
ScriptObj* object_argument(const CommandRequest& request) {
  const auto* object = std::get_if<ScriptObj*>(&request.argValue());
  return object ? *object : nullptr;
}

// The result points into the given string and is valid only as long as that string lives and is
// unchanged.
const char* or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// A part's property texts, as the macro compares them.
std::string text_of(GraphicalTable& table, DocNode* node, TableProperty property) {
  // A missing part and a missing property both read as an empty text, so a pair without a column
  // definition compares as unchanged.
  const char* text = node ? table.property(property, node, nullptr) : nullptr;
  return text ? text : "";
}



// "#f" when unchanged, else the new text in double quotes.
std::string item(GraphicalTable& table, const PartPair& pair, TableProperty property) {
  // After a run the part in the tree is the new one.
  std::string now = text_of(table, pair.inTree, property);
  std::string before = text_of(table, pair.copy, property);
  // The comparison is by text, not by value: "1" and "1.0" count as a change.
  return now == before ? "#f" : macro_string_literal((now).c_str());
}

// A size counts as changed when its number or its units differ, since the same number in another
// unit is another length. A number 50 with units U is written as "50 U"; a removed number is
// written as an empty text, which removes it again on replay.
std::string size_item(GraphicalTable& table, const PartPair& pair, TableProperty number) {
  std::string now = text_of(table, pair.inTree, number);
  std::string unit = text_of(table, pair.inTree, TableProperty::Units);
  if (now == text_of(table, pair.copy, number) && unit == text_of(table, pair.copy, TableProperty::Units)) return "#f";
  return macro_string_literal((now.empty() || unit.empty() ? now : now + " " + unit).c_str());
}

}  // namespace

// ---- the common exchange ----

TableInfoCommand::TableInfoCommand(int16_t number, DocView* view)
    : EditInfoCommand(number, view), view_(view), table_(view, view->selection().node()) {}

// Deleting a null copy has no effect, so parts that were absent need no test.
TableInfoCommand::~TableInfoCommand() {
  // The parts out of the tree: the copies before a run, the replaced
  // parts after one.
  for (PartPair& pair : pairs_) delete pair.copy;
}

// Passes null through, so optional parts can go straight into a pair; the setters and format
// updates later skip them.
DocNode* TableInfoCommand::copyOf(DocNode* part) { return part ? table_.newElementLike(part, -1) : nullptr; }

// Callers return straight after this, before any copy is made.
void TableInfoCommand::refuse(const char* action) { raise_failure(new NotInCellError(action)); }

void TableInfoCommand::apply() {
  // This must come before the base class's apply, while inTree still names the current part and
  // copy its replacement.
  for (PartPair& pair : pairs_)
    if (pair.inTree && pair.copy) copyNodeFlags(pair.inTree, pair.copy);
  Document* doc = view_->document();
  // The table is found again from the command's stored path, because the selection that the
  // constructor bound it to may have moved since.
  DocNode* at = doc ? path().resolve(doc->root()) : nullptr;
  table_.bind(view_, at);
  // Without a table body the format update and redisplay are skipped, but the base class's apply
  // still runs.
  if (table_.body()) {
    table_.updateAllFormats(table_.body());
    table_.redisplay();
  }
  EditInfoCommand::apply();
}

// Joins the items with single spaces: the items #f and "5" give (name #f "5"). An #f is no text,
// so script_values reads it back as "keep".
std::string TableInfoCommand::makeMacroString() {
  std::string text = std::string("(") + commandName();
  for (const std::string& part : macroItems()) text += " " + part;
  return text + ")";
}

namespace {

// Sets a length property of the part: an empty field removes the number
// (the units stay for the other size of the part).
bool set_length(GraphicalTable& table, DocNode* node, TableProperty number, const std::string& text,
                bool allowPercent) {
  // An unreadable text returns before the part is touched; the caller collects the false and gives
  // up the whole command.
  std::optional<LengthField> length = read_length(text.c_str(), allowPercent);
  if (!length) return false;
  if (length->empty) {
    std::string unit = text_of(table, node, TableProperty::Units);
    const char* none = nullptr;
    if (number == TableProperty::Width)
      table.setWidth(node, none, or_null(unit));
    else
      table.setHeight(node, none, or_null(unit));
    return true;
  }
  // The number and its unit are written together, so this also sets the units that the part's
  // other size is read with.
  if (number == TableProperty::Width)
    table.setWidth(node, length->number, length->unit);
  else
    table.setHeight(node, length->number, length->unit);
  return true;
}

using Setter = void (TableWalker::*)(DocNode*, const char*);

// Three cases: no value makes no call, an empty text calls the setter with null, and other text is
// passed as it is.
void set_text(GraphicalTable& table, DocNode* node, Setter setter, const Value& value) {
  if (node && value) (table.*setter)(node, or_null(*value));
}

// Only the first character counts: "abc" sets 'a', and an empty text sets the zero character.
void set_character(GraphicalTable& table, DocNode* node, const Value& value) {
  if (node && value) table.setAlignChr(node, value->empty() ? '\0' : (*value)[0]);
}

}  // namespace

// ---- cell-properties ----

EditCellInfoCommand::EditCellInfoCommand(int16_t number, DocView* view) : TableInfoCommand(number, view) {}

// Values 0 to 5 belong to the cell, 6 to 11 to the column definition and 12 to 15 to the row.
// macroItems writes the same order, so a change to one must be made in the other, or recorded
// macros would set the wrong properties.
void EditCellInfoCommand::readArguments(CommandRequest& request) {
  DocNode* node = view_->selection().node();
  DocNode* cell = table_.isGraphical() && node ? table_.cellOf(node) : nullptr;
  if (!cell) return refuse("Edit cell info");
  std::array<Value, kItems> values;
  if (ArgCursor* cursor = request.argCursor()) {
    values = script_values<kItems>(*cursor);
    // A list that failed to read must stop here, before its partly filled values reach the copies.
    if (failure_pending()) return;
  } else if (auto* dialog = dynamic_cast<RowColumnCellDialog*>(object_argument(request))) {
    values = all_set(dialog->values());
  } else {
    return raise_failure(&cancel_failure());
  }
  // The column definition may be absent; its pair then holds two nulls and values 6 to 11 are
  // ignored.
  DocNode* column = table_.nthColumnDef(table_.cellColumn(cell));
  // The exchange order: column definition, row, cell.
  pairs_ = {PartPair{column, copyOf(column)}, PartPair{cell->parent(), copyOf(cell->parent())},
            PartPair{cell, copyOf(cell)}};
  DocNode* c = pairs_[2].copy;
  DocNode* k = pairs_[0].copy;
  DocNode* r = pairs_[1].copy;
  set_text(table_, c, &TableWalker::setVAlign, values[0]);
  set_text(table_, c, &TableWalker::setAlign, values[1]);
  set_character(table_, c, values[2]);
  set_text(table_, c, &TableWalker::setCharPos, values[3]);
  set_text(table_, c, &TableWalker::setRowSep, values[4]);
  set_text(table_, c, &TableWalker::setColSep, values[5]);
  bool lengths = true;
  if (k && values[6]) lengths = set_length(table_, k, TableProperty::Width, *values[6], true);
  set_text(table_, k, &TableWalker::setAlign, values[7]);
  set_character(table_, k, values[8]);
  set_text(table_, k, &TableWalker::setCharPos, values[9]);
  set_text(table_, k, &TableWalker::setTopSep, values[10]);
  set_text(table_, k, &TableWalker::setColSep, values[11]);
  // set_length stands before && so that the height is processed even if the width failed, while
  // the earlier failure is still remembered.
  if (r && values[12]) lengths = set_length(table_, r, TableProperty::Height, *values[12], true) && lengths;
  set_text(table_, r, &TableWalker::setVAlign, values[13]);
  set_text(table_, r, &TableWalker::setRowSep, values[14]);
  set_text(table_, r, &TableWalker::setColSep, values[15]);
  // A length that does not read changes nothing (the dialog reports it
  // before it issues the command).
  if (!lengths) return raise_failure(&cancel_failure());
  if (k) table_.updateFormat(k);
  if (r) table_.updateFormat(r);
  // Unlike the other two parts, the cell's format update also takes the original cell, which is
  // still the one in the tree.
  table_.updateCellFormat(c, cell, true);
}

// After a run inTree is the new part, so the items describe what was set. Absent parts yield #f.
std::vector<std::string> EditCellInfoCommand::macroItems() {
  using P = TableProperty;
  GraphicalTable& t = table_;
  const PartPair& column = pairs_[0];
  const PartPair& row = pairs_[1];
  const PartPair& cell = pairs_[2];
  return {item(t, cell, P::VerticalAlign),     item(t, cell, P::Align),
          item(t, cell, P::AlignCharacter),    item(t, cell, P::CharacterPosition),
          item(t, cell, P::RowSeparator),      item(t, cell, P::ColumnSeparator),
          size_item(t, column, P::Width),      item(t, column, P::Align),
          item(t, column, P::AlignCharacter),  item(t, column, P::CharacterPosition),
          item(t, column, P::TopSeparator),    item(t, column, P::ColumnSeparator),
          size_item(t, row, P::Height),        item(t, row, P::VerticalAlign),
          item(t, row, P::RowSeparator),       item(t, row, P::ColumnSeparator)};
}

// ---- table-properties ----

EditTableInfoCommand::EditTableInfoCommand(int16_t number, DocView* view) : TableInfoCommand(number, view) {}

namespace {

// The size items of a script: when the first is no text both are kept.
bool set_table_size(GraphicalTable& table, DocNode* body, const Value& width, const Value& height) {
  if (!width) return true;
  std::optional<LengthField> w = read_length(width->c_str(), false);
  // With a width given, a missing height is read like an empty one, not kept: it reaches
  // common_table_size as the number 0.
  std::optional<LengthField> h = read_length(height ? height->c_str() : "", false);
  if (!w || !h) return false;
  // The body has a single Units property for both sizes, so they are brought together before
  // either is written.
  table_format::TableSize size = table_format::common_table_size(*w, *h);
  table.setWidth(body, size.width, size.widthUnit);
  table.setHeight(body, size.height, size.heightUnit);
  return true;
}

}  // namespace

// Values 0 and 1 belong to the body, 2 to 5 to the rows container and 6 to 11 to the column
// definitions, although pairs_ holds the columns before the rows. The order within a part also
// differs from cell-properties: the character position (8) comes before the character (9), and the
// column separator before the row or top separator.
void EditTableInfoCommand::readArguments(CommandRequest& request) {
  DocNode* node = view_->selection().node();
  DocNode* cell = table_.isGraphical() && node ? table_.cellOf(node) : nullptr;
  if (!cell) return refuse("Edit Table info");
  std::array<Value, kItems> values;
  if (ArgCursor* cursor = request.argCursor()) {
    values = script_values<kItems>(*cursor);
    if (failure_pending()) return;
  } else if (auto* dialog = dynamic_cast<TablePropertiesDialog*>(object_argument(request))) {
    values = all_set(dialog->values());
  } else {
    return raise_failure(&cancel_failure());
  }
  DocNode* body = table_.body();
  DocNode* columns = table_.columnDefsElement();
  DocNode* rows = table_.rowsElement();
  pairs_ = {PartPair{body, copyOf(body)}, PartPair{columns, copyOf(columns)}, PartPair{rows, copyOf(rows)}};
  DocNode* b = pairs_[0].copy;
  DocNode* k = pairs_[1].copy;
  DocNode* r = pairs_[2].copy;
  bool lengths = set_table_size(table_, b, values[0], values[1]);
  if (k && values[6]) lengths = set_length(table_, k, TableProperty::Width, *values[6], true) && lengths;
  set_text(table_, k, &TableWalker::setAlign, values[7]);
  // "0" is the default position: it is not written where none was.
  if (k && values[8] && !(*values[8] == "0" && text_of(table_, columns, TableProperty::CharacterPosition).empty()))
    table_.setCharPos(k, or_null(*values[8]));
  set_character(table_, k, values[9]);
  set_text(table_, k, &TableWalker::setColSep, values[10]);
  set_text(table_, k, &TableWalker::setTopSep, values[11]);
  if (r && values[2]) lengths = set_length(table_, r, TableProperty::Height, *values[2], true) && lengths;
  set_text(table_, r, &TableWalker::setVAlign, values[3]);
  set_text(table_, r, &TableWalker::setColSep, values[4]);
  set_text(table_, r, &TableWalker::setRowSep, values[5]);
  // The tree has not been changed yet, and the destructor deletes the abandoned copies.
  if (!lengths) return raise_failure(&cancel_failure());
  for (DocNode* copy : {b, k, r})
    if (copy) table_.updateFormat(copy);
}

std::vector<std::string> EditTableInfoCommand::macroItems() {
  using P = TableProperty;
  GraphicalTable& t = table_;
  const PartPair& body = pairs_[0];
  const PartPair& columns = pairs_[1];
  const PartPair& rows = pairs_[2];
  std::string width = size_item(t, body, P::Width);
  std::string height = size_item(t, body, P::Height);
  if (width == "#f" && height == "#f") {
    // Both are written once either changed.
  } else {
    // The unit is shared, so a new width may also have changed what the height means; both are
    // therefore written, even if only one number differs.
    std::string unit = text_of(t, body.inTree, P::Units);
    auto sized = [&](P number) {
      std::string n = text_of(t, body.inTree, number);
      return macro_string_literal((n.empty() ? n : n + " " + unit).c_str());
    };
    width = sized(P::Width);
    height = sized(P::Height);
  }
  std::string position = text_of(t, columns.inTree, P::CharacterPosition);
  std::string positionBefore = text_of(t, columns.copy, P::CharacterPosition);
  // Absent and "0" count as the same position, matching readArguments: going from none to "0"
  // gives #f, while going from "50" to none gives an empty text.
  auto or_zero = [](const std::string& s) { return s.empty() ? std::string("0") : s; };
  return {width,
          height,
          size_item(t, rows, P::Height),
          item(t, rows, P::VerticalAlign),
          item(t, rows, P::ColumnSeparator),
          item(t, rows, P::RowSeparator),
          size_item(t, columns, P::Width),
          item(t, columns, P::Align),
          or_zero(position) == or_zero(positionBefore) ? "#f" : macro_string_literal(position.c_str()),
          item(t, columns, P::AlignCharacter),
          item(t, columns, P::ColumnSeparator),
          item(t, columns, P::TopSeparator)};
}

// ---- the HTML cell and row dialogs ----

HtmlCellInfoCommand::HtmlCellInfoCommand(int16_t number, DocView* view) : TableInfoCommand(number, view) {}

// Takes its values only from an HtmlCellValues object; a script list has no path here. Whether the
// values are for cells decides which part is edited, which refusal text appears and how the format
// is renewed.
void HtmlCellInfoCommand::readArguments(CommandRequest& request) {
  auto* values = dynamic_cast<HtmlCellValues*>(object_argument(request));
  Document* doc = view_->document();
  const EditableRules* rules = doc ? doc->elementRules() : nullptr;
  DocNode* part = values && rules ? html_table_part(table_, view_, values->forCells()) : nullptr;
  if (!part) return refuse(values && !values->forCells() ? "Edit Table info" : "Edit cell info");
  std::vector<HtmlCellValues::Field> fields = values->fields();
  // Checked again: the dialog reports a refused value before it issues
  // the command, a refused one here changes nothing.
  for (HtmlCellValues::Field& field : fields)
    if (html_attribute_error(*rules, part->elementId(), field.attribute, field.value))
      return raise_failure(&cancel_failure());
  DocNode* copy = copyOf(part);
  // Only the first pair is used, as one part is edited at a time.
  pairs_[0] = PartPair{part, copy};
  for (const HtmlCellValues::Field& field : fields) table_.setAttribute(copy, field.attribute, or_null(field.value), true);
  if (values->forCells())
    table_.updateCellFormat(copy, part, true);
  else
    table_.updateFormat(copy);
}

// Replaces the item-by-item text of the base class, so macroItems plays no part for this command.
std::string HtmlCellInfoCommand::makeMacroString() { return "(no-command)"; }

// ---- the factory's part ----

EditCommand* make_table_info_command(int16_t number, DocView& view, CommandRequest& request) {
  // The object's type is tested before the number, because HTML values take precedence under
  // either command number. Any number other than 81 ends in the table command.
  if (dynamic_cast<HtmlCellValues*>(object_argument(request))) return new HtmlCellInfoCommand(number, &view);
  if (number == 81) return new EditCellInfoCommand(number, &view);
  return new EditTableInfoCommand(number, &view);
}
