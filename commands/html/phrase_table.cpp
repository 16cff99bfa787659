/*
 * Finds phrase commands by number, element name or row in a single table. The flags live in that
 * table, so a change made by one caller is seen by the later ones.
 */
#include "commands/html/phrase_table.h"

#include <strings.h>

#include <array>

#include "h/command_numbers.h"

namespace {

std::array<PhraseRow, PhraseTable::kRowCount + 1>& rows() {
  static std::array<PhraseRow, PhraseTable::kRowCount + 1> table{{
      {cmd::kInsertEmphasis, "EM", 1},
      {cmd::kInsertStrong, "STRONG", 1},
      {cmd::kInsertItalic, "I", 1},
      {cmd::kInsertBold, "B", 1},
      {cmd::kInsertTeletype, "TT", 1},
      {cmd::kInsertCitation, "CITE", 1},
      {cmd::kInsertUnderline, "U", 1},
      {0, nullptr, 1},
  }};
  return table;
}

PhraseRow* row_of(int command) {
  // 0 is the closing row's number; without this test setFlag and toggleFlag could change that row.
  if (command == 0) return nullptr;
  for (PhraseRow& row : rows())
    if (row.command == command) return &row;
  return nullptr;
}

}  // namespace

namespace PhraseTable {

std::span<const PhraseRow> entries() { return rows(); }

const char* elementFor(int command) {
  const PhraseRow* row = row_of(command);
  return row ? row->element : nullptr;
}

int commandFor(const char* element) {
  if (!element) return 0;
  for (const PhraseRow& row : rows())
    if (row.element && strcasecmp(row.element, element) == 0) return row.command;
  return 0;
}

int commandAt(int row) {
  // Row 7 passes and gives the closing row's 0, so a walk by number ends on the same value as
  // commandAt(8).
  if (row < 0 || row > kRowCount) return 0;
  return rows()[static_cast<size_t>(row)].command;
}

uint32_t flag(int command) {
  const PhraseRow* row = row_of(command);
  return row ? row->flag : 0;
}

void setFlag(int command, uint32_t value) {
  if (PhraseRow* row = row_of(command)) row->flag = value;
}

void toggleFlag(int command) {
  // Toggling does not keep the old value: a flag set to 4 becomes 0, then 1.
  if (PhraseRow* row = row_of(command)) row->flag = row->flag ? 0 : 1;
}

}  // namespace PhraseTable
