/*
 * Turns refusal codes into the action and cause texts of a failure, by position in one table for
 * rows and one for columns. The raise functions build a failure that stores just the code, and the
 * texts are looked up when asked for. Refusals without a code carry their two texts themselves.
 */
#include "features/tables/row_column_errors.h"

#include "libnvlocal/catch_frame.h"

namespace {

struct CodeText {
  const char* action;
  const char* cause;
};

constexpr const char* kNotInCell = kNotInTableCell;

// By code 1 to 8.
constexpr CodeText kRowTexts[] = {
    {"delete a row", kNotInCell},                      // 1
    {"delete a row", "the table only contains one row"},  // 2
    {"move row up", kNotInCell},                       // 3
    {"move row up", "the table only contains one row"},   // 4
    {"move row up", "this row is the top row"},           // 5
    {"move row down", kNotInCell},                     // 6
    {"move row down", "the table only contains one row"}, // 7
    {"move row down", "this row is the bottom row"},      // 8
};

// The order must match ColumnCommandError::Code, entry i holding code i + 1: LeftFirstColumn is 5
// and reads index 4, "this column is the first column". An entry added in the middle would shift
// the texts of all later codes.
constexpr CodeText kColumnTexts[] = {
    {"delete a column", kNotInCell},                           // 1
    {"delete a column", "the table only contains one column"},    // 2
    {"move column left", kNotInCell},                          // 3
    {"move column left", "the table only contains one column"},   // 4
    {"move column left", "this column is the first column"},      // 5
    {"move column right", kNotInCell},                         // 6
    {"move column right", "the table only contains one column"},  // 7
    {"move column right", "this column is the last column"},      // 8
};

// The parameter type accepts arrays of exactly eight entries, in step with the range check. A code
// such as 0 or 9 gives empty texts, and kNone is static so that the returned reference stays
// valid.
const CodeText& text_of(const CodeText (&table)[8], int code) {
  static constexpr CodeText kNone = {"", ""};
  return code >= 1 && code <= 8 ? table[code - 1] : kNone;
}

}  // namespace

RowCommandError::~RowCommandError() = default;
const char* RowCommandError::actionText() { return text_of(kRowTexts, code_).action; }
const char* RowCommandError::causeText() { return text_of(kRowTexts, code_).cause; }
const char* RowCommandError::adviceText() { return ""; }

ColumnCommandError::~ColumnCommandError() = default;
const char* ColumnCommandError::actionText() { return text_of(kColumnTexts, code_).action; }
const char* ColumnCommandError::causeText() { return text_of(kColumnTexts, code_).cause; }
const char* ColumnCommandError::adviceText() { return ""; }

TableSelectionRefusal::~TableSelectionRefusal() = default;

void raise_row_command_error(int code) { raise_failure(new RowCommandError(code)); }
void raise_column_command_error(int code) { raise_failure(new ColumnCommandError(code)); }
// The failure keeps both pointers without copying the text, so callers must pass strings that
// outlive it, such as constants.
void raise_table_selection_refusal(const char* action, const char* cause) {
  raise_failure(new TableSelectionRefusal(action, cause));
}
