/*
 * Words the reasons why a table cell could not be extended or contracted. The failure objects
 * carry a reason or code, and the extension failure also the numbers of the cell and the range;
 * the cause is worded only when it is asked for. An extension's cause joins a subject with a
 * phrase chosen by the reason, while a contraction's cause is one of two fixed texts.
 */
#include "features/tables/cell_span_errors.h"

#include "libnvlocal/format_message.h"

namespace {

// The cell-span texts.  A subject names the cell, a phrase says what is in
// the way; "%1$ld" and "%2$ld" take the numbers each names.
constexpr const char* kCellSubject = "the cell in row %1$ld, column %2$ld";  // row, column
constexpr const char* kSpanningSubject = "the cell which spans column %1$ld";  // column
constexpr const char* kCause = "%1$s %2$s";                                     // subject, phrase
// By reason 1 to 9.
constexpr const char* kPhrases[] = {
    "has no cell to the left of it",   // 1
    "has no cell to the right of it",  // 2
    "has no cell above it",            // 3
    "has no cell below it",            // 4
    "starts before column %1$ld",      // 5: the first column
    "spans past column %1$ld",         // 6: the last column
    "starts before row %1$ld",         // 7: the row
    "spans past row %1$ld",            // 8: the last row
    "is not empty",                    // 9
};
constexpr const char* kContractAction = "contract the table cell";
constexpr const char* kSingleColumn = "it only spans a single column";  // codes 1, 2
constexpr const char* kSingleRow = "it only spans a single row";        // codes 3, 4

}  // namespace

CellCommandError::CellCommandError(int reason, const char* action, int32_t row, int32_t column, int32_t firstColumn,
                                   int32_t lastColumn, int32_t firstRow, int32_t lastRow)
    : AppFail(Application),
      reason_(reason),
      action_(action ? action : ""),
      row_(row),
      column_(column),
      firstColumn_(firstColumn),
      lastColumn_(lastColumn),
      firstRow_(firstRow),
      lastRow_(lastRow) {}

CellCommandError::~CellCommandError() = default;

const char* CellCommandError::actionText() { return action_.c_str(); }

const char* CellCommandError::causeText() {
  // This keeps the index into kPhrases in range. For an unknown reason cause_ was never filled, so
  // the text is empty.
  if (reason_ < NoCellLeft || reason_ > NotEmpty) return cause_.c_str();
  long number = 0;
  bool numbered = true;
  switch (static_cast<Reason>(reason_)) {
    case StartsBeforeColumn: number = firstColumn_; break;
    case SpansPastColumn: number = lastColumn_; break;
    case StartsBeforeRow: number = row_; break;
    case SpansPastRow: number = lastRow_; break;
    case NoCellLeft:
    case NoCellRight:
    case NoCellAbove:
    case NoCellBelow:
    case NotEmpty: numbered = false; break;
  }
  std::string subject = reason_ == StartsBeforeRow ? format_message_string(kSpanningSubject, {long{column_}})
                                                   : format_message_string(kCellSubject, {long{row_}, long{column_}});
  // Reasons count from 1, the table from 0. Reason 6 for row 2, column 3 and last column 4 takes
  // entry 5 and reads "the cell in row 2, column 3 spans past column 4".
  const char* phrase = kPhrases[reason_ - 1];
  std::string said = numbered ? format_message_string(phrase, {number}) : std::string(phrase);
  // The text is kept in the object because the caller gets a bare pointer; it holds until the next
  // call or the object's end.
  cause_ = format_message_string(kCause, {subject, said});
  return cause_.c_str();
}

const char* CellCommandError::adviceText() { return ""; }

CellContractError::CellContractError(int code) : AppFail(Application), code_(code) {}

CellContractError::~CellContractError() = default;

const char* CellContractError::actionText() { return kContractAction; }

const char* CellContractError::causeText() {
  // Left and right share one text, as do top and bottom; another code gives an empty cause.
  if (code_ == 1 || code_ == 2) return kSingleColumn;
  if (code_ == 3 || code_ == 4) return kSingleRow;
  return "";
}

const char* CellContractError::adviceText() { return ""; }
