// PhraseTable: the seven character-formatting commands of the HTML window
// and the phrase element each one switches on and off.
//
// The rows keep their order (the move command walks them by row number)
// and end with a row whose command number is 0.  Each row carries a flag
// word, 1 for every row at start; the flag is the one piece of state here,
// read and changed through the look-ups below.
#pragma once

#include <cstdint>
#include <span>

struct PhraseRow {
  int16_t command;
  const char* element;  // null only in the closing row
  uint32_t flag;
};

namespace PhraseTable {

constexpr int kRowCount = 7;

// The seven rows and the closing row.
std::span<const PhraseRow> entries();
// The element name of a phrase command; null for any other number.
const char* elementFor(int command);
// The phrase command of an element name (any case); 0 when none.
int commandFor(const char* element);
// The command of row 0 to 7 (row 7 is the closing row); 0 outside.
int commandAt(int row);
// The flag of a phrase command (0 for any other number); setting or
// toggling another number changes nothing.
uint32_t flag(int command);
void setFlag(int command, uint32_t value);
void toggleFlag(int command);

}  // namespace PhraseTable
