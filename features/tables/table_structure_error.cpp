/*
 * Turns a numeric code and up to two numbers into the advice text of a failure about a table's
 * structure. The constructor keeps the three values, and the text is built when adviceText is
 * asked for. message_of picks the pattern from one of two arrays, and the numbers are then put in
 * by position. The action and cause texts are the same for all codes.
 */
#include "features/tables/table_structure_error.h"

#include "libnvlocal/format_message.h"

namespace {

// By code 1 to 16; codes 11 to 14 have a second form for a value out of
// range, taken by code + kTableStructureRange.
const char* const kMessages[] = {
    "Not a table body element.",                                  // 1
    "Missing table column definitions element.",                  // 2
    "Expected a table column definitions element.",               // 3
    "Missing table column definition elements.",                  // 4
    "Expected a table column definition element.",                // 5
    "Missing table rows element.",                                // 6
    "Expected a table rows element.",                             // 7
    "Missing table row elements.",                                // 8
    "Expected a table row element.",                              // 9
    "Expected a table cell element.",                             // 10
    "Cell's column start attribute is incorrectly specified.",    // 11
    "Cell's column span attribute is incorrectly specified.",     // 12
    "Cell's row start attribute is incorrectly specified.",       // 13
    "Cell's row span attribute is incorrectly specified.",        // 14
    "Cell's span overlaps another cell.",                         // 15
    "No cell spans row %1$d, column %2$d.",                       // 16: row, column
};
// Starts at code 11 plus the range offset; the entries must stay in the order of codes 11 to 14.
const char* const kRangeMessages[] = {
    // 11: start + 1, columns
    "Cell's column start attribute value (%1$d) is greater than the number of columns (%2$d).",
    // 12: start + span, columns
    "Cell's columns span to column %1$d which is greater than the number of columns (%2$d).",
    // 13: row start, row (1-based)
    "Cell's row start attribute (%1$d) doesn't match the current row number (%2$d).",
    // 14: row + span, rows
    "Cell's rows span to row %1$d which is greater than the number of rows (%2$d).",
};

const char* message_of(int code) {
  if (code >= 1 && code <= 16) return kMessages[code - 1];
  // Code 112 gives index 112 - 11 - 100 = 1, the column span text. With 5 and 4 it reads "span to
  // column 5 which is greater than the number of columns (4)".
  if (code >= 11 + kTableStructureRange && code <= 14 + kTableStructureRange)
    return kRangeMessages[code - 11 - kTableStructureRange];
  return "";
}

}  // namespace

TableStructureError::TableStructureError(int code, int32_t first, int32_t second)
    : AppFail(Application), code_(code), first_(first), second_(second) {}

TableStructureError::~TableStructureError() = default;

const char* TableStructureError::actionText() { return "complete the application operation"; }

const char* TableStructureError::causeText() { return "there is an error in the table structure"; }

const char* TableStructureError::adviceText() {
  // The text is kept in the object because the caller gets a bare pointer into it, good until the
  // next call or the object's end.
  advice_ = format_message_string(message_of(code_), {first_, second_});
  // If formatting yields nothing, the raw pattern is shown instead; for an unknown code that is
  // empty too.
  if (advice_.empty()) advice_ = message_of(code_);
  return advice_.c_str();
}
